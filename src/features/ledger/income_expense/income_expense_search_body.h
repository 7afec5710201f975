#pragma once

#include "core/l10n/currency.h"
#include "model/funds/fund_account_ref.h"
#include "model/ledger/income_expense_filter.h"

#include <QList>
#include <QString>

#include <variant>

namespace pelvora {

// What the income and expense search dialog holds: the chosen accounts and the texts of its fields as typed
// (dates "yyyy/mm/dd", amounts as formatted money).
struct IncomeExpenseSearchInput {
    QList<FundAccountRef> accounts;
    QString title;
    QString id;
    QString trackingCode;
    QString dateFrom;
    QString dateTo;
    QString minAmount;
    QString maxAmount;
};

// The dialog's fields filled from a filter (the inverse of buildIncomeExpenseFilter).
IncomeExpenseSearchInput incomeExpenseSearchInput(const IncomeExpenseFilter& filter, Currency currency);

// The filter of "جست‌وجو": the dates from 00:00:00 of the first day to 23:59:59 of the last, title
// and tracking code trimmed, empty fields and no chosen account unset, the type set of `current` kept. A text
// that cannot be read gives the message to show instead (the dialog stays).
std::variant<IncomeExpenseFilter, QString> buildIncomeExpenseFilter(const IncomeExpenseSearchInput& input,
                                                                    const IncomeExpenseFilter& current);

// The filter of "پاک‌کردن": the type set alone.
IncomeExpenseFilter clearedIncomeExpenseFilter(const IncomeExpenseFilter& current);

} // namespace pelvora
