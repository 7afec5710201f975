#pragma once

#include "api/ledger/transfer_use_cases.h"
#include "api/lists/list_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "features/ledger/transfers/transfer_list_rows.h"
#include "features/lists/use_case_list_screen.h"
#include "ui_kit/fields/account_filter_chips.h"

namespace pelvora {

struct TransferListUseCases {
    FetchTransferPageUseCase fetchPage;
    GetTransferStatisticsUseCase getStatistics;
    DeleteTransferUseCase deleteTransfer;
    GetTransferSortUseCase getSort;
    SetTransferSortUseCase setSort;
    GetCurrencyUseCase getCurrency;
    AccountChipsUseCases accountChips; // the search dialog's account chips
    ListExportServices exporting{};    // none: the export is not available
    static TransferListUseCases fromContainer();
};

struct TransferListScreenTraits : TransferListTraits {
    using UseCases = TransferListUseCases;
    using Filter = TransferFilter;
    using List = TransferList;
    using Statistics = TransferStatistics;
    static ListStatistics statistics(const TransferStatistics& s) { return {s.count, {s.amount}}; }
};

// The money moved between the fund's own accounts: no chips, newest or oldest, the sum and the count, a
// single add button.
class TransferListScreen : public UseCaseListScreen<TransferListScreenTraits> {
public:
    TransferListScreen(TransferListUseCases useCases, SectionPageRequest request, QWidget* parent = nullptr);

    bool isFilterEmpty() const override { return isTransferFilterEmpty(filter_); }

    // A row the form returned, placed among the loaded rows with the statistics following.
    void placeNewTransfer(const TransferListItem& row);
    void placeChangedTransfer(int index, const TransferListItem& row);

    QCoro::Task<void> deleteTransferAt(int index);
    QCoro::Task<void> openTransferAt(int index);
    QCoro::Task<void> addTransfer();

protected:
    FundListChrome chrome() const override;
    QCoro::Task<std::optional<TransferFilter>> searchDialog() override;
    QCoro::Task<void> exportList(ExportType type) override;
    ListRowContent rowContent(const TransferListItem& row, bool wide) const override;
    ListRowContent placeholderRow(bool wide) const override { return transferPlaceholderRow(wide); }
    QWidget* floatingButton() override;
    QCoro::Task<void> showRowMenu(int index) override;

private:
    Currency currency_ = Currency::rial;
};

} // namespace pelvora
