#pragma once

#include "api/lists/list_use_cases.h"
#include "api/loans/installments/installment_use_cases.h"
#include "api/members/member_picker_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "features/lists/list_export_entry.h"
#include "features/lists/use_case_list_screen.h"
#include "features/loans/installments/installment_list_rows.h"
#include "features/loans/installments/installment_list_rules.h"
#include "ui_kit/fields/account_filter_chips.h"

namespace pelvora {

struct InstallmentListUseCases {
    FetchInstallmentPageUseCase fetchPage;
    GetInstallmentStatisticsUseCase getStatistics;
    PayInstallmentUseCase pay;
    DeleteInstallmentUseCase deleteInstallment;
    GetInstallmentSortUseCase getSort;
    SetInstallmentSortUseCase setSort;
    GetCurrencyUseCase getCurrency;
    AccountChipsUseCases accountChips; // the search dialog's account chips
    MemberPickerUseCases members{};    // the search dialog's member field
    ListExportServices exporting{};    // none: the export is not available
    static InstallmentListUseCases fromContainer();
};

struct InstallmentListScreenTraits : InstallmentListTraits {
    using UseCases = InstallmentListUseCases;
    using Filter = InstallmentFilter;
    using List = InstallmentList;
    using Statistics = InstallmentStatistics;
    static ListStatistics statistics(const InstallmentStatistics& s) { return {s.count, {s.amount}}; }
};

// The installments of a fund's loans (`InstallmentListScreen`), or of one loan or one member when the shell
// narrows the section: the paid chips, three orders, due dates coloured by their status, payments recorded
// and removed, edits and deletes through the installment form. It never places a row itself: a change that
// could move a row reloads the list (installment_list_rules.h).
class InstallmentListScreen : public UseCaseListScreen<InstallmentListScreenTraits> {
public:
    InstallmentListScreen(InstallmentListUseCases useCases, SectionPageRequest request,
                          QWidget* parent = nullptr);

    bool isFilterEmpty() const override { return isInstallmentFilterEmpty(filter_); }
    // Whether anything was changed here since the screen opened (the shell's back action).
    bool hasChanges() const { return changed_; }

    // 1 when nothing changed; else 2 (the page under it reloads), but 1 for a borrower who has withdrawn.
    SectionBack backAction() override;
    void refresh(std::optional<bool> changed) override;

    // A chip toggled: its value joins or leaves the paid set, then a full reload.
    void togglePaid(bool paid, bool on);
    // What the list does with a row after a change (the row already carries it).
    void applyUpdate(const InstallmentListItem& row, const InstallmentListUpdate& update);

    QCoro::Task<void> recordPaymentAt(int index);
    QCoro::Task<void> removePaymentAt(int index);
    QCoro::Task<void> deleteInstallmentAt(int index);
    QCoro::Task<void> openInstallmentAt(int index);
    QCoro::Task<void> addInstallment();

protected:
    FundListChrome chrome() const override;
    QCoro::Task<std::optional<InstallmentFilter>> searchDialog() override;
    QCoro::Task<void> exportList(ExportType type) override;
    ListRowContent rowContent(const InstallmentListItem& row, bool wide) const override;
    ListRowContent placeholderRow(bool wide) const override { return installmentPlaceholderRow(wide); }
    QWidget* floatingButton() override;
    QCoro::Task<void> showRowMenu(int index) override;

private:
    Currency currency_ = Currency::rial;
    bool changed_ = false;
};

// The filter a narrowed section starts with: the loan's id, or the member's installments.
InstallmentFilter initialInstallmentFilter(const SectionContext& narrowedTo);

} // namespace pelvora
