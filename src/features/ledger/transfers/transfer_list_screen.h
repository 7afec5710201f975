#pragma once

#include "api/ledger/transfer_use_cases.h"
#include "api/lists/list_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "features/ledger/transfers/transfer_list_rows.h"
#include "features/lists/fund_list_screen.h"

namespace pelvora {

struct TransferListUseCases {
    FetchTransferPageUseCase fetchPage;
    GetTransferStatisticsUseCase getStatistics;
    DeleteTransferUseCase deleteTransfer;
    GetTransferSortUseCase getSort;
    SetTransferSortUseCase setSort;
    GetCurrencyUseCase getCurrency;
    ListExportServices exporting; // none: the export is not available
    static TransferListUseCases fromContainer();
};

// The money moved between the fund's own accounts: no chips, newest or oldest, the sum and the count, a
// single add button.
class TransferListScreen : public FundListScreen<TransferListTraits> {
public:
    TransferListScreen(TransferListUseCases useCases, SectionPageRequest request, QWidget* parent = nullptr);

    const TransferFilter& filter() const { return filter_; }
    TransferSortItem sort() const { return static_cast<TransferSortItem>(sortValue()); }
    bool isFilterEmpty() const override { return isTransferFilterEmpty(filter_); }

    // The search dialog's filter (or the cleared one), then a full reload.
    void applySearch(TransferFilter filter);
    // A row the form returned, placed among the loaded rows with the statistics following.
    void placeNewTransfer(const TransferListItem& row);
    void placeChangedTransfer(int index, const TransferListItem& row);

    QCoro::Task<void> deleteTransferAt(int index);
    QCoro::Task<void> openTransferAt(int index);
    QCoro::Task<void> addTransfer();

protected:
    FundListChrome chrome() const override;
    int readSort() const override;
    QCoro::Task<void> storeSort(int value) override;
    QCoro::Task<ListStatistics> loadStatistics() override;
    std::optional<ListStatistics> cachedStatistics(const ApiException& e) const override;

    QCoro::Task<void> openSearch() override;
    QCoro::Task<void> exportList(ExportType type) override;
    TransferCursor firstCursor() const override { return firstTransferCursor(sort()); }
    QCoro::Task<Page> loadPage(TransferCursor cursor) override;
    ListRowContent rowContent(const TransferListItem& row, bool wide) const override;
    ListRowContent placeholderRow(bool wide) const override { return transferPlaceholderRow(wide); }
    QWidget* floatingButton() override;
    QCoro::Task<void> showRowMenu(int index) override;

private:
    SortDirection direction() const;

    TransferListUseCases useCases_;
    TransferFilter filter_;
    Currency currency_ = Currency::rial;
};

// The statistics bar's record of the list: the count and the one total, the sum.
ListStatistics transferListStatistics(const TransferStatistics& statistics);

} // namespace pelvora
