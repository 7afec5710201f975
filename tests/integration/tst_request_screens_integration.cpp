// The requests section against the development server (a child process), with its two demo users, driven as
// a user does (the add button and its menu, the rows' actions buttons and menus, the pickers' rows, keys
// typed into the forms and dialogs): the member files a deposit request for two members of their group, a
// loan request and an installment request through the forms, and changes the installment request's amount;
// the manager sees them with the pending counter, approves the deposit through the prefilled deposit form,
// rejects the installment request and changes that answer, approves the loan request through the prefilled
// loan form, approves a third user's join request by adding a new member; the member sees every answer and
// may no longer edit an answered row.
#include "api/account/auth_api.h"
#include "api/account/auth_use_cases.h"
#include "api/funds/fund_account_api.h"
#include "api/funds/fund_api.h"
#include "api/funds/fund_use_cases.h"
#include "api/ledger/deposit_api.h"
#include "api/ledger/deposit_use_cases.h"
#include "api/loans/loan_api.h"
#include "api/loans/loan_use_cases.h"
#include "api/members/member_api.h"
#include "api/members/member_use_cases.h"
#include "api/requests/request_api.h"
#include "api/requests/request_use_cases.h"
#include "core/l10n/money.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/ledger/deposits/deposit_form_screen.h"
#include "features/loans/loans/loan_form_screen.h"
#include "features/loans/pickers/loan_picker_field.h"
#include "features/loans/pickers/member_loan_picker.h"
#include "features/members/form/member_form_screen.h"
#include "features/members/picker/member_picker_dialog.h"
#include "features/members/picker/member_select_field.h"
#include "features/requests/forms/request_form_screens.h"
#include "features/requests/list/fund_request_list_screen.h"
#include "features/requests/respond/response_dialogs.h"
#include "model/loans/loan_words.h"
#include "model/members/member_cursor.h"
#include "model/requests/request_words.h"
#include "support/harness/api_client_set.h"
#include "support/harness/kit_window.h"
#include "support/harness/list_screen_waits.h"
#include "support/harness/row_menus.h"
#include "support/harness/run_task.h"
#include "support/harness/spin_until.h"
#include "support/harness/user_input.h"
#include "support/servers/dev_server_fixture.h"
#include "support/servers/dev_server_process.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/forms/number_fields.h"

#include <QLineEdit>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// The server is started with this code and signIn sends it back parsed as a number, so it must
// hold digits only and no leading zero: "01234" would go out as 1234.
const char kCode[] = "97531";
// The manager and member numbers must belong to demo users of the development server who are
// already in the seeded fund, because initTestCase stops when either has no fund. The joiner's
// number signs in with a new profile instead and never gets a fund here.
const qint64 kManagerMobile = 989120000000;
const qint64 kMemberMobile = 989120000001;
const qint64 kJoinerMobile = 989127770001;
// seededFund compares this name character for character, the zero-width non-joiner included, so a
// change of the demo fund's name leaves both devices without a fund and ends the run in
// initTestCase.
const QString kSeededFundName = QStringLiteral("صندوق قرض‌الحسنه خانواده");

// Registers the service for the signed-in user, in place of the previous user's.
template <typename T> void put(std::shared_ptr<T> value) {
    // The type argument decides the key. put<RequestRepository>(requests) files the object under
    // its interface, while put(std::make_shared<GetLoanUseCase>(...)) deduces the concrete class.
    // A screen that asks the container for the other type would not find the service.
    DiContainer& c = DiContainer::instance();
    if (c.isRegistered<T>())
        c.remove<T>();
    // The factory captures the shared pointer, so the container shares ownership with the device
    // and hands out that same object until the next put of the type replaces it.
    c.registerSingleton<T>([value](DiContainer&) { return value; });
}

// One installation of the client, signed in as one user.
struct RequestScreensDevice : ApiClientSet {
    // The base is built first and supplies client, prefs and cache. Every service below shares
    // them, so the session that signIn opens through auth is the one the other services of this
    // device use, apart from any other device's.
    explicit RequestScreensDevice(const QUrl& apiBase) : ApiClientSet(apiBase, 20000) {
        auth = std::make_shared<AuthApi>(client, ApiUrls(apiBase));
        funds = std::make_shared<FundApi>(client, prefs);
        requests = std::make_shared<RequestApi>(client, prefs);
        deposits = std::make_shared<DepositApi>(client, prefs);
        members = std::make_shared<MemberApi>(client, cache, prefs);
        accounts = std::make_shared<FundAccountApi>(client, cache, prefs);
        loans = std::make_shared<LoanApi>(client, prefs);
        settings = std::make_shared<PrefsSettingsStore>(prefs);
    }
    // Returns the user's id, or 0 when the sign-in gives no user, which the callers check as a
    // failure. A non-empty first name sends a profile along, with a fixed family name; without one
    // no profile is sent.
    qint64 signIn(qint64 mobile, const QString& first = {}) {
        std::optional<User> asUser;
        if (!first.isEmpty()) {
            asUser = User{};
            asUser->profile = UserProfile{first, QStringLiteral("تازه‌وارد")};
        }
        const std::optional<User> user = runTask(
            LoginUseCase(auth, nullptr)(SmsLoginCode{mobile, QByteArray(kCode).toLongLong()}, asUser));
        return user ? user->id : 0;
    }
    // Needs a signed-in device. It returns null when no fund carries the seeded name. The caller
    // keeps the returned object, and its pendingRequestCount is what the test later reads as the
    // manager's counter.
    std::shared_ptr<MyFund> seededFund() {
        for (const auto& f : runTask(FetchMyFundsUseCase(funds)()))
            if (f->name == kSeededFundName)
                return f;
        return nullptr;
    }
    // The services the section's forms and pickers take from the container, for this user.
    void serve() const {
        // The forms and pickers find their services only by type, so these entries decide which
        // user they act as. They must be replaced on each change of user before a screen is
        // opened; openList does so.
        put<RequestRepository>(requests);
        put<MemberRepository>(members);
        put<LoanRepository>(loans);
        put<FundAccountRepository>(accounts);
        put(std::make_shared<GetCurrencyUseCase>(settings));
        put(std::make_shared<GetDepositUseCase>(deposits));
        put(std::make_shared<SaveDepositUseCase>(deposits));
        put(std::make_shared<GetMemberDetailsUseCase>(members));
        put(std::make_shared<GetNextMembershipNumberUseCase>(members));
        put(std::make_shared<SaveMemberUseCase>(members));
        put(std::make_shared<UpdateMemberProfileUseCase>(members));
        put(std::make_shared<UploadMemberAvatarUseCase>(members));
        put(std::make_shared<DeleteMemberAvatarUseCase>(members));
        put(std::make_shared<ApproveJoinRequestUseCase>(requests));
        put(std::make_shared<GetLoanUseCase>(loans));
        put(std::make_shared<FetchMemberLoanPageUseCase>(loans));
        put(std::make_shared<SaveLoanUseCase>(loans));
    }
    RequestListUseCases listUseCases() const {
        // The list screen receives its use cases directly, not from the container, so it stays
        // bound to this device's user even after another device has called serve. The values are
        // matched by position and must keep the order of RequestListUseCases.
        return {FetchRequestPageUseCase(requests),     GetRequestStatisticsUseCase(requests),
                GetRequestSortUseCase(requests),       SetRequestSortUseCase(requests, settings),
                GetCurrencyUseCase(settings),          DeleteRequestUseCase(requests),
                ApproveJoinRequestUseCase(requests),   RejectJoinRequestUseCase(requests),
                CreateJoinInvitationUseCase(requests), RejectRequestUseCase(requests),
                RespondToRequestUseCase(requests),     MemberPickerUseCases::over(members)};
    }

    std::shared_ptr<AuthApi> auth;
    std::shared_ptr<FundApi> funds;
    std::shared_ptr<RequestApi> requests;
    std::shared_ptr<DepositApi> deposits;
    std::shared_ptr<MemberApi> members;
    std::shared_ptr<FundAccountApi> accounts;
    std::shared_ptr<LoanApi> loans;
    std::shared_ptr<SettingsStore> settings;
    // This stays 0, and the fund null, until initTestCase fills them in. openList reads the fund
    // without a check, so a device such as the joiner's, which has none, must not be passed to it.
    qint64 userId = 0;
    std::shared_ptr<MyFund> fund;
};

} // namespace

// Drives the request screens of two signed-in users against one server process that both test
// functions share. initTestCase starts the server, then signs in the two devices and finds their
// fund. The screen test switches the container between the users through openList, files requests
// as the member, answers them as the manager and returns to the member. serverRights then calls
// the services without screens to see the refusals. cleanupTestCase stops the server and checks
// its log for the calls the screens should have made, so it counts on the screen test having run.
class TestRequestScreensIntegration : public QObject {
    Q_OBJECT

    DevServerProcess server_;
    // Known only once the server has started, which is why the devices are held by pointer and
    // built in initTestCase. The joiner's device is built from it as well.
    QUrl apiBase_;
    std::unique_ptr<RequestScreensDevice> manager_;
    std::unique_ptr<RequestScreensDevice> member_;

    FundRequestListScreen* openList(KitWindow& kit, const RequestScreensDevice& device) {
        // The container has to be switched before the screen exists, so that whatever the screen
        // opens already finds this user's services.
        device.serve();
        SectionPageRequest request;
        request.section = DrawerMenuItem::requests;
        // The claim carries the user's own member id and permissions from the fund. The same
        // screen class therefore comes up as the manager's view for one device and as the own view
        // for the other.
        request.claim = TokenFundClaim{device.fund->id, QString(), device.fund->member.id,
                                       device.fund->member.permissions};
        // The screen gets the device's own fund object, not a copy, so the test can read the
        // pending counter from device.fund after each answer.
        request.fund = device.fund;
        request.userId = device.userId;
        auto* screen = new FundRequestListScreen(device.listUseCases(), request);
        // The new list takes the place of the pages open before. Callers use the returned pointer
        // from here on and drop the one from an earlier call.
        kit.navigator->replaceAll(screen);
        return screen;
    }
    // Looks the member up with the manager's session, so it works whichever user's screen is open.
    // The number must exist in the fund: the first item is taken without a check for an empty
    // page.
    MemberBrief memberNumbered(qint64 number) {
        MemberFilter filter;
        filter.membershipNumber = number;
        const MemberListPage page = runTask(manager_->members->fetchMemberPage(
            FundId(manager_->fund->id), filter, firstMemberCursor(MemberSortItem::membershipNumber), false));
        const MemberListItem& m = page.items.first();
        return makeMemberBrief(m.id, PersonName{m.profile->firstName, m.profile->lastName},
                               {.membershipNumber = m.membershipNumber, .withdrawalDate = std::nullopt});
    }

    static PagedRowsView* rowsOf(FundRequestListScreen* screen) { return screen->list()->listView(); }
    // The add button, then the entry of the new-request menu.
    static bool newRequest(KitWindow& kit, FundRequestListScreen* screen, const QString& entry) {
        // The form sent before may still be closing, so the list must be on top before the add
        // button is clicked. The && chain stops at the first failed step and the caller's QVERIFY
        // reports it.
        return spinUntil([&] { return kit.topContent() == screen; }) && clickAddButton(screen) &&
               clickMenuEntry(entry);
    }
    // The members numbered `numbers` ticked (or the one chosen) in the picker a tap on the field opens.
    static bool pickMembers(KitWindow& kit, QWidget* form, const QString& label, const QList<int>& numbers) {
        if (!tapField(form, label))
            return false;
        auto* picker = onTop<MemberPickerDialog>(kit);
        if (!picker)
            return false;
        // Rows are found by the membership number in their text, not by position, so the picker's
        // sort order does not matter. With {2, 10} two rows are clicked; with {2} just one.
        for (int number : numbers)
            if (!clickRow(picker, QStringLiteral("شماره عضویت: %1").arg(number)))
                return false;
        // Confirming is not enough: the helper also waits until the form is back on top and its
        // field shows text. Without that wait the next typed field could reach the picker, or the
        // form could be sent with no member.
        return clickShown(picker, QStringLiteral("تاییـد")) &&
               spinUntil([&] { return kit.topContent() == form && !shownFieldText(form, label).isEmpty(); });
    }

private slots:
    void initTestCase() {
        // The server must be up before its origin can be read, and it has to accept the same code
        // that signIn sends. On failure the process's own error text becomes the test message.
        QVERIFY2(server_.start(QStringLiteral(PELVORA_DEVSERVER_PATH), kCode),
                 qPrintable(server_.errorString()));
        apiBase_ = QUrl(QString::fromLatin1(server_.origin() + "/v1"));
        manager_ = std::make_unique<RequestScreensDevice>(apiBase_);
        member_ = std::make_unique<RequestScreensDevice>(apiBase_);
        manager_->userId = manager_->signIn(kManagerMobile);
        member_->userId = member_->signIn(kMemberMobile);
        // A failure here keeps Qt Test from running the test functions, so they can use the ids,
        // and the funds checked below, without testing them again.
        QVERIFY(manager_->userId && member_->userId);
        manager_->fund = manager_->seededFund();
        member_->fund = member_->seededFund();
        QVERIFY(manager_->fund && member_->fund);
    }

    void requestsAnsweredThroughTheScreens() {
        // One window serves all three sessions in turn: member, manager, member. It is local, so
        // it is gone before cleanupTestCase stops the server.
        KitWindow kit;
        // Number 2 is the member signed in on member_, and number 10 the other member of their
        // group. Their ids are needed because requests and loans refer to members by id, while the
        // pickers show numbers.
        const MemberBrief self = memberNumbered(2);
        const MemberBrief led = memberNumbered(10);

        // The member's own view: a deposit request for the two members of their group.
        FundRequestListScreen* own = openList(kit, *member_);
        QVERIFY(listSettled(own));
        QVERIFY(!own->isManagerView());
        // The demo data already holds requests, so the count is kept as a base for a relative
        // check: a start of 5 must read 8 after the three requests filed below.
        const qint64 ownStart = own->statistics()->statistics()->count;
        QVERIFY(newRequest(kit, own, QStringLiteral("درخواست ثبت واریز به سپرده")));
        auto* deposit = onTop<DepositRequestFormScreen>(kit);
        QVERIFY(deposit);
        // The label contains a hair space, written as an escape because it cannot be seen in the
        // source. It has to match the form's label exactly or the field is not found.
        QVERIFY(pickMembers(kit, deposit, QStringLiteral("واریز\u200Aکننده"), {2, 10}));
        QVERIFY(fillField(deposit, QStringLiteral("مبلغ"), QStringLiteral("150000")));
        QVERIFY(fillField(deposit, QStringLiteral("کد پیگیری"), QStringLiteral("REQ-E2E")));
        QVERIFY(clickShown(deposit, QStringLiteral("ثبت")));
        // The form must have closed and the new request must stand first, with a positive id. The
        // id matters because every later step finds the row by it, whatever its position has
        // become.
        QVERIFY(spinUntil(
            [&] {
                return kit.topContent() == own && !own->rows().isEmpty() && own->rows().first().id > 0 &&
                       sameServerWord(own->rows().first().type, requesttype::deposit);
            },
            15000));
        const qint64 depositRequestId = own->rows().first().id;
        QVERIFY(!own->rows().first().creator); // the own view shows the members instead
        FundRequestItem sentRow = own->rows().first();
        const DepositRequestContent sent = *depositRequestContentOf(sentRow);
        QCOMPARE(sent.amount, 150000);
        QCOMPARE(sent.trackingCode, std::optional<QString>(QStringLiteral("REQ-E2E")));
        // The comparison respects order: the request must list the members in the order they were
        // ticked, number 2 and then number 10.
        QCOMPARE(idsOf(sent.members), (QList<qint64>{self.id, led.id}));

        // A loan request for themself, emergency.
        QVERIFY(newRequest(kit, own, QStringLiteral("درخواست وام")));
        auto* loan = onTop<LoanRequestFormScreen>(kit);
        QVERIFY(loan);
        QVERIFY(pickMembers(kit, loan, QStringLiteral("وام‌گیرنده"), {2}));
        QVERIFY(fillField(loan, QStringLiteral("مبلغ"), QStringLiteral("3000000")));
        QVERIFY(clickNamed(loan, QStringLiteral("اضطراری")));
        QVERIFY(clickShown(loan, QStringLiteral("ثبت")));
        // The row on top until now is the deposit request, so a loan on top can only be the new
        // one. The list cannot be empty at this point, which is why first() needs no check here.
        QVERIFY(spinUntil(
            [&] {
                return kit.topContent() == own && sameServerWord(own->rows().first().type, requesttype::loan);
            },
            15000));
        const qint64 loanRequestId = own->rows().first().id;
        FundRequestItem loanRow = own->rows().first();
        QCOMPARE(loanRequestContentOf(loanRow)->amount, 3000000);
        QVERIFY(sameServerWord(loanRequestContentOf(loanRow)->loanType, loanwords::emergency));
        // Its row, opened with a tap: the amount alone, followed by the small grey pill "اضطراری".
        QVERIFY(clickRowAt(rowsOf(own), own->indexOfRow(loanRequestId)));
        const ListRowContent loanContent = own->model()->rowContent(own->indexOfRow(loanRequestId));
        const auto amountLine =
            std::find_if(loanContent.details.begin(), loanContent.details.end(),
                         [](const ListRowDetail& d) { return d.label == QStringLiteral("مبلغ"); });
        QVERIFY(amountLine != loanContent.details.end());
        // The expected text comes from the same formatter the app uses, so the check covers amount
        // and currency without fixing digits or separators in the test.
        QCOMPARE(amountLine->value, std::optional<QString>(formatMoney(Currency::rial, 3000000)));
        QVERIFY(amountLine->pill);
        QCOMPARE(amountLine->pill->text, QStringLiteral("اضطراری"));
        QCOMPARE(amountLine->pill->pixelSize, 9);
        QCOMPARE(amountLine->pill->background, 0xFF666666u);

        // An installment request on their unsettled loan, its loan picked in the loan picker.
        const MemberLoanPage loans = runTask(member_->loans->fetchMemberLoanPage(
            FundId(member_->fund->id), self.id, MemberLoanFilter{true, false, 0}, firstMemberLoanCursor()));
        QVERIFY(!loans.items.isEmpty());
        QVERIFY(newRequest(kit, own, QStringLiteral("درخواست ثبت پرداخت قسط")));
        auto* installment = onTop<InstallmentRequestFormScreen>(kit);
        QVERIFY(installment);
        QVERIFY(pickMembers(kit, installment, QStringLiteral("وام‌گیرنده"), {2}));
        QVERIFY(tapField(installment, QStringLiteral("وام")));
        auto* loanPicker = onTop<MemberLoanPickerDialog>(kit);
        QVERIFY(loanPicker);
        // The picker loads its loans after it opens. Both conditions are needed: loading must be
        // over and at least one loan present, or the click on row 0 would have nothing to hit.
        QVERIFY(spinUntil([&] {
            return !loanPicker->picker()->model()->loading() && loanPicker->picker()->model()->itemCount();
        }));
        QCOMPARE(loanPicker->picker()->model()->items().first().id, loans.items.first().id);
        QVERIFY(clickRowAt(loanPicker->picker()->list()->listView(), 0));
        QVERIFY(clickShown(loanPicker, QStringLiteral("تاییـد")));
        QVERIFY(spinUntil([&] {
            return kit.topContent() == installment &&
                   !shownFieldText(installment, QStringLiteral("وام")).isEmpty();
        }));
        QVERIFY(fillField(installment, QStringLiteral("مبلغ"), QStringLiteral("200000")));
        QVERIFY(clickShown(installment, QStringLiteral("ثبت")));
        QVERIFY(spinUntil(
            [&] {
                return kit.topContent() == own &&
                       sameServerWord(own->rows().first().type, requesttype::installment);
            },
            15000));
        const qint64 installmentRequestId = own->rows().first().id;
        // The own view's statistics must have followed all three requests without the list being
        // reopened.
        QCOMPARE(own->statistics()->statistics()->count, ownStart + 3);

        // Its amount changed while it waits: the form opens on the loan's summary, "ویرایش" sends the
        // content.
        QVERIFY(
            chooseRowAction(rowsOf(own), own->indexOfRow(installmentRequestId), QStringLiteral("ویرایش")));
        InstallmentRequestFormScreen* change = nullptr;
        // The cast gives null while another page is on top, so the loop keeps polling and change
        // is set once the form appears. Waiting for isLoaded as well keeps the checks and the
        // typing below from meeting a form whose loan and amount have not arrived.
        QVERIFY(spinUntil([&] {
            return (change = qobject_cast<InstallmentRequestFormScreen*>(kit.topContent())) &&
                   change->isLoaded();
        }));
        QCOMPARE(change->loanField()->chosenLoan()->id, loans.items.first().id);
        QVERIFY(
            change->loanField()->text().contains(formatMoney(Currency::rial, loans.items.first().amount)));
        QVERIFY(fillField(change, QStringLiteral("مبلغ"), QStringLiteral("250000")));
        QVERIFY(clickShown(change, QStringLiteral("ویرایش")));
        // The row may be missing for a moment while the list refreshes, and rows().at(-1) is
        // invalid, so a negative index counts as "not yet" instead of being read.
        QVERIFY(spinUntil([&] {
            const int at = own->indexOfRow(installmentRequestId);
            if (kit.topContent() != own || at < 0)
                return false;
            FundRequestItem row = own->rows().at(at);
            return installmentRequestContentOf(row)->amount == 250000;
        }));

        // A third user asks to join.
        RequestScreensDevice joiner(apiBase_);
        joiner.userId = joiner.signIn(kJoinerMobile, QStringLiteral("نیلوفر"));
        QVERIFY(joiner.userId);
        const FundRequest joinRequest =
            runTask(RequestToJoinFundUseCase(joiner.requests)(QStringLiteral("family1402")));

        // The manager: the pending counter follows the server's statistics.
        FundRequestListScreen* list = openList(kit, *manager_);
        QVERIFY(listSettled(list));
        QVERIFY(list->isManagerView());
        const qint64 pendingAtStart = manager_->fund->pendingRequestCount;
        // At least the three requests of the member and the join request are waiting, plus
        // whatever the demo data holds. Later checks count down from this value: with 7 at the
        // start, the four answers must give 6, 5, 4 and 3.
        QVERIFY(pendingAtStart >= 4);
        QVERIFY(list->indexOfRow(depositRequestId) >= 0 && list->indexOfRow(loanRequestId) >= 0);
        FundRequestItem changed = list->rows().at(list->indexOfRow(installmentRequestId));
        QCOMPARE(installmentRequestContentOf(changed)->amount, 250000);

        // The deposit request approved through the prefilled deposit form.
        QVERIFY(chooseRowAction(rowsOf(list), list->indexOfRow(depositRequestId), QStringLiteral("تاییـد")));
        auto* form = onTop<DepositFormScreen>(kit);
        QVERIFY(form);
        QCOMPARE(form->members().size(), 2);
        QCOMPARE(form->amountField()->amount(), std::optional<qint64>(150000));
        // The account is filled in after the form opens, so the test waits for it before
        // confirming; the members and the amount come with the request and are there at once.
        QVERIFY(spinUntil([&] { return form->account().has_value(); }, 15000));
        QVERIFY(clickShown(form, QStringLiteral("تاییـد")));
        // The answered row stays in the list with a new status, so the wait looks for the same id
        // as approved and not for its disappearance.
        QVERIFY(spinUntil(
            [&] {
                const int at = list->indexOfRow(depositRequestId);
                return at >= 0 && sameServerWord(list->rows().at(at).status, requeststatus::approved);
            },
            15000));
        QCOMPARE(manager_->fund->pendingRequestCount, pendingAtStart - 1);
        DepositFilter booked;
        booked.trackingCode = QStringLiteral("REQ-E2E");
        const DepositPage deposits = runTask(manager_->deposits->fetchDepositPage(
            FundId(manager_->fund->id), booked, firstDepositCursor(DepositSortItem::newest)));
        // One request for two members is booked as two deposits, one for each, both carrying the
        // request's tracking code.
        QCOMPARE(deposits.items.size(), 2);

        // The installment request rejected with an explanation, then the answer's text changed.
        QVERIFY(chooseRowAction(rowsOf(list), list->indexOfRow(installmentRequestId), QStringLiteral("رد")));
        auto* reject = onTop<RejectRequestDialog>(kit);
        QVERIFY(reject);
        QVERIFY(fillField(reject, QStringLiteral("توضیحات"), QStringLiteral("قسط این ماه پرداخت شده است.")));
        QVERIFY(clickShown(reject, QStringLiteral("رد")));
        QVERIFY(spinUntil(
            [&] {
                const int at = list->indexOfRow(installmentRequestId);
                return at >= 0 && sameServerWord(list->rows().at(at).status, requeststatus::rejected);
            },
            15000));
        QCOMPARE(manager_->fund->pendingRequestCount, pendingAtStart - 2);
        const FundRequestItem rejected = list->rows().at(list->indexOfRow(installmentRequestId));
        QCOMPARE(rejected.response, std::optional<QString>(QStringLiteral("قسط این ماه پرداخت شده است.")));
        // On an answered row the manager's edit entry concerns the answer, not the request's
        // content. That is why the same menu text that opened the installment form for the member
        // opens the response dialog here.
        QVERIFY(list->rightsOf(rejected).editIsResponse);
        QVERIFY(
            chooseRowAction(rowsOf(list), list->indexOfRow(installmentRequestId), QStringLiteral("ویرایش")));
        auto* edit = onTop<EditResponseDialog>(kit);
        QVERIFY(edit);
        QVERIFY(
            fillField(edit, QStringLiteral("توضیحات"), QStringLiteral("قسط این ماه قبلا پرداخت شده است.")));
        QVERIFY(clickShown(edit, QStringLiteral("ویرایش")));
        // The status is rejected both before and after this change, so only the new text can show
        // that it has arrived.
        QVERIFY(spinUntil(
            [&] {
                const int at = list->indexOfRow(installmentRequestId);
                return at >= 0 &&
                       list->rows().at(at).response ==
                           std::optional<QString>(QStringLiteral("قسط این ماه قبلا پرداخت شده است."));
            },
            15000));
        // Still two below the start: the request had left the pending ones when it was rejected,
        // and rewording the answer must not count it again.
        QCOMPARE(manager_->fund->pendingRequestCount, pendingAtStart - 2);

        // The loan request approved through the loan form, prefilled with the borrower, amount and type; the
        // count of installments typed.
        const auto loansOf = [&](qint64 memberId) {
            return runTask(manager_->loans->fetchMemberLoanPage(FundId(manager_->fund->id), memberId,
                                                                MemberLoanFilter{}, firstMemberLoanCursor()))
                .items;
        };
        QList<qint64> loansBefore;
        for (const MemberLoan& l : loansOf(self.id))
            loansBefore << l.id;
        QVERIFY(chooseRowAction(rowsOf(list), list->indexOfRow(loanRequestId),
                                QStringLiteral("تاییـد (ثبت وام)")));
        auto* loanForm = onTop<LoanFormScreen>(kit);
        QVERIFY(loanForm);
        // The form must carry the request's id, since saving it has to answer that request as well
        // as create the loan. The wait on the row's status below confirms that it did.
        QCOMPARE(loanForm->args().requestId, std::optional<qint64>(loanRequestId));
        QCOMPARE(loanForm->memberField()->selection().size(), 1);
        QCOMPARE(loanForm->memberField()->selection().first().id, self.id);
        QCOMPARE(loanForm->amountField()->amount(), std::optional<qint64>(3000000));
        QVERIFY(loanForm->emergency());
        // The account for the installments is chosen after the form opens, as in the deposit form,
        // and confirming has to wait for it.
        QVERIFY(
            spinUntil([&] { return loanForm->installmentsAccountField()->selectedId().has_value(); }, 15000));
        QVERIFY(fillField(loanForm, QStringLiteral("تعداد اقساط"), QStringLiteral("3")));
        QVERIFY(clickShown(loanForm, QStringLiteral("تاییـد")));
        QVERIFY(spinUntil(
            [&] {
                const int at = list->indexOfRow(loanRequestId);
                return at >= 0 && sameServerWord(list->rows().at(at).status, requeststatus::approved);
            },
            15000));
        QCOMPARE(manager_->fund->pendingRequestCount, pendingAtStart - 3);
        QList<qint64> granted;
        for (const MemberLoan& l : loansOf(self.id))
            if (!loansBefore.contains(l.id))
                granted << l.id;
        // Exactly one loan may be new: none would mean the approval only changed the status, two
        // that it was booked twice. The loan is then read from the server to check what was really
        // stored.
        QCOMPARE(granted.size(), 1);
        const LoanDetails grantedLoan =
            runTask(manager_->loans->fetchLoan(FundId(manager_->fund->id), granted.first()));
        QCOMPARE(grantedLoan.memberID, self.id);
        QCOMPARE(grantedLoan.amount, qint64(3000000));
        QVERIFY(sameServerWord(grantedLoan.type, loanwords::emergency));
        QCOMPARE(grantedLoan.installments.size(), 3);

        // The join request approved by adding a new member, its number and names typed.
        QVERIFY(spinUntil([&] { return list->indexOfRow(joinRequest.id) >= 0; }));
        QVERIFY(chooseRowAction(rowsOf(list), list->indexOfRow(joinRequest.id),
                                QStringLiteral("تاییـد (افزودن عضو)")));
        auto* memberForm = onTop<MemberFormScreen>(kit);
        QVERIFY(memberForm);
        // The form proposes a membership number by itself once it is fetched. Typing waits for it,
        // so that a late proposal cannot replace the 9401 typed next.
        QVERIFY(spinUntil([&] { return !memberForm->membershipNumberEdit()->text().isEmpty(); }, 15000));
        QVERIFY(fillField(memberForm, QStringLiteral("شماره عضویت"), QStringLiteral("9401")));
        QVERIFY(fillField(memberForm, QStringLiteral("نام"), QStringLiteral("نیلوفر")));
        QVERIFY(fillField(memberForm, QStringLiteral("نام خانوادگی"), QStringLiteral("تازه‌وارد")));
        QVERIFY(clickShown(memberForm, QStringLiteral("افزودن")));
        QVERIFY(spinUntil(
            [&] {
                const int at = list->indexOfRow(joinRequest.id);
                return at >= 0 && sameServerWord(list->rows().at(at).status, requeststatus::approved);
            },
            20000));
        QCOMPARE(manager_->fund->pendingRequestCount, pendingAtStart - 4);
        MemberFilter joined;
        joined.membershipNumber = 9401;
        const MemberListPage newMember = runTask(manager_->members->fetchMemberPage(
            FundId(manager_->fund->id), joined, firstMemberCursor(MemberSortItem::membershipNumber), false));
        QCOMPARE(newMember.items.size(), 1);
        // The new member must be tied to the joiner's user account. A member with only the right
        // number and name would show that the form saved, but not that the request was answered
        // for its sender.
        QCOMPARE(newMember.items.first().userID, std::optional<qint64>(joiner.userId));
        QCOMPARE(newMember.items.first().profile->firstName, QStringLiteral("نیلوفر"));

        // The member sees the answers and may no longer edit the answered rows.
        own = openList(kit, *member_);
        QVERIFY(listSettled(own));
        // Two of these were approved and one rejected; both answers must take away the right to
        // edit. The join request is left out because it belongs to the third user.
        for (qint64 id : {depositRequestId, loanRequestId, installmentRequestId}) {
            const int at = own->indexOfRow(id);
            QVERIFY(at >= 0);
            QVERIFY(!sameServerWord(own->rows().at(at).status, requeststatus::pending));
            QVERIFY(!own->rightsOf(own->rows().at(at)).edit);
        }
    }

    // What the server refuses: an answer changed after 72 hours, another's pending request changed, a
    // pending request of another cancelled by a member without request access.
    void serverRights() {
        const FundId fund(manager_->fund->id);
        QList<FundRequestItem> rows;
        std::optional<RequestCursor> cursor = firstRequestCursor(RequestSortItem::newest);
        // Follows the cursor through all pages until the server gives no next one, since the rows
        // searched for below may lie on any page. The list is not changed afterwards, so the
        // iterators found in it stay valid.
        while (cursor) {
            RequestPage page =
                runTask(FetchRequestPageUseCase(manager_->requests)(fund, RequestFilter{}, *cursor));
            rows += page.items;
            cursor = page.nextCursor;
        }
        // Needs a rejected deposit request whose answer canEditResponse no longer lets change. The
        // screen test rejects an installment request and no deposit, so this row has to come from
        // the demo data.
        const auto old = std::find_if(rows.cbegin(), rows.cend(), [](const FundRequestItem& r) {
            return sameServerWord(r.type, requesttype::deposit) &&
                   sameServerWord(r.status, requeststatus::rejected) && !canEditResponse(r);
        });
        QVERIFY(old != rows.cend());
        QCOMPARE(failureStatus(manager_->requests->respondToRequest(fund, old->id, std::nullopt,
                                                                    requeststatus::approved, old->type)),
                 422);
        const auto pending = std::find_if(rows.cbegin(), rows.cend(), [&](const FundRequestItem& r) {
            return sameServerWord(r.type, requesttype::withdrawal) &&
                   sameServerWord(r.status, requeststatus::pending) && r.createdBy == member_->userId;
        });
        QVERIFY(pending != rows.cend());
        // A withdrawal request is read with the deposit content helper, as both kinds share that
        // content. It is sent back unchanged, so the 403 can only concern who is asking: the
        // manager did not create the request.
        FundRequestItem row = *pending;
        QCOMPARE(failureStatus(manager_->requests->updateRequestContent(
                     fund, row.id, *depositRequestContentOf(row), std::nullopt, std::nullopt)),
                 403);
        // Invitations are passed over, leaving a pending request created by someone other than the
        // member. The deletion is then tried with the member's session, although the rows were
        // read with the manager's.
        const auto others = std::find_if(rows.cbegin(), rows.cend(), [&](const FundRequestItem& r) {
            return sameServerWord(r.status, requeststatus::pending) && r.createdBy != member_->userId &&
                   !isInvitation(r);
        });
        QVERIFY(others != rows.cend());
        QCOMPARE(failureStatus(member_->requests->deleteRequest(fund, others->id)), 403);
    }

    void cleanupTestCase() {
        // The clients go before the server they talk to, so none of them is left with an open
        // connection when it stops.
        manager_.reset();
        member_.reset();
        const DevServerExit exit = server_.stop();
        QVERIFY(exit.clean());
        // Patterns searched for in the server's log, with \\d+ standing for the ids of a run. They
        // show that the screens really reached these endpoints; running serverRights alone leaves
        // several of them unanswered and fails here.
        const QStringList calls = {"GET /v1/fund/\\d+/request",
                                   "GET /v1/fund/\\d+/request/statistics",
                                   "POST /v1/fund/\\d+/request",
                                   "PUT /v1/fund/\\d+/request/\\d+/content",
                                   "PUT /v1/fund/\\d+/request/\\d+/response",
                                   "PUT /v1/fund/\\d+/request/\\d+/reject",
                                   "PUT /v1/fund/\\d+/request/join/\\d+",
                                   "GET /v1/fund/\\d+/loan/\\d+/summary",
                                   "GET /v1/fund/\\d+/member/\\d+/loan",
                                   "POST /v1/fund/\\d+/loan",
                                   "POST /v1/fund/\\d+/deposit"};
        const QStringList missing = callsNotAnswered(exit.log, calls);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its generated meta-object code has to be
// included below, after the class.
PELVORA_TEST(TestRequestScreensIntegration)
#include "tst_request_screens_integration.moc"
