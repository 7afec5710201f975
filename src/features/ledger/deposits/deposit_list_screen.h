#pragma once

#include "api/ledger/deposit_use_cases.h"
#include "api/lists/list_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "features/ledger/deposits/deposit_list_rows.h"
#include "features/lists/fund_list_screen.h"

namespace pelvora {

struct DepositListUseCases {
    FetchDepositPageUseCase fetchPage;
    GetDepositStatisticsUseCase getStatistics;
    DeleteDepositUseCase deleteDeposit;
    GetDepositSortUseCase getSort;
    SetDepositSortUseCase setSort;
    GetCurrencyUseCase getCurrency;
    ListExportServices exporting; // none: the export is not available
    static DepositListUseCases fromContainer();
};

// The deposits and withdrawals of a fund's members: the two kind chips (with the headings they choose),
// newest or oldest, the signed sum and the count, the two-button group for a new deposit or withdrawal,
// withdrawn members' rows tinted and offering their details alone. Narrowed to a member when the shell
// opens it for one.
class DepositListScreen : public FundListScreen<DepositListTraits> {
public:
    DepositListScreen(DepositListUseCases useCases, SectionPageRequest request, QWidget* parent = nullptr);

    const DepositFilter& filter() const { return filter_; }
    DepositSortItem sort() const { return static_cast<DepositSortItem>(sortValue()); }
    DepositKinds kinds() const { return depositKinds(filter_); }
    bool isFilterEmpty() const override { return isDepositFilterEmpty(filter_); }

    // A chip toggled: that flag takes the chip's state, then a full reload.
    void toggleKind(bool withdrawals, bool on);
    // The search dialog's filter (or the cleared one), then a full reload.
    void applySearch(DepositFilter filter);
    // A row the form returned: placed (a new entry for several members, which has no member, reloads).
    void placeNewDeposit(const DepositListItem& row);
    void placeChangedDeposit(int index, const DepositListItem& row);

    QCoro::Task<void> deleteDepositAt(int index);
    QCoro::Task<void> openDepositAt(int index);
    QCoro::Task<void> addEntry(bool withdrawal);

protected:
    FundListChrome chrome() const override;
    int readSort() const override;
    QCoro::Task<void> storeSort(int value) override;
    QCoro::Task<ListStatistics> loadStatistics() override;
    std::optional<ListStatistics> cachedStatistics(const ApiException& e) const override;

    QCoro::Task<void> openSearch() override;
    QCoro::Task<void> exportList(ExportType type) override;
    DepositCursor firstCursor() const override { return firstDepositCursor(sort()); }
    QCoro::Task<Page> loadPage(DepositCursor cursor) override;
    ListRowContent rowContent(const DepositListItem& row, bool wide) const override;
    ListRowContent placeholderRow(bool wide) const override { return depositPlaceholderRow(wide, kinds()); }
    QWidget* floatingButton() override;
    QCoro::Task<void> showRowMenu(int index) override;

private:
    void setFilter(DepositFilter filter, ListEvent event);

    DepositListUseCases useCases_;
    DepositFilter filter_;
    Currency currency_ = Currency::rial;
};

// The statistics bar's record of a deposit list: the count and the one total, the signed sum.
ListStatistics depositListStatistics(const DepositStatistics& statistics);

} // namespace pelvora
