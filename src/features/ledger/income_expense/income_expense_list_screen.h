#pragma once

#include "api/ledger/income_expense_use_cases.h"
#include "api/lists/list_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "features/ledger/income_expense/income_expense_list_rows.h"
#include "features/lists/fund_list_screen.h"

namespace pelvora {

struct IncomeExpenseListUseCases {
    FetchIncomeExpensePageUseCase fetchPage;
    GetIncomeExpenseStatisticsUseCase getStatistics;
    DeleteIncomeExpenseUseCase deleteEntry;
    GetIncomeExpenseSortUseCase getSort;
    SetIncomeExpenseSortUseCase setSort;
    GetCurrencyUseCase getCurrency;
    ListExportServices exporting; // none: the export is not available
    static IncomeExpenseListUseCases fromContainer();
};

// The fund's incomes, expenses and loan fees: the three type chips (a set: none and all three alike show
// every row) with the title heading and narrow labels they choose, newest or oldest, the signed sum and the
// count, the two-button group for a new income or expense, a loan fee's row leading to its loan, and a
// withdrawn borrower's fee tinted and offering its details alone.
class IncomeExpenseListScreen : public FundListScreen<IncomeExpenseListTraits> {
public:
    IncomeExpenseListScreen(IncomeExpenseListUseCases useCases, SectionPageRequest request,
                            QWidget* parent = nullptr);

    const IncomeExpenseFilter& filter() const { return filter_; }
    IncomeExpenseSortItem sort() const { return static_cast<IncomeExpenseSortItem>(sortValue()); }
    bool isFilterEmpty() const override { return isIncomeExpenseFilterEmpty(filter_); }

    // A chip toggled: its word joins or leaves the type set, then a full reload.
    void toggleType(const QString& word, bool on);
    // The search dialog's filter (or the cleared one), then a full reload.
    void applySearch(IncomeExpenseFilter filter);
    // A row the form returned, placed among the loaded rows with the statistics following.
    void placeNewEntry(const IncomeExpenseListItem& row);
    void placeChangedEntry(int index, const IncomeExpenseListItem& row);

    QCoro::Task<void> deleteEntryAt(int index);
    QCoro::Task<void> openEntryAt(int index);
    QCoro::Task<void> openRelatedLoanAt(int index);
    QCoro::Task<void> addEntry(bool expense);

protected:
    FundListChrome chrome() const override;
    int readSort() const override;
    QCoro::Task<void> storeSort(int value) override;
    QCoro::Task<ListStatistics> loadStatistics() override;
    std::optional<ListStatistics> cachedStatistics(const ApiException& e) const override;

    QCoro::Task<void> openSearch() override;
    QCoro::Task<void> exportList(ExportType type) override;
    IncomeExpenseCursor firstCursor() const override { return firstIncomeExpenseCursor(sort()); }
    QCoro::Task<Page> loadPage(IncomeExpenseCursor cursor) override;
    ListRowContent rowContent(const IncomeExpenseListItem& row, bool wide) const override;
    ListRowContent placeholderRow(bool wide) const override {
        return incomeExpensePlaceholderRow(wide, filter_);
    }
    QWidget* floatingButton() override;
    QCoro::Task<void> showRowMenu(int index) override;

private:
    void setFilter(IncomeExpenseFilter filter, ListEvent event);
    SortDirection direction() const;

    IncomeExpenseListUseCases useCases_;
    IncomeExpenseFilter filter_;
    Currency currency_ = Currency::rial;
};

// The statistics bar's record of the list: the count and the one total, the signed sum.
ListStatistics incomeExpenseListStatistics(const IncomeExpenseStatistics& statistics);

} // namespace pelvora
