#pragma once

#include "api/members/member_picker_use_cases.h"
#include "api/members/member_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "features/lists/use_case_list_screen.h"
#include "features/members/lists/member_list_rows.h"
#include "features/members/member_routes.h"
#include "ui_kit/dialogs/menu_dialog.h"
#include "ui_kit/elements/cached_remote_image.h"

#include <QString>

namespace pelvora {

class UrlOpener;

// The use cases both member lists share.
struct MemberListServices {
    FetchMemberPageUseCase fetchPage;
    GetMemberListStatisticsUseCase getStatistics;
    SetMemberWithdrawalUseCase setWithdrawal;
    DeleteMemberUseCase deleteMember;
    GetCurrencyUseCase getCurrency;
    MemberPickerUseCases members{};              // the search dialog's group field
    std::shared_ptr<UrlOpener> opener = nullptr; // the details' dial; null: the number is copied
    PictureSources pictures{};                   // the rows' pictures; none: the placeholders show
    static MemberListServices fromContainer();
};

// What the member list and the withdrawn-member list share on the fund list base: the filter, the
// statistics, the details' dial, the other sections narrowed to a member, the delete and the form's result.
class MemberListBase : public FundListScreen<MemberListTraits> {
public:
    const MemberFilter& filter() const { return filter_; }
    MemberAccessTerms terms() const { return memberAccessTerms(claim()); }
    Currency currency() const { return currency_; }

    // `dialPhoneNumber`: a "tel:" address of the number's digits (a leading "+" kept); when no handler takes
    // it, the number is copied instead.
    void dialPhoneNumber(const QString& number);
    // The shell shows the section narrowed to the row's member.
    void openSectionForRow(int index, DrawerMenuItem section);
    // The section a "لیست …" entry names, narrowed to the row's member; false for any other entry.
    bool openListedSectionForRow(int index, MemberRowAction action);
    // The danger dialog, DeleteMemberUseCase, then the row leaves with its figures.
    QCoro::Task<void> deleteMemberAt(int index, QString title, QString message);
    // The member form for the row (none: a new member), then its result: a join request reloads both
    // identities (telling first whom it invited or linked); a picture replaces the row's avatar in place.
    QCoro::Task<void> openMemberFormAt(std::optional<int> index, bool ownProfile);

protected:
    MemberListBase(MemberListServices services, MemberFilter filter, SectionPageRequest request,
                   QWidget* parent);

    void setFilter(MemberFilter filter, ListEvent event);
    QString rowName(int index) const;
    // The menu of the entries (none: a divider), the open entry reading "ویرایش" when `openEdits`.
    static QList<TypedMenuEntry<MemberRowAction>> memberMenuEntries(const QList<MemberMenuEntry>& entries,
                                                                    bool openEdits);
    MemberRowOptions rowOptions() const;

    QCoro::Task<ListStatistics> loadStatistics() override;
    std::optional<ListStatistics> cachedStatistics(const ApiException& e) const override;
    bool isFilterEmpty() const override { return isMemberFilterEmpty(filter_); }
    // The member or withdrawn-member search dialog; its filter replaces the list's.
    QCoro::Task<void> openSearch() override;
    typename Model::CachedPageReader cachedPageReader() const override {
        return Model::cachedPageOf<MemberListPage>();
    }

    // The texts of a form's join request: the linked message and the invited dialog's sentence.
    virtual QString linkedMessage() const = 0;
    virtual QString invitedMessage(const QString& mobile) const = 0;

    MemberListServices services_;
    MemberFilter filter_;
    Currency currency_ = Currency::rial;
};

} // namespace pelvora
