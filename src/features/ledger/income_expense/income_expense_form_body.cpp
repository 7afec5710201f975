/*
 * Turns records into form texts and form texts back into records, with no widget or service
 * involved. The sign of the amount leaves on the way in and comes back from the mode on the way
 * out, so the mode must be the same for both. Saving takes two steps: the record to send is built
 * first, and once the server's id is known the list row is built from that same record.
 */
#include "features/ledger/income_expense/income_expense_form_body.h"

#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "core/l10n/signed_amount.h"
#include "core/l10n/validators.h"
#include "features/ledger/ledger_texts.h"
#include "ui_kit/feedback/kit_texts.h"

namespace pelvora {

namespace ltx = ledger_texts;

QString incomeExpenseFormTitle(FormMode mode, SaveIncomeExpenseScreenMode kind) {
    using K = SaveIncomeExpenseScreenMode;
    const QString noun = kind == K::income    ? QStringLiteral("درآمد")
                         : kind == K::expense ? QStringLiteral("هزینه")
                                              : QStringLiteral("کارمزد وام");
    switch (mode) {
    case FormMode::create:
        // Only the expense mode is told apart here, since a loan fee is edited or shown by this
        // form but not created.
        return kind == K::expense ? ltx::registerExpense : ltx::registerIncome;
    case FormMode::edit:
        return kit_texts::edit + u' ' + noun;
    case FormMode::view:
        break;
    }
    return kit_texts::details + u' ' + noun;
}

FundAccountCategory incomeExpenseAccountCategory(SaveIncomeExpenseScreenMode kind) {
    switch (kind) {
    case SaveIncomeExpenseScreenMode::income:
        return FundAccountCategory::income;
    case SaveIncomeExpenseScreenMode::expense:
        return FundAccountCategory::expense;
    case SaveIncomeExpenseScreenMode::loanContribution:
        break;
    }
    return FundAccountCategory::loanContribution;
}

IncomeExpenseFormValues newIncomeExpenseFormValues(const JalaliDate& today) {
    IncomeExpenseFormValues values;
    values.date = jalaliDateText(today, false);
    return values;
}

IncomeExpenseFormValues incomeExpenseFormFill(const IncomeExpenseDetails& details, Currency currency,
                                              bool readOnly) {
    IncomeExpenseFormValues values;
    if (details.loan && details.loan->member.profile)
        values.borrower = personFullName(*details.loan->member.profile);
    // A record with a type gets an empty title field; the title is filled only when the type is
    // absent or empty.
    if (!details.type || details.type->isEmpty())
        values.title = details.title.value_or(QString());
    // The sign is dropped for display: -50000 fills the field as 50000, and saving in the expense
    // mode makes it negative again.
    values.amount = formatMoneyMagnitude(currency, details.amount);
    values.date = jalaliDateText(details.date, false);
    values.trackingCode = shownValue(details.trackingCode, readOnly);
    values.description = shownValue(details.description, readOnly);
    return values;
}

IncomeExpense incomeExpenseSaveRecord(const IncomeExpenseFormValues& values, SaveIncomeExpenseScreenMode kind,
                                      std::optional<qint64> entryId, qint64 fundAccountId) {
    IncomeExpense e;
    // An id of 0 marks a new record, and incomeExpenseSavedRow relies on that mark to know when to
    // take the server's id.
    e.id = entryId.value_or(0);
    e.fundAccountID = fundAccountId;
    const bool fee = kind == SaveIncomeExpenseScreenMode::loanContribution;
    if (fee)
        e.type = incomeExpenseLoanFeeType;
    else
        e.title = fieldTextOrNull(typedValue(values.title));
    const qint64 amount = parseMoneyText(values.amount);
    e.amount = kind == SaveIncomeExpenseScreenMode::expense ? negatedAmount(amount) : amount;
    e.date = fieldJalaliDate(values.date).withTime({12, 0, 0});
    e.trackingCode = fieldTextOrNull(typedValue(values.trackingCode));
    e.description = fieldTextOrNull(typedValue(values.description));
    e.audit.createdAt = JalaliDate(0, 1, 1, ClockTime{});
    e.audit.createdBy = 0;
    return e;
}

IncomeExpenseListItem incomeExpenseSavedRow(IncomeExpense record, qint64 savedId,
                                            const std::optional<FundAccountRef>& account,
                                            const std::optional<IncomeExpenseLoanRef>& loan) {
    // An edited record keeps its own id whatever the reply was: id 40 stays 40, while id 0 with a
    // reply of 812 becomes 812. This must come before the move below.
    if (record.id == 0)
        record.id = savedId;
    IncomeExpenseListItem row;
    // Only the base part is assigned, so the fields that belong to the list row alone keep their
    // defaults until they are set here.
    static_cast<IncomeExpense&>(row) = std::move(record);
    if (account)
        row.fundAccount = *account;
    row.loan = loan;
    return row;
}

} // namespace pelvora
