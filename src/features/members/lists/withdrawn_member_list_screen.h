#pragma once

#include "api/lists/list_use_cases.h"
#include "features/lists/sorted_list_screen.h"
#include "features/members/lists/member_list_base.h"

namespace pelvora {

struct WithdrawnMemberListUseCases {
    MemberListServices shared;
    GetWithdrawnMemberSortUseCase getSort;
    SetWithdrawnMemberSortUseCase setSort;
    ListExportServices exporting{}; // none: the export is not available
    static WithdrawnMemberListUseCases fromContainer();
};

// The withdrawn-members section: the members with a withdrawal date in five orders (default the latest
// withdrawal first), tinted rows with both dates, the count alone under them; no chips and no add button. A
// withdrawn member can be restored to the member list or deleted.
class WithdrawnMemberListScreen : public SortedListScreen<WithdrawnMemberList, MemberListBase> {
public:
    WithdrawnMemberListScreen(WithdrawnMemberListUseCases useCases, SectionPageRequest request,
                              QWidget* parent = nullptr);

    void reloadWithdrawnMemberList() { renew(ListEvent::fullReload); }
    // `restoreWithdrawnMember`: the confirmation, the call with no date, then the row leaves (count -1).
    QCoro::Task<void> restoreWithdrawnMember(int index);
    QCoro::Task<void> deleteWithdrawnMember(int index);
    // The row menu (at every members access level): restore, the member's lists, the open entry, delete.
    QCoro::Task<void> showWithdrawnMemberRowMenu(int index);
    // The member form for the row (also the "بیشتر" button under its details).
    QCoro::Task<void> openWithdrawnMemberForm(int index);

protected:
    FundListChrome chrome() const override;
    QCoro::Task<Page> loadPage(MemberCursor cursor) override;
    ListRowContent rowContent(const MemberListItem& row, bool wide) const override {
        return withdrawnMemberRowContent(row, wide, rowOptions());
    }
    ListRowContent placeholderRow(bool wide) const override { return withdrawnMemberPlaceholderRow(wide); }
    QCoro::Task<void> showRowMenu(int index) override { return showWithdrawnMemberRowMenu(index); }
    void detailsButtonTapped(int index) override;
    QCoro::Task<void> exportList(ExportType type) override;
    QString linkedMessage() const override;
    QString invitedMessage(const QString& mobile) const override;

private:
    WithdrawnMemberListUseCases useCases_;
};

} // namespace pelvora
