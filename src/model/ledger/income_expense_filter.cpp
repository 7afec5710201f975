/*
 * Builds an income and expense filter, writes it as JSON, tests a list row against it and
 * describes it in Persian. The type set is the special field: one check decides whether it limits
 * anything, and the row test relies on that check before it looks at a row's type. The other
 * fields limit only when they are present. The word list is the one state shared between calls,
 * and it is constant.
 */
#include "model/ledger/income_expense_filter.h"

#include "core/l10n/date_text.h"
#include "core/l10n/persian_text.h"
#include "core/l10n/validators.h"
#include "model/common/field_titles.h"
#include "model/lists/filter_summary.h"
#include "model/lists/list_filter_json.h"

#include <QSet>

namespace pelvora {

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const QStringList& incomeExpenseTypeWords() {
    static const QStringList words{incomeExpenseLoanFeeType, incomeExpenseIncomeType,
                                   incomeExpenseExpenseType};
    return words;
}

IncomeExpenseFilter makeIncomeExpenseFilter(const IncomeExpenseFilterArgs& a) {
    IncomeExpenseFilter f;
    f.id = a.id;
    f.fundAccounts = a.fundAccounts;
    f.title = a.title;
    f.amount = a.amount;
    f.date = a.date;
    f.trackingCode = a.trackingCode;
    // An absent set becomes an empty one, which limits nothing.
    f.type = a.type.value_or(QStringList());
    return f;
}

// Asks the JSON helper instead of counting words: the set is active exactly when the helper yields
// a value for it.
bool isIncomeExpenseTypeFilterActive(const IncomeExpenseFilter& filter) {
    return serverWordSetJson(filter.type, incomeExpenseTypeWords()).has_value();
}

Json toJson(const IncomeExpenseFilter& f) {
    Json o = Json::object();
    if (f.id)
        o["id"] = *f.id;
    if (f.fundAccounts)
        o["fundAccountID"] = idListJson(accountIdsOf(*f.fundAccounts));
    putServerWordSet(o, "type", f.type, incomeExpenseTypeWords());
    if (f.title)
        o["title"] = likePatternJson(f.title);
    if (f.amount)
        o["amount"] = moneyRangeJson(f.amount->from, f.amount->to);
    if (f.date)
        o["date"] = rangeJson(f.date->from, f.date->to, jalaliToJson);
    putIfPresent(o, "trackingCode", f.trackingCode);
    return o;
}

bool incomeExpenseMatchesFilter(const IncomeExpenseListItem& row, const IncomeExpenseFilter& f) {
    if (f.id && *f.id != row.id)
        return false;
    if (f.fundAccounts && !f.fundAccounts->contains(row.fundAccount))
        return false;
    // An untitled row fails any title filter, even a loan fee whose type word is shown in place of
    // a title.
    if (f.title && (!row.title || !holdsTyped(*row.title, *f.title)))
        return false;
    if (f.amount && !isMagnitudeInMoneyRange(*f.amount, row.amount))
        return false;
    if (f.date && !isDateInRange(f.date->from, f.date->to, row.date))
        return false;
    if (f.trackingCode && row.trackingCode != f.trackingCode)
        return false;
    // Must stay the last test, because its branches return the final answer. With only "e" chosen,
    // an untyped row of -500 passes and an untyped row of 500 does not.
    if (isIncomeExpenseTypeFilterActive(f)) {
        // Loan fees have positive amounts too, so the type word, not the sign, keeps them apart
        // from other income.
        if (row.type == incomeExpenseLoanFeeType)
            return f.type.contains(incomeExpenseLoanFeeType);
        if (!row.type && row.amount > 0)
            return f.type.contains(incomeExpenseIncomeType);
        if (row.amount < 0)
            return f.type.contains(incomeExpenseExpenseType);
    }
    return true;
}

std::optional<QString> describeIncomeExpenseFilter(const IncomeExpenseFilter& f, Currency currency) {
    FilterSummary s;
    if (f.fundAccounts)
        s.add(QStringLiteral("حساب ") + joinWithAnd(*f.fundAccounts));
    // The title stands without a label, unlike the fields after it.
    if (f.title)
        s.add(*f.title);
    if (f.id)
        s.add(QStringLiteral("شناسه ") + QString::number(*f.id));
    if (f.trackingCode)
        s.add(field_titles::trackingCode.toString() + u' ' + *f.trackingCode);
    if (f.date)
        s.addDates(QStringLiteral("تاریخ"), *f.date);
    if (f.amount)
        s.addMoney(field_titles::amount.toString(), *f.amount, currency);
    return s.text();
}

} // namespace pelvora
