/*
 * Translates between the income and expense filter and the texts of its search dialog, in both
 * directions. Filling writes an unset filter field as an empty text; building reads the texts back
 * on top of the cleared filter, so the type set, which the dialog has no field for, comes through
 * a search unchanged.
 */
#include "features/ledger/income_expense/income_expense_search_body.h"

#include "core/l10n/validators.h"
#include "ui_kit/dialogs/search_field_reading.h"

#include <tuple>

namespace pelvora {

IncomeExpenseSearchInput incomeExpenseSearchInput(const IncomeExpenseFilter& f, Currency currency) {
    IncomeExpenseSearchInput input;
    if (f.fundAccounts)
        input.accounts = *f.fundAccounts;
    input.title = f.title.value_or(QString());
    if (f.id)
        input.id = QString::number(*f.id);
    input.trackingCode = f.trackingCode.value_or(QString());
    std::tie(input.dateFrom, input.dateTo) = searchDateTexts(f.date);
    std::tie(input.minAmount, input.maxAmount) = searchAmountTexts(f.amount, currency);
    return input;
}

std::variant<IncomeExpenseFilter, QString> buildIncomeExpenseFilter(const IncomeExpenseSearchInput& input,
                                                                    const IncomeExpenseFilter& current) {
    // The texts are read inside the callback so that one that cannot be read ends the build with
    // its message, not a half-filled filter.
    return buildSearchFilter<IncomeExpenseFilter>([&] {
        IncomeExpenseFilter filter = clearedIncomeExpenseFilter(current);
        // The same day in both fields covers that whole day, from 00:00:00 to 23:59:59.
        const auto from = searchDayAt(input.dateFrom, {0, 0, 0});
        const auto to = searchDayAt(input.dateTo, {23, 59, 59});
        const auto least = searchAmount(input.minAmount);
        const auto greatest = searchAmount(input.maxAmount);
        filter.id = searchId(input.id);
        // An empty choice leaves the accounts unset, which sets no condition on them.
        if (!input.accounts.isEmpty())
            filter.fundAccounts = input.accounts;
        filter.title = fieldTextOrNull(input.title);
        filter.date = searchRange(from, to);
        filter.amount = searchRange(least, greatest);
        filter.trackingCode = fieldTextOrNull(input.trackingCode);
        return filter;
    });
}

IncomeExpenseFilter clearedIncomeExpenseFilter(const IncomeExpenseFilter& current) {
    IncomeExpenseFilter filter;
    filter.type = current.type;
    return filter;
}

} // namespace pelvora
