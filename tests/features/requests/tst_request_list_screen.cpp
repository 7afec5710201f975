// The request list over the shared fake repository: the views, the pending counter kept with the server's
// fresh statistics only, answers and deletes applied in place (a 404 delete counts as done), the request
// forms' saves, and each awaited action with the screen gone while it waits.
#include "core/base/di_container.h"
#include "core/l10n/money.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/lists/list_action_dialog.h"
#include "features/loans/pickers/loan_picker_field.h"
#include "features/members/picker/member_select_field.h"
#include "features/requests/forms/request_form_screens.h"
#include "features/requests/list/fund_request_list_screen.h"
#include "features/requests/request_texts.h"
#include "features/requests/respond/request_answers.h"
#include "features/requests/respond/response_dialogs.h"
#include "model/requests/request_words.h"
#include "support/fakes/fake_request_repository.h"
#include "support/fakes/recording_crash_reporter.h"
#include "support/harness/find_widgets.h"
#include "support/harness/fund_access.h"
#include "support/harness/kit_window.h"
#include "support/harness/screen_lifetime.h"
#include "support/harness/spin_until.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/forms/number_fields.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

namespace rtx = request_texts;

// Drives the list screen, its dialogs and its forms by filling fields and clicking buttons, then
// checks the rows, the shown count, the fund's pending counter and the calls the repository
// recorded. The window, repository, settings and fund are rebuilt for each test, and open() hands
// that same repository and fund to a new screen, so a test can prepare a reply beforehand and read
// the effect afterwards. Loading and writing are asynchronous: a test waits for loaded() before it
// acts on rows, then spins again for the outcome of a click.
constexpr qint64 kUser = 5;

// The default creator 9 differs from kUser, so a row belongs to somebody else unless the caller
// passes kUser. Only a deposit row gets content; with another type depositContent stays unset.
FundRequestItem pendingRow(qint64 id, const QString& type = requesttype::deposit, qint64 by = 9) {
    FundRequestItem row;
    row.id = id;
    row.type = type;
    row.status = requeststatus::pending;
    row.createdBy = by;
    row.createdAt = JalaliDate(1403, 2, 1, ClockTime{9, 0, 0});
    row.creator = UserName{QStringLiteral("رضا"), QStringLiteral("نوری")};
    if (type == requesttype::deposit) {
        DepositRequestContent content;
        content.members = {{11, 3, QStringLiteral("علی"), QStringLiteral("کریمی")}};
        content.amount = 500000;
        row.depositContent = content;
    }
    return row;
}

// Fields not set here keep their FundPermissions defaults. views() relies on the contrast: this
// access gives the manager title, a default FundPermissions the title of the member's own list.
FundPermissions managerAccess() {
    FundPermissions p;
    p.requests = AccessLevel::readWrite;
    p.members = AccessLevel::readWrite;
    p.deposits = AccessLevel::readWrite;
    return makeFundPermissions(false, p);
}

// Names the call held open while the screen ends. The statistics call is held before the screen
// opens, the other three after it has loaded, through the repository's shared `writing` hook.
enum class RequestListWaiting { statistics, reject, remove, formSave };

} // namespace

// Lets QFETCH read the enum from a data column. It stands outside the anonymous namespace because
// the macro specializes a template of the global namespace.
Q_DECLARE_METATYPE(RequestListWaiting)

class RequestListScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit_;
    std::shared_ptr<FakeRequestRepository> requests_;
    std::shared_ptr<SettingsStore> settings_;
    // The screen gets this same object, so a counter change it makes can be read here directly.
    std::shared_ptr<MyFund> fund_;

    // The list is positional, so its order has to follow RequestListUseCases. All the request
    // cases share requests_, which is how an error or hold set on the fake reaches every one of
    // them.
    RequestListUseCases useCases() {
        return {FetchRequestPageUseCase(requests_),     GetRequestStatisticsUseCase(requests_),
                GetRequestSortUseCase(requests_),       SetRequestSortUseCase(requests_, settings_),
                GetCurrencyUseCase(settings_),          DeleteRequestUseCase(requests_),
                ApproveJoinRequestUseCase(requests_),   RejectJoinRequestUseCase(requests_),
                CreateJoinInvitationUseCase(requests_), RejectRequestUseCase(requests_),
                RespondToRequestUseCase(requests_)};
    }
    // Returns without waiting for the data, because lifetime() needs the screen while its
    // statistics call is still held. Other tests must spin on loaded() before they touch rows or
    // counts.
    FundRequestListScreen* open(FundPermissions permissions = managerAccess()) {
        SectionPageRequest request;
        request.section = DrawerMenuItem::requests;
        request.claim = TokenFundClaim{kFundId, QString(), 1, permissions};
        request.fund = fund_;
        request.userId = kUser;
        auto* screen = new FundRequestListScreen(useCases(), request);
        kit_->navigator->pushRoute(screen);
        KitWindow::settle();
        return screen;
    }
    // The model is tested for null before it is used, so this may be polled right after open().
    // Rows and statistics must both have arrived.
    static bool loaded(FundRequestListScreen* screen) {
        return screen->model() && !screen->model()->loading() && screen->statistics()->statistics();
    }
    // Dereferences the statistics, so call it only once loaded() has been true.
    static qint64 shownCount(FundRequestListScreen* screen) {
        return screen->statistics()->statistics()->count;
    }
    // Waits because a dialog opens some time after the action starts. It gives null when no Dialog
    // reaches the top in time, and each caller checks that itself: QVERIFY returns without a value
    // and cannot be used in a function that returns one.
    template <typename Dialog> Dialog* topDialog() {
        return spinUntil([&] { return qobject_cast<Dialog*>(kit_->topContent()) != nullptr; })
                   ? qobject_cast<Dialog*>(kit_->topContent())
                   : nullptr;
    }

private slots:
    // Qt Test calls this before every test function and again before every data row, so no row
    // sees the counter or the recorded calls of an earlier one.
    void init() {
        kit_ = std::make_unique<KitWindow>();
        requests_ = std::make_shared<FakeRequestRepository>();
        settings_ = std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
        fund_ = std::make_shared<MyFund>();
        // Deliberately not 3, the number of seeded rows: a counter moved by one ends at 6 or 8,
        // and one overwritten from statistics ends at 3, so the two cannot be confused.
        fund_->pendingRequestCount = 7;
        // The request forms take their services from the container.
        DiContainer::instance().registerSingleton<RequestRepository>(
            [requests = requests_](DiContainer&) { return requests; });
        // Both factories capture their shared pointer by value, so they hold their own reference
        // even after cleanup() drops requests_.
        DiContainer::instance().registerSingleton<GetCurrencyUseCase>(
            [settings = settings_](DiContainer&) { return std::make_shared<GetCurrencyUseCase>(settings); });
        // Row 10 is the only one the signed-in user created. All three are pending, so a
        // pending-only filter keeps the full count of 3.
        requests_->requests = {pendingRow(30), pendingRow(20), pendingRow(10, requesttype::deposit, kUser)};
    }
    // The window goes first, while the repository member is still set. Left to the members' own
    // destruction the order would be reversed, since kit_ is declared first and would be destroyed
    // last.
    void cleanup() {
        kit_.reset();
        requests_.reset();
    }

    void views() {
        FundRequestListScreen* manager = open();
        QVERIFY(spinUntil([&] { return loaded(manager); }));
        QVERIFY(hasLabel(manager, rtx::managerTitle));
        QVERIFY(manager->model()->rowContent(0).hasActions);
        // Default permissions, with nothing granted, stand for an ordinary member.
        FundPermissions none;
        FundRequestListScreen* own = open(none);
        QVERIFY(spinUntil([&] { return loaded(own); }));
        QVERIFY(hasLabel(own, rtx::ownTitle));
        // Every member may file a request.
        QVERIFY(own->list()->findChild<QWidget*>(QStringLiteral("newRequestButton")));
    }

    // A fresh reply with pendingCount sets the counter; one without it, or a cached one, leaves it.
    void counterFollowsFreshStatistics_data() {
        QTest::addColumn<int>("reply"); // 0: pendingCount 3; 1: no pendingCount; 2: cached
        QTest::addColumn<qint64>("counter");
        QTest::newRow("fresh with pendingCount") << 0 << qint64(3);
        QTest::newRow("fresh without") << 1 << qint64(7);
        QTest::newRow("cached") << 2 << qint64(7);
    }
    void counterFollowsFreshStatistics() {
        QFETCH(int, reply);
        QFETCH(qint64, counter);
        int changes = 0;
        // Connected before open(), as the screen starts loading there and an early change would
        // otherwise be missed.
        connect(fund_.get(), &Fund::changed, this, [&changes] { ++changes; });
        if (reply == 0)
            requests_->pendingCount = 3;
        // The failure carries cached statistics. Their count of 2 differs from the three seeded
        // rows, so the shown count reveals whether the cached reply was really the one displayed.
        if (reply == 2) {
            ApiException stale(0, QStringLiteral("اتصال برقرار نشد."));
            stale.cached = RequestStatistics{2, 3};
            requests_->fetchStatistics.error = stale;
        }
        FundRequestListScreen* screen = open();
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        QCOMPARE(fund_->pendingRequestCount, counter);
        // The cached count does reach the screen even though the cached reply must not touch the
        // counter.
        QCOMPARE(shownCount(screen), reply == 2 ? qint64(2) : qint64(3));
        // Checks that a signal came at all, not how many. The two rows that keep 7 must not emit
        // any.
        QCOMPARE(changes > 0, reply == 0);
    }

    // Filters on pending requests first, so that a rejected row no longer matches and has to leave
    // the list instead of staying with a new status.
    void rejectionInPlace() {
        RequestFilter pendingOnly;
        pendingOnly.status = QStringList{requeststatus::pending};
        FundRequestListScreen* screen = open();
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        screen->applySearch(pendingOnly);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // The action is started, not waited for: it opens a dialog that the lines below still have
        // to answer.
        runGuarded(screen, screen->runEntry(20, RequestMenuEntry::reject), QStringLiteral("test"));
        auto* dialog = topDialog<RejectRequestDialog>();
        QVERIFY(dialog);
        // An explanation of blanks only must be sent as no response at all, which the nullopt
        // check below confirms.
        dialog->descriptionEdit()->setPlainText(QStringLiteral("  "));
        QTest::mouseClick(dialog->rejectButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return screen->indexOfRow(20) < 0; }));
        QCOMPARE(requests_->answered.size(), 1);
        QCOMPARE(requests_->answered[0].response, std::nullopt);
        // Both numbers drop by one from their own start: the shown count from 3 to 2, the fund's
        // counter from 7 to 6.
        QCOMPARE(shownCount(screen), qint64(2));
        QCOMPARE(fund_->pendingRequestCount, qint64(6));
    }

    // "ویرایش" follows the chosen status and explanation; the explanation shows only for "رد شده".
    void editResponseDialog() {
        // Starts from an already approved request, so approved is the unchanged choice and
        // rejected the only change tried here.
        FundRequestItem row = pendingRow(20);
        row.status = requeststatus::approved;
        row.respondedBy = kUser;
        auto* dialog = new EditResponseDialog(RespondToRequestUseCase(requests_), FundId(kFundId), row);
        // Puts a plain page underneath, so the dialog is not the navigator's only route.
        kit_->navigator->pushRoute(new QWidget);
        kit_->navigator->pushRoute(dialog, {RouteKind::dialog, true, true, {}});
        KitWindow::settle();
        QVERIFY(!dialog->editButton()->isEnabled());
        QVERIFY(dialog->descriptionField()->isHidden());
        dialog->setChosenStatus(requeststatus::rejected);
        QVERIFY(dialog->editButton()->isEnabled());
        QVERIFY(!dialog->descriptionField()->isHidden());
        dialog->descriptionEdit()->setPlainText(QStringLiteral(" دیر رسید "));
        // Going back to the stored status disables the button again, although the hidden
        // explanation now holds text.
        dialog->setChosenStatus(requeststatus::approved);
        QVERIFY(!dialog->editButton()->isEnabled());
        // The text is not typed again, so the answer checked below also proves that it survived
        // the switch to approved and back.
        dialog->setChosenStatus(requeststatus::rejected);
        QTest::mouseClick(dialog->editButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return requests_->answered.size() == 1; }));
        QCOMPARE(requests_->answered[0].status, requeststatus::rejected);
        // The blanks around the typed text are trimmed before sending.
        QCOMPARE(requests_->answered[0].response, std::optional<QString>(QStringLiteral("دیر رسید")));
        // An edited answer is recorded as an ordinary response, even when its new status is
        // rejected.
        QVERIFY(!requests_->answered[0].rejection);
    }

    // The request is already gone on the server: the dialog closes as done and the row leaves.
    void deleteOfAGoneRequest() {
        FundRequestListScreen* screen = open();
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // The error is set only after loading, and on the write hook, so it hits the delete alone.
        requests_->writing.error = ApiException(404, QStringLiteral("درخواست یافت نشد."));
        runGuarded(screen, screen->runEntry(10, RequestMenuEntry::remove), QStringLiteral("test"));
        auto* dialog = topDialog<ListActionDialog>();
        QVERIFY(dialog);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return screen->indexOfRow(10) < 0; }));
        QCOMPARE(shownCount(screen), qint64(2));
        QCOMPARE(fund_->pendingRequestCount, qint64(6));
        // The 404 must stay silent, since the user's wish is already fulfilled.
        QVERIFY(!kit_->messages()->current());
        // Any other failure stays in the dialog.
        requests_->writing.error = ApiException(500, QStringLiteral("خطای سرور"));
        runGuarded(screen, screen->runEntry(20, RequestMenuEntry::remove), QStringLiteral("test"));
        dialog = topDialog<ListActionDialog>();
        QVERIFY(dialog);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return kit_->messages()->current().has_value(); }));
        // After a 500 the row must still be there, because the server has not confirmed the
        // delete.
        QVERIFY(screen->indexOfRow(20) >= 0);
    }

    // A new withdrawal for two members: sent negated, the row placed at the top as "شما", counted, pending
    // +1.
    void newRequestThroughTheForm() {
        FundRequestListScreen* screen = open();
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        runGuarded(screen, screen->newRequest(RequestFormKind::withdrawal), QStringLiteral("test"));
        auto* form = topDialog<DepositRequestFormScreen>();
        QVERIFY(form);
        // Withdrawals share the deposit form but go without its months, date and tracking code
        // fields.
        QVERIFY(!form->monthsField() && !form->dateField() && !form->trackingCodeEdit());
        form->memberField()->applyPicked(
            {makeMemberBrief(11, PersonName{QStringLiteral("علی"), QString()}),
             makeMemberBrief(12, PersonName{QStringLiteral("سارا"), QString()})});
        form->amountField()->setAmount(1000000);
        // The amount is per member: 1000000 for two members gives a total of 2000000. It is shown
        // in rial, as these fresh preferences hold no chosen currency.
        QCOMPARE(form->totalEdit()->text(), formatMoney(Currency::rial, 2000000));
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        // 700 is the id the fake gives to a created request. Index 0 shows that the row was put on
        // top of the seeded ones.
        QVERIFY(spinUntil([&] { return screen->indexOfRow(700) == 0; }));
        // One request covers both members; it is not split into one per member.
        QCOMPARE(requests_->created.size(), 1);
        QCOMPARE(requests_->created[0].memberIds, (QList<qint64>{11, 12}));
        // The recorded amount is the per-member figure with its sign turned, not the negated
        // total.
        QCOMPARE(requests_->created[0].deposit->amount, -1000000);
        QCOMPARE(screen->rows().first().creator, requestYouName());
        QCOMPARE(shownCount(screen), qint64(4));
        QCOMPARE(fund_->pendingRequestCount, qint64(8));
    }

    // An installment request keeps the installment id the create reply named.
    void installmentCreateTakesTheReplyId() {
        // Set before the form saves, so that the create reply carries it. The form below never
        // picks an installment, so 55 can only come from that reply.
        requests_->replyInstallmentId = 55;
        FundRequestListScreen* screen = open();
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        runGuarded(screen, screen->newRequest(RequestFormKind::installment), QStringLiteral("test"));
        auto* form = topDialog<InstallmentRequestFormScreen>();
        QVERIFY(form);
        QVERIFY(!form->loanField()); // no borrower yet
        // The loan field appears only once a member is picked, so this step has to come before the
        // loan is chosen.
        form->memberField()->applyPicked({makeMemberBrief(11, PersonName{QStringLiteral("علی"), QString()})});
        QVERIFY(form->loanField());
        form->loanField()->applyPicked(MemberLoan{31, 2, QStringLiteral("عادی"), 9000000, 0, JalaliDate()});
        form->amountField()->setAmount(300000);
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return screen->indexOfRow(700) == 0; }));
        QCOMPARE(requests_->created[0].installment->loanID, 31);
        QCOMPARE(screen->rows().first().installmentContent->installmentID, std::optional<qint64>(55));
    }

    // Each awaited action with the screen gone while it waits: nothing touches it, nothing is shown.
    void lifetime_data() {
        // Adds the `end` and `succeeds` columns too, which lifetime() fetches, so each waiting
        // call is tried with different endings and replies.
        addLifetimeRows<RequestListWaiting>("waiting", {{RequestListWaiting::statistics, "statistics"},
                                                        {RequestListWaiting::reject, "reject"},
                                                        {RequestListWaiting::remove, "delete"},
                                                        {RequestListWaiting::formSave, "form save"}});
    }
    // Holds one call open, ends the screen, then lets the call finish. A continuation that still
    // used the screen would show up as a crash report, a message or a moved counter.
    void lifetime() {
        QFETCH(RequestListWaiting, waiting);
        QFETCH(ScreenEnd, end);
        QFETCH(bool, succeeds);
        auto reporter = std::make_shared<RecordingCrashReporter>();
        const auto installedReporter = installCrashReporter(reporter);
        auto call = std::make_shared<Pending<bool>>();
        // Leaves a page underneath for when the screen above it ends.
        kit_->navigator->pushRoute(new QWidget);
        // Has to be held before open(), which starts the fetch; afterwards the reply might already
        // have been delivered.
        if (waiting == RequestListWaiting::statistics)
            requests_->fetchStatistics.hold = call;
        FundRequestListScreen* screen = open();
        if (waiting == RequestListWaiting::reject) {
            QVERIFY(spinUntil([&] { return loaded(screen); }));
            // Held only after loading, so the pending call is the rejection and the list itself is
            // complete.
            requests_->writing.hold = call;
            runGuarded(screen, screen->runEntry(20, RequestMenuEntry::reject), QStringLiteral("test"));
            auto* dialog = topDialog<RejectRequestDialog>();
            QVERIFY(dialog);
            QTest::mouseClick(dialog->rejectButton(), Qt::LeftButton);
        } else if (waiting == RequestListWaiting::remove) {
            QVERIFY(spinUntil([&] { return loaded(screen); }));
            requests_->writing.hold = call;
            runGuarded(screen, screen->runEntry(10, RequestMenuEntry::remove), QStringLiteral("test"));
            auto* dialog = topDialog<ListActionDialog>();
            QVERIFY(dialog);
            QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        } else if (waiting == RequestListWaiting::formSave) {
            QVERIFY(spinUntil([&] { return loaded(screen); }));
            requests_->writing.hold = call;
            runGuarded(screen, screen->newRequest(RequestFormKind::loan), QStringLiteral("test"));
            auto* form = topDialog<LoanRequestFormScreen>();
            QVERIFY(form);
            form->memberField()->applyPicked(
                {makeMemberBrief(11, PersonName{QStringLiteral("علی"), QString()})});
            // A member and an amount are enough for the loan form to send its request.
            form->amountField()->setAmount(1000);
            QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        }
        // Makes sure the call has really reached the repository. If the screen ended earlier, the
        // test could pass without anything waiting.
        QVERIFY(spinUntil([&] { return call->isAwaited(); }));
        // Read just before the screen ends, so the final comparison covers only what the late
        // reply does.
        const qint64 counter = fund_->pendingRequestCount;
        QVERIFY(endScreen(*kit_, screen, end));
        if (succeeds)
            call->resolve(true);
        else
            call->reject(ApiException(500, QStringLiteral("خطای سرور")));
        // Gives continuations a chance to run, as the checks below would otherwise pass too early.
        settleAfterWait();
        QVERIFY(reporter->reports.isEmpty());
        // The message check applies to a replaced screen only; the crash report and counter checks
        // hold for every ending.
        if (end == ScreenEnd::replaced)
            QVERIFY(!kit_->messages()->current());
        // Holds for a successful reply as well: with the screen gone, the counter is left as it
        // was.
        QCOMPARE(fund_->pendingRequestCount, counter);
    }
};

PELVORA_TEST(RequestListScreenTest)
#include "tst_request_list_screen.moc"
