#pragma once

#include "api/ledger/deposit_use_cases.h"
#include "api/lists/list_use_cases.h"
#include "api/members/member_picker_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "features/ledger/deposits/deposit_list_rows.h"
#include "features/lists/use_case_list_screen.h"
#include "ui_kit/fields/account_filter_chips.h"

namespace pelvora {

struct DepositListUseCases {
    FetchDepositPageUseCase fetchPage;
    GetDepositStatisticsUseCase getStatistics;
    DeleteDepositUseCase deleteDeposit;
    GetDepositSortUseCase getSort;
    SetDepositSortUseCase setSort;
    GetCurrencyUseCase getCurrency;
    AccountChipsUseCases accountChips; // the search dialog's account chips
    MemberPickerUseCases members{};    // the search dialog's member field
    ListExportServices exporting{};    // none: the export is not available
    static DepositListUseCases fromContainer();
};

struct DepositListScreenTraits : DepositListTraits {
    using UseCases = DepositListUseCases;
    using Filter = DepositFilter;
    using List = DepositList;
    using Statistics = DepositStatistics;
    // The count and the one total, the signed sum.
    static ListStatistics statistics(const DepositStatistics& s) { return {s.count, {s.amount}}; }
};

// The deposits and withdrawals of a fund's members: the two kind chips (with the headings they choose),
// newest or oldest, the signed sum and the count, the two-button group for a new deposit or withdrawal,
// withdrawn members' rows tinted and offering their details alone. Narrowed to a member when the shell
// opens it for one.
class DepositListScreen : public UseCaseListScreen<DepositListScreenTraits> {
public:
    DepositListScreen(DepositListUseCases useCases, SectionPageRequest request, QWidget* parent = nullptr);

    DepositKinds kinds() const { return depositKinds(filter_); }
    bool isFilterEmpty() const override { return isDepositFilterEmpty(filter_); }

    // A chip toggled: that flag takes the chip's state, then a full reload.
    void toggleKind(bool withdrawals, bool on);
    // A row the form returned: placed (a new entry for several members, which has no member, reloads).
    void placeNewDeposit(const DepositListItem& row);
    void placeChangedDeposit(int index, const DepositListItem& row);

    QCoro::Task<void> deleteDepositAt(int index);
    QCoro::Task<void> openDepositAt(int index);
    QCoro::Task<void> addEntry(bool withdrawal);

protected:
    FundListChrome chrome() const override;
    QCoro::Task<std::optional<DepositFilter>> searchDialog() override;
    QCoro::Task<void> exportList(ExportType type) override;
    ListRowContent rowContent(const DepositListItem& row, bool wide) const override;
    ListRowContent placeholderRow(bool wide) const override { return depositPlaceholderRow(wide, kinds()); }
    QWidget* floatingButton() override;
    QCoro::Task<void> showRowMenu(int index) override;

private:
    Currency currency_ = Currency::rial;
};

} // namespace pelvora
