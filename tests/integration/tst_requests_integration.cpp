// The client's request, join request, invitation, notification and inbox use cases against the development
// server, started as a child process.
#include "api/funds/fund_use_cases.h"
#include "api/ledger/deposit_api.h"
#include "api/ledger/deposit_use_cases.h"
#include "api/requests/notification_api.h"
#include "api/requests/notification_use_cases.h"
#include "api/requests/recipient_api.h"
#include "api/requests/request_api.h"
#include "api/requests/request_use_cases.h"
#include "api/rest/api_reply.h"
#include "core/l10n/date_text.h"
#include "model/funds/fund_preference_keys.h"
#include "model/lists/date_rules.h"
#include "model/requests/request_words.h"
#include "support/servers/dev_server_fixture.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// One installation of the client, signed in as one user.
struct RequestsDevice : DevServerDevice {
    // All three API objects are built on the base device's one client and one preferences object,
    // so they share its sign-in, and a test can read from prefs what a use case stored there.
    explicit RequestsDevice(const DevServerFixture& server) : DevServerDevice(server, 10000) {
        requests = std::make_shared<RequestApi>(client, prefs);
        notifications = std::make_shared<NotificationApi>(client, prefs);
        recipients = std::make_shared<RecipientApi>(client, prefs);
    }

    // Signs in, registering the number with a name when it has no account; the user's id, 0 when refused.
    qint64 signInNamed(qint64 mobile, const QString& first = {}, const QString& last = {}) {
        // Stays empty when no first name is given, so a number that already has an account signs
        // in without sending a profile.
        std::optional<User> asUser;
        if (!first.isEmpty()) {
            asUser = User{};
            asUser->profile = UserProfile{first, last};
        }
        const std::optional<User> user = signIn(mobile, asUser);
        return user ? user->id : 0;
    }
    // Every row of the fund's request list, newest first.
    QList<FundRequestItem> allRequests(qint64 fundId, const RequestFilter& filter = {}) {
        // Follows the cursor from page to page with the same filter until a page comes back
        // without a next cursor. A test that compares sizes therefore sees the whole list and not
        // just its first page.
        QList<FundRequestItem> rows;
        std::optional<RequestCursor> cursor = firstRequestCursor(RequestSortItem::newest);
        while (cursor) {
            RequestPage page = runTask(FetchRequestPageUseCase(requests)(FundId(fundId), filter, *cursor));
            rows += page.items;
            cursor = page.nextCursor;
        }
        return rows;
    }
    // Reads the whole list again on each call, so the row shows what the server holds now. The
    // result is empty when the request is deleted or is not in the list this user is given;
    // callers that dereference it directly count on the row being there.
    std::optional<FundRequestItem> request(qint64 fundId, qint64 id) {
        for (const FundRequestItem& r : allRequests(fundId))
            if (r.id == id)
                return r;
        return std::nullopt;
    }
    // Takes no fund, because the signed-in user may not belong to one yet. The list holds the
    // requests the user sent as well as the invitations they received; the tests tell them apart
    // with isInvitation and expect an entry to leave once it is answered.
    QList<FundRequestItem> myJoinRequests() {
        QList<FundRequestItem> rows;
        std::optional<RequestCursor> cursor = firstJoinRequestCursor();
        while (cursor) {
            RequestPage page = runTask(FetchMyJoinRequestsUseCase(requests)(*cursor));
            rows += page.items;
            cursor = page.nextCursor;
        }
        return rows;
    }

    std::shared_ptr<RequestApi> requests;
    std::shared_ptr<NotificationApi> notifications;
    std::shared_ptr<RecipientApi> recipients;
};

} // namespace

// Qt Test runs the private slots in the order they are declared, and all of them work on the same
// server process, so what one test leaves behind is still there for the next. Tests therefore
// compare against counts they have just read, or sign in users of their own, instead of relying on
// fixed totals.
class TestRequestsIntegration : public QObject {
    Q_OBJECT

private:
    // Declared before the devices, which are built from it, so it is destroyed after them even
    // when cleanupTestCase did not get as far as releasing them.
    DevServerFixture server_;
    std::unique_ptr<RequestsDevice> demo_;   // the demo fund's manager
    std::unique_ptr<RequestsDevice> member_; // a plain member of the demo fund
    // Found by initTestCase through the fund's identifier; 0 until then.
    qint64 demoFundId_ = 0;
    qint64 memberId_ = 0; // the plain member's member id
    // Marked by init() before each test function and asked in cleanupTestCase whether the whole
    // set has run.
    TestFunctionsRun ran_;

    // Each call gives a separate installation on the same server with nobody signed in, so a test
    // can act as another user without disturbing the sessions of demo_ and member_.
    std::unique_ptr<RequestsDevice> device() { return std::make_unique<RequestsDevice>(server_); }

    // A pending deposit request of the plain member for themself.
    qint64 createDepositRequest(qint64 amount) {
        // The member is both the sender and the only person the deposit is for. The content
        // arguments after the deposit stay empty, since a request carries the content of its own
        // type only.
        DepositRequestContent deposit;
        deposit.amount = amount;
        deposit.paymentDate = jalaliToday().withTime(ClockTime{12, 0, 0});
        deposit.trackingCode = QStringLiteral("5544");
        return runTask(member_->requests->createRequest(
            FundId(demoFundId_), {memberId_}, requesttype::deposit, deposit, std::nullopt, nullptr));
    }

private slots:
    // A failure here keeps the test functions from running, so they can use demo_, member_ and
    // both ids without checking them.
    void initTestCase() {
        QVERIFY2(server_.start(), qPrintable(server_.errorString()));
        demo_ = device();
        QVERIFY(demo_->signInNamed(demo::kManagerMobile) > 0);
        member_ = device();
        QVERIFY(member_->signInNamed(demo::kMemberMobile) > 0);
        const auto fund =
            demo_->fundWhere([](const MyFund& f) { return f.identifier == demo::kFundIdentifier; });
        QVERIFY(fund);
        demoFundId_ = fund->id;
        // The same fund is looked up from the member's side, because the membership found there
        // belongs to the signed-in user. Its member id differs in kind from the user id that
        // signInNamed returns: money requests take the member id, notification recipients the user
        // id.
        const auto membership = member_->fundWhere([this](const MyFund& f) { return f.id == demoFundId_; });
        QVERIFY(membership);
        memberId_ = membership->member.id;
    }

    void init() { ran_.markCurrent(); }

    void cleanupTestCase() {
        // Both clients go before the server stops, so neither outlives the process it talks to.
        member_.reset();
        demo_.reset();
        const DevServerExit exit = server_.stop();
        QVERIFY(exit.finished);
        QCOMPARE(exit.exitCode, 0);
        // A run of selected test functions leaves many of the routes below uncalled, so the log is
        // checked only after a full run.
        if (!ran_.all(*this))
            return;
        // The patterns are regular expressions in which \d+ stands for an id, because the ids of
        // created rows are not known beforehand. A route added to this list needs a test above
        // that gets an answer from it.
        const QStringList calls = {"GET /v1/fund/\\d+/request",
                                   "GET /v1/fund/\\d+/request/statistics",
                                   "POST /v1/fund/\\d+/request",
                                   "PUT /v1/fund/\\d+/request/\\d+/content",
                                   "PUT /v1/fund/\\d+/request/\\d+/response",
                                   "PUT /v1/fund/\\d+/request/\\d+/reject",
                                   "DELETE /v1/fund/\\d+/request/\\d+",
                                   "POST /v1/fund/request/join",
                                   "GET /v1/fund/request/join",
                                   "POST /v1/fund/\\d+/request/join",
                                   "PUT /v1/fund/\\d+/request/join/\\d+",
                                   "PUT /v1/fund/\\d+/request/join",
                                   "GET /v1/fund/\\d+/notification",
                                   "GET /v1/fund/\\d+/notification/statistics",
                                   "GET /v1/fund/\\d+/notification/\\d+",
                                   "GET /v1/fund/\\d+/notification/\\d+/content",
                                   "POST /v1/fund/\\d+/notification",
                                   "PUT /v1/fund/\\d+/notification/\\d+",
                                   "DELETE /v1/fund/\\d+/notification/\\d+",
                                   "GET /v1/fund/\\d+/notification/\\d+/recipient",
                                   "GET /v1/fund/\\d+/notification/\\d+/recipient/\\d+",
                                   "POST /v1/fund/\\d+/notification/\\d+/recipient",
                                   "DELETE /v1/fund/\\d+/notification/\\d+/recipient/\\d+",
                                   "DELETE /v1/fund/\\d+/recipient/notification/\\d+",
                                   "GET /v1/recipient/notification",
                                   "GET /v1/recipient/notification/\\d+",
                                   "DELETE /v1/recipient/notification/\\d+",
                                   "GET /v1/recipient/notification/unread"};
        const QStringList missing = callsNotAnswered(exit.log, calls);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }

    // The seeded list: every type in every status, with statistics that agree with the list.
    void seededRequestsAndStatistics() {
        const QList<FundRequestItem> rows = demo_->allRequests(demoFundId_);
        // Every pair of type and status is looked for separately, and the message names the
        // missing one as type/status. Later lines lean on this: once the loop has passed, a search
        // for a row of some type is bound to find one.
        for (const QString& type : requesttype::all())
            for (const QString& status : requeststatus::all())
                QVERIFY2(std::any_of(
                             rows.cbegin(), rows.cend(),
                             [&](const FundRequestItem& r) { return r.type == type && r.status == status; }),
                         qPrintable(type + QLatin1Char('/') + status));
        for (const FundRequestItem& r : rows)
            if (r.type == requesttype::join)
                QVERIFY(r.createdFor); // always sent on join rows

        const RequestFilter pending{.status = QStringList{requeststatus::pending}};
        const RequestStatistics all =
            runTask(GetRequestStatisticsUseCase(demo_->requests)(FundId(demoFundId_), {}));
        // The unfiltered statistics must match the rows gathered over all pages, so a row lost or
        // repeated between two pages would show here too.
        QCOMPARE(all.count, rows.size());
        const QList<FundRequestItem> pendingRows = demo_->allRequests(demoFundId_, pending);
        // Compared as an optional, so a missing pending count fails the test instead of passing
        // for 0.
        QCOMPARE(all.pendingCount, std::optional<qint64>(pendingRows.size()));
        // The equal sizes alone would not show that the filter picked the right rows, so each
        // status is checked as well.
        for (const FundRequestItem& r : pendingRows)
            QCOMPARE(r.status, requeststatus::pending);

        // The typed contents read from the rows.
        FundRequestItem deposit = *std::find_if(rows.cbegin(), rows.cend(), [](const FundRequestItem& r) {
            return r.type == requesttype::deposit;
        });
        // The result of find_if was dereferenced without comparing it with cend(), because the
        // loop over types and statuses has already returned from the test if no deposit row
        // exists.
        QCOMPARE(depositRequestContentOf(deposit)->members.size(), 2);
        // The text names one member and counts the others: with 2 members, 2 - 1 = 1 is left for
        // the ending.
        QVERIFY(
            requestMembersText(deposit.depositContent->members).endsWith(QStringLiteral(" و 1 عضو دیگر")));
        FundRequestItem loan = *std::find_if(
            rows.cbegin(), rows.cend(), [](const FundRequestItem& r) { return r.type == requesttype::loan; });
        QCOMPARE(loanRequestContentOf(loan)->member.id, memberId_);

        // A plain member sees only their own requests.
        const QList<FundRequestItem> own = member_->allRequests(demoFundId_);
        // Both checks are needed: an empty list would also be shorter than the manager's, and a
        // full one would also not be empty.
        QVERIFY(!own.isEmpty());
        QVERIFY(own.size() < rows.size());
    }

    // A member's request is sent, changed, rejected, answered again and deleted.
    void moneyRequestLifecycle() {
        // The member sends the request, but each step below is read back through the manager's
        // device, which shows what the server stored and not what the sender's client remembers.
        const qint64 id = createDepositRequest(3000000);
        QVERIFY(id > 0);
        FundRequestItem row = *demo_->request(demoFundId_, id);
        QCOMPARE(row.status, requeststatus::pending);
        QCOMPARE(depositRequestContentOf(row)->members.first().id, memberId_);

        // The change starts from a copy of the stored content, so only the amount differs and the
        // members, date and tracking code are sent back as they were.
        DepositRequestContent changed = *row.depositContent;
        changed.amount = 4000000;
        runTask(member_->requests->updateRequestContent(FundId(demoFundId_), id, changed, std::nullopt,
                                                        std::nullopt));
        row = *demo_->request(demoFundId_, id);
        QCOMPARE(depositRequestContentOf(row)->amount, 4000000);

        runTask(demo_->requests->rejectRequest(FundId(demoFundId_), id, QStringLiteral("رسید خوانا نیست."),
                                               row.type));
        row = *demo_->request(demoFundId_, id);
        QCOMPARE(row.status, requeststatus::rejected);
        QCOMPARE(row.response, std::optional<QString>(QStringLiteral("رسید خوانا نیست.")));
        // A rejection is not final: the row has to allow a new answer, which the next step then
        // gives.
        QVERIFY(canEditResponse(row));
        QVERIFY(row.responder);

        // The answer changed to an approval carries no text.
        runTask(demo_->requests->respondToRequest(FundId(demoFundId_), id, std::nullopt,
                                                  requeststatus::approved, row.type));
        row = *demo_->request(demoFundId_, id);
        QCOMPARE(row.status, requeststatus::approved);
        // The rejection text must be gone. If it stayed, the approved request would still show the
        // reason for its earlier refusal.
        QVERIFY(!row.response);

        // An installment request: the reply names the installment it pays, which its content keeps.
        auto installment = std::make_shared<InstallmentRequestContent>();
        // The loan is named by a fixed id, so the server's seeded data has to contain loan 1. The
        // installmentID is left unset on purpose, because the server chooses the installment.
        installment->loanID = 1;
        installment->amount = 1500000;
        installment->paymentDate = jalaliToday().withTime(ClockTime{12, 0, 0});
        // The content goes in as a shared pointer, and createRequest writes the installment id
        // from the reply into that same object. This is why the next line can check it here
        // without fetching anything.
        const qint64 installmentRequest = runTask(
            member_->requests->createRequest(FundId(demoFundId_), {memberId_}, requesttype::installment,
                                             std::nullopt, std::nullopt, installment));
        QVERIFY(installment->installmentID);
        FundRequestItem installmentRow = *demo_->request(demoFundId_, installmentRequest);
        QCOMPARE(installmentRequestContentOf(installmentRow)->amount, 1500000);
        // The row read back by the manager must name the same installment as the reply did, so the
        // choice was stored with the request and not only reported.
        QCOMPARE(installmentRequestContentOf(installmentRow)->installmentID, installment->installmentID);

        // Deleted by its creator; deleting it again counts as done, a plain member cannot reject.
        QCOMPARE(failureStatus(member_->requests->rejectRequest(FundId(demoFundId_), installmentRequest,
                                                                std::nullopt, requesttype::installment)),
                 403);
        runTask(DeleteRequestUseCase(member_->requests)(FundId(demoFundId_), installmentRequest));
        QVERIFY(!demo_->request(demoFundId_, installmentRequest));
        // The use case takes the server's 404 for an already deleted request as success. The
        // direct API call below shows that the server does answer 404, so it is the use case that
        // absorbs it.
        runTask(DeleteRequestUseCase(member_->requests)(FundId(demoFundId_), installmentRequest));
        QCOMPARE(failureStatus(member_->requests->deleteRequest(FundId(demoFundId_), installmentRequest)),
                 404);
    }

    // A deposit saved for a pending deposit request approves the request.
    void depositRequestApprovedThroughTheDepositSave() {
        // Makes its own pending request, because the one from the lifecycle test is already
        // approved.
        const qint64 id = createDepositRequest(2500000);
        Deposit deposit;
        deposit.fundAccountID = 1;
        deposit.amount = 2500000;
        deposit.paymentDate = chosenDateToSave(jalaliToday());
        const SaveDepositUseCase save(std::make_shared<DepositApi>(demo_->client, demo_->prefs));
        // Only the save is inside the try block, as it is the one call here that needs the deposit
        // routes.
        try {
            const qint64 saved = runTask(save(FundId(demoFundId_), deposit, {memberId_}, id));
            QVERIFY(saved > 0);
        } catch (const ApiException& e) {
            // A 404 skips the test, and any other status is thrown on and fails it. The list of
            // routes in cleanupTestCase has no deposit route, so a skip here does not make that
            // check fail.
            if (e.statusCode == 404)
                QSKIP("the deposit routes are not in this development server yet");
            throw;
        }
        // No answer was sent for the request itself. Its approval comes from the request id given
        // to the save as the last argument.
        const FundRequestItem row = *demo_->request(demoFundId_, id);
        QCOMPARE(row.status, requeststatus::approved);
        QVERIFY(row.respondedAt);
    }

    // A user asks to join by the fund's identifier; the manager accepts them as a new member.
    void joinRequestAcceptedIntoANewMember() {
        auto joiner = device();
        const qint64 userId =
            joiner->signInNamed(989350000101, QStringLiteral("نرگس"), QStringLiteral("کاظمی"));
        QVERIFY(userId > 0);
        // The fund is named by its identifier and not by its id, since someone outside the fund
        // has no membership to read the id from.
        const FundRequest asked = runTask(RequestToJoinFundUseCase(joiner->requests)(demo::kFundIdentifier));
        QCOMPARE(asked.type, requesttype::join);
        // Requests to join and invitations share the join type, so the type alone does not tell
        // which side began it.
        QVERIFY(!isInvitation(asked));
        QCOMPARE(failureStatus(RequestToJoinFundUseCase(joiner->requests)(demo::kFundIdentifier)),
                 422); // once

        const QList<FundRequestItem> mine = joiner->myJoinRequests();
        QCOMPARE(mine.size(), 1);
        QCOMPARE(mine.first().fund->id, demoFundId_);

        const FundRequestItem row = *demo_->request(demoFundId_, asked.id);
        // The manager's row names the user who asked, which ties the request to the account that
        // has just been registered.
        QCOMPARE(row.createdForUser->id, userId);
        // The new member is described by fund, number and date only. No user is set on it; the
        // link to the joiner comes from the request id passed with the approval.
        MemberArgs args;
        args.fundID = demoFundId_;
        args.membershipNumber = 50;
        args.membershipDate = jalaliToday();
        const Member member = makeMember(args);
        MemberProfile profile;
        profile.firstName = QStringLiteral("نرگس");
        profile.lastName = QStringLiteral("کاظمی");
        const FundRequest answer = runTask(
            ApproveJoinRequestUseCase(demo_->requests)(FundId(demoFundId_), member, asked.id, profile));
        QCOMPARE(answer.status, requeststatus::approved);
        QVERIFY(answer.respondedAt);
        // Approving also stores the next free membership number in the manager's preferences:
        // member 50 was just added, so 50 + 1 = 51.
        QCOMPARE(demo_->prefs->getInt(prefkey::nextMembershipNumber(demoFundId_)), std::optional<qint64>(51));

        // Asked from the joiner's own device, so it shows that the accepted user can now see the
        // fund, with the number the manager chose.
        const auto joined = joiner->fundWhere([this](const MyFund& f) { return f.id == demoFundId_; });
        QVERIFY(joined);
        QCOMPARE(joined->member.membershipNumber, 50);
        QVERIFY(joiner->myJoinRequests().isEmpty()); // answered: no longer waiting
    }

    // A join request rejected, and one cancelled by its sender.
    void joinRequestRejectedOrCancelled() {
        auto refused = device();
        QVERIFY(refused->signInNamed(989350000102, QStringLiteral("بهرام"), QStringLiteral("نیکو")) > 0);
        const FundRequest asked = runTask(RequestToJoinFundUseCase(refused->requests)(demo::kFundIdentifier));
        runTask(RejectJoinRequestUseCase(demo_->requests)(FundId(demoFundId_), asked.id));
        QVERIFY(refused->myJoinRequests().isEmpty()); // answered: no longer waiting
        // Leaving the waiting list is not enough, since an accepted request leaves it too. The
        // missing membership is what shows this one was refused.
        QVERIFY(!refused->fundWhere([this](const MyFund& f) { return f.id == demoFundId_; }));

        auto cancelling = device();
        QVERIFY(cancelling->signInNamed(989350000103, QStringLiteral("شیما"), QStringLiteral("راد")) > 0);
        const FundRequest pending =
            runTask(RequestToJoinFundUseCase(cancelling->requests)(demo::kFundIdentifier));
        // Cancelling uses the same use case as deleting a money request. The sender is not a
        // member of the fund, yet may delete their own request in it.
        runTask(DeleteRequestUseCase(cancelling->requests)(FundId(demoFundId_), pending.id));
        QVERIFY(cancelling->myJoinRequests().isEmpty());
    }

    // The demo user accepts the seeded invitation of a second fund; an invited user declines another.
    void invitationsAcceptedAndDeclined() {
        const QList<FundRequestItem> mine = demo_->myJoinRequests();
        // The list may hold the user's own requests and answered rows too, so both the direction
        // and the status are checked.
        const auto invitation = std::find_if(mine.cbegin(), mine.cend(), [](const FundRequestItem& r) {
            return isInvitation(r) && r.status == requeststatus::pending;
        });
        QVERIFY(invitation != mine.cend());
        QCOMPARE(invitation->fund->name, demo::kSecondFundName);
        const qint64 secondFund = invitation->fundID;
        // An invitation is accepted by its fund and not by a request id, so the fund id taken from
        // the row is all that is passed on.
        const Member member = runTask(AcceptInvitationUseCase(demo_->requests)(FundId(secondFund)));
        QCOMPARE(member.fundID, secondFund);
        QVERIFY(demo_->fundWhere([&](const MyFund& f) { return f.id == secondFund; }));

        // The manager invites a fresh user to the member that no user holds.
        auto invited = device();
        QVERIFY(invited->signInNamed(989350000104, QStringLiteral("کامران"), QStringLiteral("فرهادی")) > 0);
        // Counted before any invitation is tried, so the comparison after the loop covers the
        // refused attempts as well.
        const QList<FundRequestItem> before = demo_->allRequests(demoFundId_);
        QCOMPARE(failureStatus(CreateJoinInvitationUseCase(demo_->requests)(FundId(demoFundId_), memberId_,
                                                                            989350000104)),
                 422); // that member has a user
        // The member without a user is found by trying the fund's small member ids: only it is accepted.
        std::optional<qint64> freeMember;
        // Stops at the first id the server accepts, so only one invitation is sent. If ids 1 to 4
        // were refused and 5 accepted, freeMember would be 5 and 6 would not be tried.
        for (qint64 candidate = 1; candidate < 40 && !freeMember; ++candidate) {
            // This member was already refused above because a user holds it.
            if (candidate == memberId_)
                continue;
            try {
                const FundRequest sent = runTask(CreateJoinInvitationUseCase(demo_->requests)(
                    FundId(demoFundId_), candidate, 989350000104));
                QCOMPARE(sent.type, requesttype::join);
                QCOMPARE(sent.status, requeststatus::pending);
                QVERIFY(isInvitation(sent));
                freeMember = candidate;
            } catch (const ApiException& e) {
                // Only these two refusals let the search go on; any other status means a real
                // failure and ends the test.
                QVERIFY(e.statusCode == 422 || e.statusCode == 404);
            }
        }
        QVERIFY(freeMember);
        // Exactly one row more: the refused attempts, including the one for memberId_, must not
        // leave requests behind.
        QCOMPARE(demo_->allRequests(demoFundId_).size(), before.size() + 1);
        const QList<FundRequestItem> offered = invited->myJoinRequests();
        QCOMPARE(offered.size(), 1);
        QVERIFY(isInvitation(offered.first()));
        // Declining, like accepting, names only the fund; the server finds the invitation from the
        // signed-in user.
        runTask(DeclineInvitationUseCase(invited->requests)(FundId(demoFundId_)));
        QVERIFY(invited->myJoinRequests().isEmpty()); // answered: no longer offered
        runTask(DeclineInvitationUseCase(invited->requests)(FundId(demoFundId_))); // gone: counts as done
        QVERIFY(!invited->fundWhere([this](const MyFund& f) { return f.id == demoFundId_; }));
    }

    // The manager sends, edits and deletes notifications; the member reads one and the counts go down.
    void notificationsSentAndRead() {
        auto forAll = makeFundNotification(QStringLiteral("جلسه فوق‌العاده"), 0,
                                           notificationpriority::high, QStringLiteral("جلسه"));
        // An empty recipient list addresses the whole fund. The new id is written into the shared
        // forAll object, which was made with id 0 and is used by the later calls.
        runTask(demo_->notifications->createNotification(FundId(demoFundId_), forAll, {}));
        QVERIFY(forAll->id > 0);
        // Recipients are users and not members, so the user id is read from the membership;
        // memberId_ would be the wrong kind of id here.
        const qint64 memberUser =
            *member_->fundWhere([this](const MyFund& f) { return f.id == demoFundId_; })->member.userID;
        auto forOne = makeFundNotification(QStringLiteral("برای شما"), 0, notificationpriority::normal,
                                           QStringLiteral("یادآوری"));
        runTask(demo_->notifications->createNotification(FundId(demoFundId_), forOne, {memberUser}));

        forAll->title = QStringLiteral("جلسه عمومی");
        runTask(demo_->notifications->updateNotification(FundId(demoFundId_), *forAll));
        const NotificationDetails details =
            runTask(demo_->notifications->fetchNotification(FundId(demoFundId_), forAll->id));
        QCOMPARE(details.title, QStringLiteral("جلسه عمومی"));
        // The creator is set by the first save and the updater by the change of title, so both are
        // present only after the update.
        QVERIFY(details.creator && details.updater);

        const NotificationPage page = runTask(FetchNotificationPageUseCase(member_->notifications)(
            FundId(demoFundId_), NotificationFilter{},
            firstNotificationCursor(NotificationSortItem::newest)));
        QVERIFY(page.items.size() >= 2);
        // forOne was created last and comes first, although forAll was updated after it: a later
        // edit does not move a notification to the top.
        QCOMPARE(page.items.first()->id, forOne->id);

        // Taken before the content is fetched, because that fetch is what marks the notification
        // as read.
        const qint64 unread =
            runTask(GetNotificationStatisticsUseCase(member_->notifications)(FundId(demoFundId_)))
                .unreadCount;
        const NotificationContent content =
            runTask(member_->notifications->fetchNotificationContent(FundId(demoFundId_), forOne->id));
        QVERIFY(!content.stale);
        QVERIFY(content.recipient && content.recipient->readAt);
        QCOMPARE(runTask(GetNotificationStatisticsUseCase(member_->notifications)(FundId(demoFundId_)))
                     .unreadCount,
                 unread - 1);
        // A second fetch must not lower the count again: starting from 3 unread, the first gives 2
        // and the second leaves it at 2.
        runTask(member_->notifications->fetchNotificationContent(FundId(demoFundId_),
                                                                 forOne->id)); // read once only
        QCOMPARE(runTask(GetNotificationStatisticsUseCase(member_->notifications)(FundId(demoFundId_)))
                     .unreadCount,
                 unread - 1);

        // Recipients of the one for the member: one more added, then removed for that recipient.
        const QList<RecipientRow> onlyOne =
            runTask(demo_->recipients->fetchNotificationRecipients(FundId(demoFundId_), forOne->id));
        QCOMPARE(onlyOne.size(), 1);
        // The manager sees the reading time that the member's content fetch left on the server.
        QVERIFY(onlyOne.first().readAt);
        const qint64 demoUser =
            *demo_->fundWhere([this](const MyFund& f) { return f.id == demoFundId_; })->member.userID;
        runTask(demo_->recipients->addNotificationRecipients(FundId(demoFundId_), forOne->id, {demoUser}));
        const QList<RecipientRow> two =
            runTask(demo_->recipients->fetchNotificationRecipients(FundId(demoFundId_), forOne->id));
        QCOMPARE(two.size(), 2);
        const RecipientNotification delivery =
            runTask(demo_->recipients->fetchNotificationRecipient(FundId(demoFundId_), forOne->id, demoUser));
        QCOMPARE(delivery.notification->id, forOne->id);
        runTask(demo_->recipients->deleteNotificationRecipient(FundId(demoFundId_), forOne->id, demoUser));
        // Removing a recipient marks the delivery instead of erasing it, so it can still be
        // fetched and carries the time of its deletion.
        QVERIFY(
            runTask(demo_->recipients->fetchNotificationRecipient(FundId(demoFundId_), forOne->id, demoUser))
                .deletedAt);

        // Deleted for the member alone, then for everyone.
        runTask(DeleteReceivedNotificationUseCase(member_->recipients)(forAll->id, FundId(demoFundId_)));
        const NotificationPage after = runTask(FetchNotificationPageUseCase(member_->notifications)(
            FundId(demoFundId_), NotificationFilter{},
            firstNotificationCursor(NotificationSortItem::newest)));
        // The member's own removal hides it from their list only. The notification itself still
        // exists, which is why the manager can delete it next.
        QVERIFY(std::none_of(after.items.cbegin(), after.items.cend(),
                             [&](const auto& n) { return n->id == forAll->id; }));
        runTask(DeleteNotificationUseCase(demo_->notifications)(FundId(demoFundId_), forAll->id));
        // Once deleted for everyone, it is gone even for the manager who created it, unlike a
        // delivery removed for one recipient.
        QCOMPARE(failureStatus(demo_->notifications->fetchNotification(FundId(demoFundId_), forAll->id)),
                 404);
        QCOMPARE(failureStatus(member_->notifications->createNotification(FundId(demoFundId_), forOne, {})),
                 403);
    }

    // The member's inbox: reading an unread item lowers the counter once, here and on the server.
    void inboxAndUnreadCount() {
        // The spy is set up before the first refresh, so the signal of that refresh is counted as
        // well.
        QSignalSpy changes(member_->recipients.get(), &RecipientApi::unreadCountChanged);
        // The refresh fetches the count from the server and keeps it on the device;
        // readUnreadSystemNotificationCount then returns the kept value without a call, which is
        // why it needs no runTask.
        runTask(member_->recipients->refreshUnreadSystemNotificationCount());
        const qint64 count = member_->recipients->readUnreadSystemNotificationCount();
        QVERIFY(count > 0);
        QCOMPARE(changes.size(), 1);

        const InboxPage page = runTask(FetchInboxPageUseCase(member_->recipients)(firstInboxCursor()));
        const auto unread =
            std::find_if(page.items.cbegin(), page.items.cend(), [](const auto& i) { return !i->readAt; });
        QVERIFY(unread != page.items.cend());
        const qint64 id = (*unread)->notificationID;
        // The second argument tells the API that the item was unread in the list. With true the
        // kept counter goes down by one at once, with no refresh in between.
        const RecipientNotification opened = runTask(member_->recipients->fetchInboxNotification(id, true));
        QVERIFY(opened.readAt);
        QCOMPARE(member_->recipients->readUnreadSystemNotificationCount(), count - 1);
        runTask(member_->recipients->fetchInboxNotification(id, false)); // now read: no change
        QCOMPARE(member_->recipients->readUnreadSystemNotificationCount(), count - 1);
        runTask(member_->recipients->refreshUnreadSystemNotificationCount());
        QCOMPARE(member_->recipients->readUnreadSystemNotificationCount(), count - 1); // the server agrees
        // The first refresh and the opening account for two signals, and one more follows although
        // the value stays at count - 1. With count at 4 the values read are 4, 3, 3 and 3, so a
        // listener must not take each signal for a new value.
        QCOMPARE(changes.size(), 3);

        // No fund is passed, unlike the deletion of a fund's notification in the test before,
        // because this item is addressed through the inbox.
        runTask(DeleteReceivedNotificationUseCase(member_->recipients)(id));
        const InboxPage after = runTask(FetchInboxPageUseCase(member_->recipients)(firstInboxCursor()));
        // One item fewer on the first page holds as long as the inbox fits on it; with a longer
        // inbox the next item would move up and fill the place.
        QCOMPARE(after.items.size(), page.items.size() - 1);
        QCOMPARE(failureStatus(member_->recipients->fetchInboxNotification(id, false)), 404);
    }
};

// The class has Q_OBJECT inside a .cpp file, so its generated moc code must be included after the
// class, at the end here.
PELVORA_GUILESS_TEST(TestRequestsIntegration)
#include "tst_requests_integration.moc"
