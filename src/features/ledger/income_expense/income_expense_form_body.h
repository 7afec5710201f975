#pragma once

#include "core/l10n/currency.h"
#include "core/l10n/jalali_date.h"
#include "core/l10n/validators.h"
#include "features/ledger/ledger_routes.h"
#include "model/funds/fund_account_category.h"
#include "model/funds/fund_account_ref.h"
#include "model/ledger/income_expense.h"
#include "ui_kit/forms/form_page.h"

#include <QString>

#include <optional>

namespace pelvora {

// The pure half of the income and expense form: its titles, the account category of its mode, the values it
// starts with or fills from a record, and the record and list row that saving builds. The amount is typed
// without sign; the mode gives the sign (an expense is stored negative).

QString incomeExpenseFormTitle(FormMode mode, SaveIncomeExpenseScreenMode kind);
FundAccountCategory incomeExpenseAccountCategory(SaveIncomeExpenseScreenMode kind);
// The title field is not in the loan-fee mode.
inline bool incomeExpenseFormHasTitle(SaveIncomeExpenseScreenMode kind) {
    return kind != SaveIncomeExpenseScreenMode::loanContribution;
}

// The texts of the form's fields as they hold them (the amount as formatted money, the date "yyyy/mm/dd").
struct IncomeExpenseFormValues {
    QString borrower;
    QString title;
    QString amount;
    QString date;
    QString trackingCode;
    QString description;
};

// A new record: today's date, everything else empty.
IncomeExpenseFormValues newIncomeExpenseFormValues(const JalaliDate& today);
// A loaded record: the borrower of its loan, the title of an untyped record, the absolute amount, the date;
// an absent tracking code or description is empty, or "—" when read-only.
IncomeExpenseFormValues incomeExpenseFormFill(const IncomeExpenseDetails& details, Currency currency,
                                              bool readOnly);

// What a save sends: the type of a loan fee (and never a title), the trimmed title or none, the amount
// negated for an expense, the date at 12:00:00, trimmed tracking code and description or none. FormatError
// (or std::out_of_range) when the amount or the date cannot be read.
IncomeExpense incomeExpenseSaveRecord(const IncomeExpenseFormValues& values, SaveIncomeExpenseScreenMode kind,
                                      std::optional<qint64> entryId, qint64 fundAccountId);

// The row the form returns: the record with the saved id (a create's reply), the chosen account and the loan
// kept from the loaded record; no creation time, creator 0, collapsed.
IncomeExpenseListItem incomeExpenseSavedRow(IncomeExpense record, qint64 savedId,
                                            const std::optional<FundAccountRef>& account,
                                            const std::optional<IncomeExpenseLoanRef>& loan);

} // namespace pelvora
