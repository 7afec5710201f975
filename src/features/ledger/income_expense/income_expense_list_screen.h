#pragma once

#include "api/ledger/income_expense_use_cases.h"
#include "api/lists/list_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "features/ledger/income_expense/income_expense_list_rows.h"
#include "features/lists/use_case_list_screen.h"
#include "ui_kit/fields/account_filter_chips.h"

namespace pelvora {

struct IncomeExpenseListUseCases {
    FetchIncomeExpensePageUseCase fetchPage;
    GetIncomeExpenseStatisticsUseCase getStatistics;
    DeleteIncomeExpenseUseCase deleteEntry;
    GetIncomeExpenseSortUseCase getSort;
    SetIncomeExpenseSortUseCase setSort;
    GetCurrencyUseCase getCurrency;
    AccountChipsUseCases accountChips; // the search dialog's account chips
    ListExportServices exporting{};    // none: the export is not available
    static IncomeExpenseListUseCases fromContainer();
};

struct IncomeExpenseListScreenTraits : IncomeExpenseListTraits {
    using UseCases = IncomeExpenseListUseCases;
    using Filter = IncomeExpenseFilter;
    using List = IncomeExpenseList;
    using Statistics = IncomeExpenseStatistics;
    static ListStatistics statistics(const IncomeExpenseStatistics& s) { return {s.count, {s.amount}}; }
};

// The fund's incomes, expenses and loan fees: the three type chips (a set: none and all three alike show
// every row) with the title heading and narrow labels they choose, newest or oldest, the signed sum and the
// count, the two-button group for a new income or expense, a loan fee's row leading to its loan, and a
// withdrawn borrower's fee tinted and offering its details alone.
class IncomeExpenseListScreen : public UseCaseListScreen<IncomeExpenseListScreenTraits> {
public:
    IncomeExpenseListScreen(IncomeExpenseListUseCases useCases, SectionPageRequest request,
                            QWidget* parent = nullptr);

    bool isFilterEmpty() const override { return isIncomeExpenseFilterEmpty(filter_); }

    // A chip toggled: its word joins or leaves the type set, then a full reload.
    void toggleType(const QString& word, bool on);
    // A row the form returned, placed among the loaded rows with the statistics following.
    void placeNewEntry(const IncomeExpenseListItem& row);
    void placeChangedEntry(int index, const IncomeExpenseListItem& row);

    QCoro::Task<void> deleteEntryAt(int index);
    QCoro::Task<void> openEntryAt(int index);
    // "وام مربوطه": the fund home shows its loans narrowed to the loan-fee row's loan.
    void openRelatedLoanAt(int index);
    QCoro::Task<void> addEntry(bool expense);

protected:
    FundListChrome chrome() const override;
    QCoro::Task<std::optional<IncomeExpenseFilter>> searchDialog() override;
    QCoro::Task<void> exportList(ExportType type) override;
    ListRowContent rowContent(const IncomeExpenseListItem& row, bool wide) const override;
    ListRowContent placeholderRow(bool wide) const override {
        return incomeExpensePlaceholderRow(wide, filter_);
    }
    QWidget* floatingButton() override;
    QCoro::Task<void> showRowMenu(int index) override;

private:
    Currency currency_ = Currency::rial;
};

} // namespace pelvora
