#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/currency.h"
#include "model/funds/fund_account_ref.h"
#include "model/ledger/income_expense.h"
#include "model/lists/list_range.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace pelvora {

// The filter words of the type set besides incomeExpenseLoanFeeType: other income and expenses.
inline const QString incomeExpenseIncomeType = QStringLiteral("i");
inline const QString incomeExpenseExpenseType = QStringLiteral("e");
// The three words of the type set: loan fees, other income, expenses.
const QStringList& incomeExpenseTypeWords();

// Every field but `type` is absent when not set. `type` keeps the order in which its words were chosen; empty
// and all three both mean every row.
struct IncomeExpenseFilter {
    std::optional<qint64> id;
    std::optional<QList<FundAccountRef>> fundAccounts;
    std::optional<QString> title; // a part of the title
    std::optional<MoneyRange> amount;
    std::optional<DateRange> date;
    std::optional<QString> trackingCode;
    QStringList type;
};

struct IncomeExpenseFilterArgs {
    std::optional<qint64> id{};
    std::optional<QList<FundAccountRef>> fundAccounts{};
    std::optional<QString> title{};
    std::optional<MoneyRange> amount{};
    std::optional<DateRange> date{};
    std::optional<QString> trackingCode{};
    std::optional<QStringList> type{}; // absent: a new empty set
};

// makeIncomeExpenseFilter({.title = u"اجاره"_s})
IncomeExpenseFilter makeIncomeExpenseFilter(const IncomeExpenseFilterArgs& args = {});

// The set holds some but not all of the three words (each counted once).
bool isIncomeExpenseTypeFilterActive(const IncomeExpenseFilter& filter);

// Only the keys of the fields that are set, in order: "id", "fundAccountID", "type" (when active), "title"
// (a LIKE pattern), "amount", "date", "trackingCode". Nothing set gives {}.
Json toJson(const IncomeExpenseFilter& filter);

// Whether a row belongs in the list under the filter (the list's test after a save).
bool incomeExpenseMatchesFilter(const IncomeExpenseListItem& row, const IncomeExpenseFilter& filter);

// The summary above the list, or nothing when no summarised field is set. The type set is not in it.
std::optional<QString> describeIncomeExpenseFilter(const IncomeExpenseFilter& filter, Currency currency);

} // namespace pelvora
