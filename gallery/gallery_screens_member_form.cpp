// Gallery states of the member form (its modes and terms), the access dialog and the two search dialogs.
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/members/form/member_access_dialog.h"
#include "features/members/form/member_form_screen.h"
#include "features/members/search/member_search_dialogs.h"
#include "gallery_states.h"
#include "model/requests/request_words.h"
#include "support/fakes/fake_member_repository.h"
#include "ui_kit/navigation/navigator.h"

#include <QLineEdit>

namespace pelvora::gallery {

namespace {

// Used for both the demo member and the viewer's claim, so the form always sees a member of the
// fund the claim is for.
constexpr qint64 formDemoFundId = 1;

UserName formDemoUser(const char* first, const char* last) {
    return UserName{QString::fromUtf8(first), QString::fromUtf8(last)};
}

// One member as the form loads it: linked to a user, or with an invitation waiting, or withdrawn.
MemberDetails formDemoMember(qint64 id, bool pending, bool withdrawn) {
    MemberDetails d;
    // Assigns only the Member base part of the details. It comes first because it replaces that
    // whole part and would wipe any base field set earlier.
    static_cast<Member&>(d) = makeMember({.id = id,
                                          .fundID = formDemoFundId,
                                          .joinRequestID = 0,
                                          .leaderID = 3,
                                          .membershipNumber = 27,
                                          .membershipDate = JalaliDate(1399, 7, 1)});
    if (withdrawn)
        d.withdrawalDate = JalaliDate(1402, 11, 20);
    // These are the permissions of the member being shown, not of the person viewing the form; the
    // viewer's come from formDemoClaim.
    FundPermissions levels;
    levels.members = AccessLevel::readWrite;
    levels.deposits = AccessLevel::read;
    d.permissions = makeFundPermissions(false, levels);
    MemberProfile p;
    p.memberID = id;
    p.firstName = QStringLiteral("مریم");
    p.lastName = QStringLiteral("احمدی‌نژاد");
    p.personal.gender = QStringLiteral("زن");
    p.personal.birthDate = JalaliDate(1365, 3, 12);
    p.personal.landline = QStringLiteral("02144556677");
    p.personal.postalCode = QStringLiteral("1456789123");
    p.personal.address = QStringLiteral("تهران، خیابان آزادی، کوچه بهار، پلاک ۱۲");
    p.personal.bankCardNumber = QStringLiteral("6037991234567890");
    p.personal.bankAccountNumber = QStringLiteral("0101234567001");
    p.personal.bankSheba = QStringLiteral("120170000000123456789001");
    p.updatedAt = JalaliDate(1402, 9, 3).withTime({10, 15});
    p.updatedBy = 9;
    p.updater = formDemoUser("رضا", "کریمی");
    d.profile = p;
    User user;
    user.id = 40;
    user.mobile = 989121234567;
    // The same user goes to exactly one of the two places: inside a pending join request, or
    // directly on the member as a linked user.
    if (pending)
        d.joinRequest = MemberJoinRequest{requeststatus::pending, user};
    else
        d.user = user;
    d.leader = LeaderRef{PersonName{QStringLiteral("علی"), QStringLiteral("محمدی")}};
    d.audit.createdAt = JalaliDate(1399, 7, 1).withTime({9, 30});
    d.audit.createdBy = 9;
    d.audit.creator = formDemoUser("رضا", "کریمی");
    return d;
}

// Builds the use cases over one static repository, so each form state that opens a given id reads
// the same stored member.
MemberFormUseCases formDemoUseCases() {
    // Member 11 linked to a user, 12 with an invitation waiting, 13 withdrawn; the next number is 41.
    static const auto members = [] {
        auto r = std::make_shared<test::FakeMemberRepository>();
        // The two comparisons make 12 the pending member and 13 the withdrawn one; 11 is neither.
        // Member 13 is not pending, so it still has its linked user.
        for (qint64 id : {11, 12, 13})
            r->details[id] = formDemoMember(id, id == 12, id == 13);
        r->nextMembershipNumber = 41;
        return r;
    }();
    return {GetMemberDetailsUseCase(members),   GetNextMembershipNumberUseCase(members),
            SaveMemberUseCase(members),         UpdateMemberProfileUseCase(members),
            UploadMemberAvatarUseCase(members), DeleteMemberAvatarUseCase(members),
            ApproveJoinRequestUseCase(nullptr), ProposeMembershipNumberUseCase(members)};
}

// Describes the viewer. Only the members level is set and the rest stay at their defaults, while
// the flag goes to makeFundPermissions ahead of the levels. The edit state and the one without
// granting differ in this flag alone.
TokenFundClaim formDemoClaim(AccessLevel members, bool all) {
    FundPermissions levels;
    levels.members = members;
    return TokenFundClaim{formDemoFundId, QStringLiteral("فعال"), 5, makeFundPermissions(all, levels)};
}

// Pushes a base page first so that the form has a page beneath it, as it would when opened from
// the members list.
void memberFormState(Navigator* n, MemberFormArgs args) {
    n->pushRoute(galleryBasePage(QStringLiteral("اعضا")));
    n->pushRoute(new MemberFormScreen(formDemoUseCases(), std::move(args)));
}

// The edit form of member 11 has to be pushed before the dialog, because the dialog is attached to
// the content of whatever is on top. The dialog gets its own permissions: the levels stored for
// member 11 plus read access to requests.
void accessDialogState(Navigator* n) {
    memberFormState(n, {formDemoClaim(AccessLevel::readWrite, true), 11, false, false, std::nullopt});
    FundPermissions levels;
    levels.members = AccessLevel::readWrite;
    levels.deposits = AccessLevel::read;
    levels.requests = AccessLevel::read;
    showGalleryDialog(n->top()->content(), new MemberAccessDialog(makeFundPermissions(false, levels)));
}

// Prefills the fields for either search dialog. Both kinds share the name, card, membership date
// and leader criteria; the branch adds what suits only one of them.
MemberFilter searchDemoFilter(bool withdrawn) {
    MemberFilter filter = makeMemberFilter(withdrawn);
    MemberProfileFilter profile;
    profile.lastName = QStringLiteral("احمدی");
    // A partial number: the first eight digits of the card that formDemoMember stores.
    profile.bankCardNumber = QStringLiteral("60379912");
    filter.profile = profile;
    filter.membershipDate = FilterRange<JalaliDate>{JalaliDate(1399, 1, 1), std::nullopt};
    // Withdrawn members are filtered by a withdrawal date with only an upper bound, current ones
    // by a deposit with only a lower bound. With the membership date above, each filter shows a
    // range open on one side.
    if (withdrawn) {
        filter.withdrawalDate = FilterRange<JalaliDate>{std::nullopt, JalaliDate(1402, 12, 29)};
    } else {
        MemberAmountFilter amounts;
        amounts.deposit = FilterRange<qint64>{5000000, std::nullopt};
        filter.statistics = amounts;
    }
    // The same leader, by id and name, as the one on the demo member.
    filter.leader = makeMemberBrief(3, PersonName{QStringLiteral("علی"), QStringLiteral("محمدی")});
    filter.id = 3;
    return filter;
}

// The seesAll flag becomes read access or none in the claim, which is what separates the general
// member search from the one for the viewer's own members.
void searchState(Navigator* n, bool withdrawn, bool seesAll) {
    n->pushRoute(galleryBasePage(withdrawn ? QStringLiteral("اعضای انصرافی") : QStringLiteral("اعضا")));
    const TokenFundClaim claim = formDemoClaim(seesAll ? AccessLevel::read : AccessLevel::none, false);
    QWidget* dialog = nullptr;
    // Only the member search receives a currency use case, since its filter is the one holding a
    // money amount. Its settings store is new for each dialog, so no currency carries over from an
    // earlier opening.
    if (withdrawn)
        dialog = withdrawnMemberSearchDialog(MemberPickerUseCases{}, claim, searchDemoFilter(true));
    else
        dialog = memberSearchDialog(
            GetCurrencyUseCase(std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>())),
            MemberPickerUseCases{}, claim, searchDemoFilter(false));
    showGalleryDialog(n->top()->content(), dialog);
}

} // namespace

QList<GalleryState> memberFormGalleryStates() {
    // The lambdas below capture this claim by value because they run when a state is opened, long
    // after this function has returned.
    const TokenFundClaim manager = formDemoClaim(AccessLevel::readWrite, true);
    return {
        {"member-form-create", QStringLiteral("افزودن عضو"),
         [manager](Navigator* n) {
             // Leaving out the member id opens the form for a new member. Of the two flags after
             // it, the view state sets the first and the own-profile state the second.
             memberFormState(n, {manager, std::nullopt, false, false, std::nullopt});
         }},
        {"member-form-edit", QStringLiteral("ویرایش عضو"),
         [manager](Navigator* n) {
             memberFormState(n, {manager, 11, false, false, std::nullopt});
         }},
        {"member-form-edit-invitation", QStringLiteral("ویرایش عضو، دعوت در انتظار پاسخ"),
         [manager](Navigator* n) {
             memberFormState(n, {manager, 12, false, false, std::nullopt});
         }},
        {"member-form-edit-no-grant", QStringLiteral("ویرایش عضو بی تعیین دسترسی"),
         [](Navigator* n) {
             memberFormState(n,
                             {formDemoClaim(AccessLevel::readWrite, false), 11, false, false, std::nullopt});
         }},
        {"member-form-own-profile", QStringLiteral("ویرایش مشخصات خود"),
         [](Navigator* n) {
             // Opens the same member 11 as the edit state, but the viewer has no access to
             // members; the second flag marks the profile as their own.
             memberFormState(n, {formDemoClaim(AccessLevel::none, false), 11, false, true, std::nullopt});
         }},
        {"member-form-view", QStringLiteral("جزییات عضو انصرافی"),
         [](Navigator* n) {
             // Uses withdrawn member 13 with read access, so the view also has a withdrawal date
             // to show.
             memberFormState(n, {formDemoClaim(AccessLevel::read, false), 13, true, false, std::nullopt});
         }},
        {"member-access", QStringLiteral("سطح دسترسی"), [](Navigator* n) { accessDialogState(n); }},
        {"member-search", QStringLiteral("جست‌وجوی اعضا"),
         [](Navigator* n) { searchState(n, false, true); }},
        {"member-search-mine", QStringLiteral("جست‌وجوی اعضای من"),
         [](Navigator* n) { searchState(n, false, false); }},
        {"withdrawn-member-search", QStringLiteral("جست‌وجوی اعضای انصرافی"),
         [](Navigator* n) { searchState(n, true, true); }},
    };
}

} // namespace pelvora::gallery
