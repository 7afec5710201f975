#pragma once

#include "api/funds/fund_use_cases.h"
#include "api/lists/list_use_cases.h"
#include "features/lists/sorted_list_screen.h"
#include "features/members/lists/member_list_base.h"

#include <QDateTime>

#include <memory>
#include <optional>

namespace pelvora {

struct MemberReportSharer;

struct MemberListUseCases {
    MemberListServices shared;
    GetMemberSortUseCase getSort;
    SetMemberSortUseCase setSort;
    GetDeferredDepositPreferenceUseCase getDeferredDeposit;
    ListExportServices exporting{};                            // none: the export is not available
    std::shared_ptr<MemberReportSharer> shareReport = nullptr; // null: the share entry does nothing
    static MemberListUseCases fromContainer();
};

// The members section of a fund: the fund's current members in seven orders, the role chips (with members
// access read or readWrite), the statistics (count, deposits, loan balances), cards below 848 and table rows
// from it, and the row actions by the access terms. `canEditProfiles` is learnt from the first fresh page
// (asked with Check-Profile-Access by those who may not edit every member); the overdue-deposit choice of
// the fund is read once.
class MemberListScreen : public SortedListScreen<MemberList, MemberListBase> {
public:
    MemberListScreen(MemberListUseCases useCases, SectionPageRequest request, QWidget* parent = nullptr);

    std::optional<bool> canEditProfiles() const { return canEditProfiles_; }
    bool profileAccessKnown() const { return profileAccessKnown_; }
    DeferredDepositPreference deferredDepositPreference() const { return deferredDeposit_; }

    // `reloadMemberList`: both identities in one go.
    void reloadMemberList() { renew(ListEvent::fullReload); }
    // `toggleMemberGroup`: the level joins or leaves the filter's groups; both identities renew.
    void toggleMemberGroup(AccessLevel level, bool on);
    // `withdrawMemberFromList`: the linked-user warning, the date (not before the membership date), the call,
    // then the row leaves with its figures.
    QCoro::Task<void> withdrawMemberFromList(int index);
    QCoro::Task<void> deleteMemberFromList(int index);
    // The row menu (the actions button and a long press, at every members access level): the entries the
    // access terms and `canEditProfiles` give, then the chosen one's action.
    QCoro::Task<void> showMemberRowMenu(int index);
    // The member form for the row (also the "بیشتر" button under its details).
    QCoro::Task<void> openMemberForm(int index);
    QCoro::Task<void> addMember();
    // The results of the deposit and loan forms opened for a row: the row takes the new figures and moves to
    // its place in the current order, the totals follow; a result saved for another member reloads the list.
    // The deposit form (or withdrawal form) for the row's member, then its result into the row.
    QCoro::Task<void> addDepositForRow(int index, bool withdrawal);
    // "ثبت نوبت وام": the turn form for a new turn with the row's member as its applicant.
    QCoro::Task<void> addLoanTurnForRow(int index);
    void applyDepositForMember(const MemberListItem& row, qint64 resultMemberId, qint64 amount,
                               std::optional<JalaliDate> monthTo);
    // The loan form for the row's member (locked), then its result into the row.
    QCoro::Task<void> addLoanForRow(int index);
    void applyLoanForMember(const MemberListItem& row, qint64 resultMemberId, qint64 balance,
                            qint64 deferredInstallments);

protected:
    FundListChrome chrome() const override;
    QCoro::Task<Page> loadPage(MemberCursor cursor) override;
    ListRowContent rowContent(const MemberListItem& row, bool wide) const override;
    ListRowContent placeholderRow(bool wide) const override { return memberPlaceholderRow(wide); }
    QWidget* floatingButton() override;
    QCoro::Task<void> showRowMenu(int index) override { return showMemberRowMenu(index); }
    void detailsButtonTapped(int index) override;
    QCoro::Task<void> exportList(ExportType type) override;
    QString linkedMessage() const override;
    QString invitedMessage(const QString& mobile) const override;

private:
    // Today, for the rows' overdue counts: the clock's local date, read again only once the day may have
    // changed (from an hour before the next midnight, or when the clock went back).
    JalaliDate today() const;

    MemberListUseCases useCases_;
    DeferredDepositPreference deferredDeposit_ = DeferredDepositPreference::off;
    mutable std::optional<JalaliDate> today_;
    mutable QDateTime todayFrom_, todayUntil_;
    std::optional<bool> canEditProfiles_;
    bool profileAccessKnown_ = false;
};

} // namespace pelvora
