// The requests section: the list in the manager and own views with every type and status, the search
// dialog, the three request forms, and the reject, edit-response and invite dialogs; wide and narrow come
// from the renderer.
#include "core/base/di_container.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/members/picker/member_select_field.h"
#include "features/requests/forms/request_form_screens.h"
#include "features/requests/list/fund_request_list_screen.h"
#include "features/requests/respond/response_dialogs.h"
#include "features/requests/search/request_search_dialog.h"
#include "gallery_demo_repositories.h"
#include "gallery_fund_demo.h"
#include "gallery_states.h"
#include "model/requests/request_words.h"
#include "support/fakes/fake_request_repository.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/lists/paged_list.h"
#include "ui_kit/navigation/navigator.h"

#include <QPlainTextEdit>

namespace pelvora::gallery {

namespace {

// The second field is derived from the id, so ref(5, ...) gives 5 and 1005. The names arrive as
// narrow literals and are decoded as UTF-8, which Persian text needs.
RequestMemberRef ref(qint64 id, const char* first, const char* last) {
    return {id, 1000 + id, QString::fromUtf8(first), QString::fromUtf8(last)};
}

// Fills in what all request types share; the caller adds the content that belongs to the type. A
// pending row keeps its response fields unset, while any other status also gets a responder and a
// response date.
FundRequestItem requestRow(qint64 id, const QString& type, const QString& status, int day) {
    FundRequestItem row;
    row.id = id;
    row.fundID = demoFund;
    row.type = type;
    row.status = status;
    row.createdAt = JalaliDate(1403, 2, day, ClockTime{9, 40, 0});
    row.createdBy = 8;
    row.creator = UserName{QStringLiteral("مینا"), QStringLiteral("رضایی")};
    if (status != requeststatus::pending) {
        // The answer comes one day after the request, so day has to leave room for day + 1 in the
        // month. The approved request of day 18 is answered on day 19.
        row.respondedAt = JalaliDate(1403, 2, day + 1, ClockTime{18, 5, 0});
        row.respondedBy = demoUser;
        row.responder = UserName{QStringLiteral("رضا"), QStringLiteral("کریمی")};
        // Only a rejection carries a response text; an approved row has a responder but no text.
        if (status == requeststatus::rejected)
            row.response = QStringLiteral("موجودی صندوق کافی نیست.");
    }
    return row;
}

// The order matters, because other functions pick rows by position: requestDialog takes rows[0]
// and rows[3], and requestForm takes rows[1] and rows[2]. Add new rows at the end or adjust those
// indexes. Ids and creation days both fall from the first row to the last, from 18 to 12 and from
// day 20 to day 5.
QList<FundRequestItem> requestRows() {
    namespace t = requesttype;
    namespace s = requeststatus;
    QList<FundRequestItem> rows;
    FundRequestItem deposit = requestRow(18, t::deposit, s::pending, 20);
    DepositRequestContent d;
    d.members = {ref(5, "مینا", "رضایی"), ref(6, "علی", "احمدی")};
    d.amount = 1'000'000;
    d.paymentDate = JalaliDate(1403, 2, 19, ClockTime{12, 0, 0});
    d.months = QList<JalaliDate>{JalaliDate(1403, 1, 1), JalaliDate(1403, 2, 1)};
    d.trackingCode = QStringLiteral("842917");
    d.description = QStringLiteral("سپرده دو ماه");
    deposit.depositContent = d;
    rows << deposit;
    FundRequestItem withdrawal = requestRow(17, t::withdrawal, s::approved, 18);
    DepositRequestContent w;
    w.members = {ref(5, "مینا", "رضایی")};
    // A withdrawal uses the same content type as a deposit, with a negative amount. The date,
    // months, tracking code and description are left unset here, so the row also shows the content
    // with little in it.
    w.amount = -2'500'000;
    withdrawal.depositContent = w;
    rows << withdrawal;
    FundRequestItem loan = requestRow(16, t::loan, s::pending, 15);
    // Removes the name that requestRow filled in but leaves createdBy at 8, which gives one row
    // whose creator is known by id alone.
    loan.creator.reset();
    loan.loanContent = LoanRequestContent{ref(6, "علی", "احمدی"), QStringLiteral("اضطراری"), 50'000'000,
                                          QStringLiteral("هزینه درمان")};
    rows << loan;
    // The rejected status makes requestRow add a response text, which is what the edit-response
    // dialog is opened on through rows[3].
    FundRequestItem installment = requestRow(15, t::installment, s::rejected, 12);
    installment.installmentContent = InstallmentRequestContent{44,
                                                               9,
                                                               ref(6, "علی", "احمدی"),
                                                               2'000'000,
                                                               JalaliDate(1403, 2, 12, ClockTime{12, 0, 0}),
                                                               QStringLiteral("55021"),
                                                               std::nullopt};
    rows << installment;
    FundRequestItem join = requestRow(14, t::join, s::pending, 10);
    // The same id that requestRow puts in createdBy, so this is a user asking to join for himself.
    // The invitation below has the same type but differs in these two ids: demoUser created it for
    // user 12.
    join.createdFor = 8;
    User user;
    user.id = 8;
    user.mobile = 989121234567;
    join.createdForUser = user;
    rows << join;
    FundRequestItem invitation = requestRow(13, t::join, s::approved, 8);
    invitation.createdBy = demoUser;
    invitation.createdFor = 12;
    invitation.creator = UserName{QStringLiteral("شما"), QString()};
    // requestRow set a responder name because the status is approved. Only the name is cleared;
    // the response date and respondedBy stay.
    invitation.responder.reset();
    // The variable is used again for the second user. The join row was given its value before
    // this, so changing the id and mobile here doesn't touch it.
    user.id = 12;
    user.mobile = 989351112233;
    invitation.createdForUser = user;
    rows << invitation;
    FundRequestItem own = requestRow(12, t::loan, s::approved, 5);
    own.createdBy = demoUser;
    own.loanContent =
        LoanRequestContent{ref(3, "رضا", "کریمی"), QStringLiteral("عادی"), 20'000'000, std::nullopt};
    rows << own;
    return rows;
}

std::shared_ptr<SettingsStore> requestSettings() {
    // Created on the first call and shared from then on, so the sort and currency use cases of all
    // the states read one store. It is backed by memory preferences, so nothing is written to the
    // user's real settings.
    static const auto settings = std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
    return settings;
}

// Every type and status, filtered as the server does; seven requests, two of them pending.
std::shared_ptr<test::FakeRequestRepository> demoRequests() {
    // One repository serves the list, the forms and the dialogs for the life of the process. A
    // change made through it in one state is therefore still there when the next state opens.
    static const auto requests = [] {
        auto r = std::make_shared<test::FakeRequestRepository>();
        r->requests = requestRows();
        r->statistics = RequestStatistics{7, 2};
        return r;
    }();
    return requests;
}

// For an ordinary member the levels stay at their defaults. The first argument of
// makeFundPermissions is false in both cases, so the manager and own views differ only through
// these levels.
FundPermissions demoPermissions(bool manager) {
    FundPermissions levels;
    if (manager) {
        levels.requests = AccessLevel::readWrite;
        levels.members = AccessLevel::readWrite;
        levels.deposits = AccessLevel::readWrite;
        levels.loans = AccessLevel::readWrite;
        levels.loanTurns = AccessLevel::readWrite;
    }
    return makeFundPermissions(false, levels);
}

TokenFundClaim demoClaim(bool manager) {
    return TokenFundClaim{demoFund, QString(), 3, demoPermissions(manager)};
}

// The list; with `menu` the third row's menu opens, with `openRow` that row's details (the emergency loan's
// pill after its amount).
void requestList(Navigator* navigator, bool manager, bool menu, int openRow = -1) {
    registerFundScreenDemo();
    auto requests = demoRequests();
    // All the use cases wrap the same repository, so what an action changes is what the next page
    // fetch reads. Setting the sort order also needs the settings store, the one that the currency
    // comes from.
    RequestListUseCases useCases{
        FetchRequestPageUseCase(requests),     GetRequestStatisticsUseCase(requests),
        GetRequestSortUseCase(requests),       SetRequestSortUseCase(requests, requestSettings()),
        GetCurrencyUseCase(requestSettings()), DeleteRequestUseCase(requests),
        ApproveJoinRequestUseCase(requests),   RejectJoinRequestUseCase(requests),
        CreateJoinInvitationUseCase(requests), RejectRequestUseCase(requests),
        RespondToRequestUseCase(requests)};
    SectionPageRequest request;
    request.section = DrawerMenuItem::requests;
    // The claim and the fund are both built from the same manager flag; giving them different
    // values would describe a member whose rights don't match his fund.
    request.claim = demoClaim(manager);
    request.fund = demoMyFund(manager);
    request.drawerFlag = true;
    request.userId = demoUser;
    auto* screen = new FundRequestListScreen(useCases, request);
    navigator->pushRoute(screen);
    // The default of -1 means that no row is opened. Rows arrive after the screen is pushed, so
    // the wait asks for openRow + 1 of them: index 2 exists only once three rows are there.
    if (openRow >= 0)
        whenListRows(
            screen, [screen] { return screen->list(); }, openRow + 1,
            [screen, openRow] {
                // Expansion is recorded under the row's key, not its index, so the key is read
                // from the model once the row has loaded.
                screen->list()->rowDelegate()->setExpanded(screen->model()->rowContent(openRow).key, true);
                // The expanded row needs another height, and an item view doesn't ask for it again
                // by itself. This signal makes it lay the row out anew; without it the details
                // could be drawn in the old, smaller space.
                emit screen->list()->rowDelegate()->sizeHintChanged(screen->model()->index(openRow, 0));
            });
    if (!menu)
        return;
    // Waits for three rows because the menu is requested for index 2, the third row. This wait is
    // separate from the one above, so a caller could ask for both.
    whenListRows(
        screen, [screen] { return screen->list(); }, 3,
        [screen] { screen->list()->rowDelegate()->actionsRequested(2); });
}

// The loan summary has no repository and the loan picker services are empty. The states therefore
// put members into the fields with applyPicked and don't go through a picker.
RequestFormUseCases formUseCases() {
    const auto requests = demoRequests();
    return {CreateRequestUseCase(requests), UpdateRequestContentUseCase(requests),
            GetLoanSummaryUseCase(nullptr), MemberLoanPickerServices{},
            GetCurrencyUseCase(requestSettings())};
}

enum class RequestFormDemo { deposit, withdrawalEdit, installment, loan };

// An empty args.request opens a form for a new request and a filled one opens it for editing. New
// forms get their values through their fields, while edited ones take them from the request.
void requestForm(Navigator* navigator, RequestFormDemo demo) {
    registerFundScreenDemo();
    RequestFormArgs args{demoClaim(false), demoUser, std::nullopt};
    // A fresh set of rows, separate from those held by demoRequests, so altering one for a form
    // leaves the list states as they were.
    const QList<FundRequestItem> rows = requestRows();
    // Each case has to set this, since it is pushed after the switch. A new enumerator without a
    // case would push a null page.
    RequestFormPage* form = nullptr;
    switch (demo) {
    case RequestFormDemo::deposit: {
        // Deposits and withdrawals share one screen, and the last argument selects the withdrawal.
        // It is false here and true in the next case.
        auto* deposit = new DepositRequestFormScreen(formUseCases(), args, false);
        deposit->memberField()->applyPicked(
            {makeMemberBrief(5, PersonName{QStringLiteral("مینا"), QStringLiteral("رضایی")}),
             makeMemberBrief(6, PersonName{QStringLiteral("علی"), QStringLiteral("احمدی")})});
        deposit->amountField()->setAmount(1'000'000);
        form = deposit;
        break;
    }
    case RequestFormDemo::withdrawalEdit:
        args.request = rows[1];
        // The withdrawal in rows[1] is approved, so its status is turned back to pending for the
        // edit form. The loan case needs no such step because rows[2] is already pending.
        args.request->status = requeststatus::pending;
        form = new DepositRequestFormScreen(formUseCases(), args, true);
        break;
    case RequestFormDemo::installment: {
        auto* installment = new InstallmentRequestFormScreen(formUseCases(), args);
        installment->memberField()->applyPicked(
            {makeMemberBrief(6, PersonName{QStringLiteral("علی"), QStringLiteral("احمدی")})});
        installment->amountField()->setAmount(2'000'000);
        form = installment;
        break;
    }
    case RequestFormDemo::loan:
        args.request = rows[2];
        form = new LoanRequestFormScreen(formUseCases(), args);
        break;
    }
    navigator->pushRoute(form);
}

enum class DialogDemo { search, reject, editResponse, invite };

// The base page is pushed before the switch because each dialog is shown over it. The reject,
// edit-response and invite dialogs act on the shared demoRequests, so confirming one by hand also
// affects the list states.
void requestDialog(Navigator* navigator, DialogDemo demo) {
    registerFundScreenDemo();
    QWidget* page = galleryBasePage(QStringLiteral("درخواست‌ها"));
    navigator->pushRoute(page);
    const QList<FundRequestItem> rows = requestRows();
    switch (demo) {
    case DialogDemo::search: {
        RequestFilter filter;
        filter.status = QStringList{requeststatus::pending};
        // The range has a start but no end: everything created from the first day of 1403 onwards.
        // Together with the status it opens the dialog with some criteria already filled in.
        filter.createdAt = CreatedAtRange{JalaliDate(1403, 1, 1, ClockTime{0, 0, 0}), std::nullopt};
        showGalleryDialog(page, requestSearchDialog(MemberPickerUseCases{}, demoClaim(true), filter));
        break;
    }
    case DialogDemo::reject: {
        auto* dialog = new RejectRequestDialog(RejectRequestUseCase(demoRequests()), demoUser,
                                               FundId(demoFund), rows[0]);
        dialog->descriptionEdit()->setPlainText(QStringLiteral("موجودی صندوق کافی نیست."));
        showGalleryDialog(page, dialog);
        break;
    }
    case DialogDemo::editResponse: {
        // rows[3] is the rejected installment, the one row with a response text, so the dialog has
        // something to edit.
        auto* dialog =
            new EditResponseDialog(RespondToRequestUseCase(demoRequests()), FundId(demoFund), rows[3]);
        showGalleryDialog(page, dialog);
        break;
    }
    case DialogDemo::invite: {
        auto* dialog =
            new InviteUserDialog(CreateJoinInvitationUseCase(demoRequests()), {}, FundId(demoFund));
        // The members are handed over after construction, so the dialog has one to offer although
        // its second argument is empty.
        dialog->setMembers({makeMemberBrief(7, PersonName{QStringLiteral("سارا"), QStringLiteral("کریمی")})});
        showGalleryDialog(page, dialog);
        break;
    }
    }
}

} // namespace

QList<GalleryState> requestGalleryStates() {
    using F = RequestFormDemo;
    using D = DialogDemo;
    // The openers capture nothing and build their data when they are called. The 2 given to the
    // emergency loan state is a zero-based index, which matches the loan's place in requestRows as
    // long as the list keeps that order.
    return {
        {"request-list-manager", QStringLiteral("درخواست‌ها، مدیر"),
         [](Navigator* n) { requestList(n, true, false); }},
        {"request-list-own", QStringLiteral("درخواست‌های من"),
         [](Navigator* n) { requestList(n, false, false); }},
        {"request-list-menu", QStringLiteral("منوی درخواست"),
         [](Navigator* n) { requestList(n, true, true); }},
        {"request-list-emergency-loan", QStringLiteral("درخواست وام اضطراری"),
         [](Navigator* n) { requestList(n, true, false, 2); }},
        {"request-search", QStringLiteral("جست‌وجوی درخواست‌ها"),
         [](Navigator* n) { requestDialog(n, D::search); }},
        {"deposit-request-form-new", QStringLiteral("درخواست واریز"),
         [](Navigator* n) { requestForm(n, F::deposit); }},
        {"deposit-request-form-withdrawal-edit", QStringLiteral("ویرایش درخواست برداشت"),
         [](Navigator* n) { requestForm(n, F::withdrawalEdit); }},
        {"installment-request-form-new", QStringLiteral("درخواست پرداخت قسط"),
         [](Navigator* n) { requestForm(n, F::installment); }},
        {"loan-request-form-edit", QStringLiteral("ویرایش درخواست وام"),
         [](Navigator* n) { requestForm(n, F::loan); }},
        {"reject-request", QStringLiteral("رد درخواست"), [](Navigator* n) { requestDialog(n, D::reject); }},
        {"edit-response", QStringLiteral("ویرایش پاسخ"),
         [](Navigator* n) { requestDialog(n, D::editResponse); }},
        {"invite-user", QStringLiteral("دعوت از کاربر"), [](Navigator* n) { requestDialog(n, D::invite); }},
    };
}

} // namespace pelvora::gallery
