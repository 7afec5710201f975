/*
 * Puts one set of transfer criteria to three uses: the JSON object that carries it, a test of a
 * single row, and the Persian line that describes it. Each function reads the same six optional
 * fields and keeps no state between calls. A new criterion has to be added to all three, or the
 * row test and the text stop agreeing with the JSON.
 */
#include "model/ledger/transfer_filter.h"

#include "core/l10n/date_text.h"
#include "core/l10n/validators.h"
#include "model/common/field_titles.h"
#include "model/common/record_json.h"
#include "model/lists/filter_summary.h"
#include "model/lists/list_filter_json.h"

namespace pelvora {

namespace {

// An absent list gives null, while a present one gives an array through idListJson, even when it
// holds nothing.
Json accountIdsJson(const std::optional<QList<FundAccountRef>>& refs) {
    return refs ? idListJson(accountIdsOf(*refs)) : Json();
}

} // namespace

Json toJson(const TransferFilter& f) {
    Json o = Json::object();
    o["id"] = orNull(f.id);
    o["fundAccountFromID"] = accountIdsJson(f.fundAccountsFrom);
    o["fundAccountToID"] = accountIdsJson(f.fundAccountsTo);
    o["amount"] = f.amount ? moneyRangeJson(f.amount->from, f.amount->to) : Json();
    o["date"] = f.date ? rangeJson(f.date->from, f.date->to, jalaliToJson) : Json();
    o["trackingCode"] = orNull(f.trackingCode);
    return o;
}

// The set criteria are joined by "and", and the first that fails decides. A filter with nothing
// set accepts every row, but an account list that is present and empty accepts none.
bool transferMatchesFilter(const TransferListItem& row, const TransferFilter& f) {
    if (f.id && *f.id != row.id)
        return false;
    if (f.fundAccountsFrom && !f.fundAccountsFrom->contains(row.fundAccountFrom))
        return false;
    if (f.fundAccountsTo && !f.fundAccountsTo->contains(row.fundAccountTo))
        return false;
    if (f.amount && !isInMoneyRange(*f.amount, row.amount))
        return false;
    if (f.date && !isDateInRange(f.date->from, f.date->to, row.date))
        return false;
    // Two optionals are compared here, so a row without a code fails once a code is asked for.
    return !f.trackingCode || row.trackingCode == f.trackingCode;
}

// The order of these steps is the order of the text, and it differs from the key order of the
// JSON. A date or amount range with both ends open adds no piece, so the result can be nothing
// even though that field is set.
std::optional<QString> describeTransferFilter(const TransferFilter& f, Currency currency) {
    FilterSummary s;
    if (f.fundAccountsFrom)
        s.add(QStringLiteral("از حساب ") + joinWithAnd(*f.fundAccountsFrom));
    if (f.fundAccountsTo)
        s.add(QStringLiteral("به حساب ") + joinWithAnd(*f.fundAccountsTo));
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
