// The passcode lock: where a right or wrong code leads with and without a session token, the keyboard action
// against the button, the brake after wrong codes, the setup form's validators and the settings flow that
// changes or removes the code.
#include "account_screen_fixture.h"

#include "core/prefs/preference_keys.h"
#include "features/account/passcode/passcode_attempts.h"
#include "features/account/passcode/passcode_dialogs.h"
#include "features/account/passcode/passcode_lock_screen.h"
#include "features/account/passcode/passcode_settings_flow.h"
#include "features/account/passcode/secret_line_edit.h"
#include "features/account/sign_in/sign_in_page.h"
#include "support/fakes/test_clock.h"
#include "support/harness/screen_lifetime.h"
#include "support/harness/spin_until.h"
#include "ui_kit/dialogs/menu_dialog.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/guarded_runner.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Compared whole with the shown message, so the lock screen and the settings check dialog must
// both use exactly this wording for a wrong code.
const QString kWrong = QStringLiteral("کد ورود نادرست است.");

// Types the code and submits it with the button or the keyboard action; waits until the attempt is over.
void submit(AccountScreenFixture& f, PasscodeLockScreen* lock, const QString& code, bool byEnter) {
    // QPointer turns null when the widget is deleted, so the wait below can still ask about the
    // screen after a right code has replaced it.
    QPointer<PasscodeLockScreen> screen(lock);
    // Messages left by an earlier attempt go first. With one still showing, the last condition of
    // the wait would hold at once and the wait would end before this attempt had done anything.
    while (f.window.messages()->current())
        f.window.messages()->dismissCurrent();
    // Read before the attempt, so that any change counts as its end: 1 to 2 after a wrong code as
    // well as 3 to 0 after a right one.
    const int failuresBefore = PasscodeAttempts(f.prefs).failures();
    lock->codeEdit()->setText(code);
    if (byEnter)
        QTest::keyClick(lock->codeEdit(), Qt::Key_Return);
    else
        QTest::mouseClick(lock->unlockButton(), Qt::LeftButton);
    // An attempt can end in three ways: the lock leaves the stack, the stored count changes, or a
    // message appears. The message covers a try that is refused during the wait, which leaves both
    // the screen and the count as they were.
    QVERIFY(spinUntil([&] {
        return !isMounted(screen) || PasscodeAttempts(f.prefs).failures() != failuresBefore ||
               !f.currentMessage().isEmpty();
    }));
    // The wait may end on the changed count alone, while callers go on to check the message, the
    // top page and the wait text, so the window settles first.
    KitWindow::settle();
}

} // namespace

// Each test builds its own fixture, so no stored code, count or route passes from one to the next.
// A slot ending in _data fills the table for the slot of the same name, which Qt Test then runs
// once per row.
class PasscodeLockTest : public QObject {
    Q_OBJECT

private slots:
    // Three yes/no inputs give eight rows. The token decides the page after a right code; a wrong
    // code stays on the lock with the same message whether or not there is a token.
    void lockOutcome_data() {
        QTest::addColumn<bool>("token");
        QTest::addColumn<bool>("rightCode");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("message");
        // Both ways of submitting get the same expectations, and the suffix in the row name tells
        // which of them failed.
        for (bool byEnter : {false, true}) {
            const char* via = byEnter ? "enter" : "button";
            QTest::addRow("token, right code, %s", via) << true << true << byEnter << "userHomePage"
                                                        << "";
            QTest::addRow("token, wrong code, %s", via)
                << true << false << byEnter << "passcodeLockScreen" << kWrong;
            QTest::addRow("no token, right code, %s", via) << false << true << byEnter << "signInPage"
                                                           << "";
            QTest::addRow("no token, wrong code, %s", via)
                << false << false << byEnter << "passcodeLockScreen" << kWrong;
        }
    }
    void lockOutcome() {
        QFETCH(bool, token);
        QFETCH(bool, rightCode);
        QFETCH(bool, byEnter);
        QFETCH(QString, page);
        QFETCH(QString, message);
        AccountScreenFixture f;
        f.storePasscode(QStringLiteral("2468"), QStringLiteral("زوج‌ها"));
        if (token)
            f.signIn();
        auto* lock = new PasscodeLockScreen;
        f.window.navigator->pushRoute(lock);
        // The hint handed to storePasscode has to come back as the note of the form field once the
        // screen is pushed.
        QCOMPARE(lock->findChild<FormField*>()->noteText(),
                 std::optional<QString>(QStringLiteral("زوج‌ها")));

        submit(f, lock, rightCode ? QStringLiteral("2468") : QStringLiteral("1357"), byEnter);

        QCOMPARE(f.topName(), page);
        // The depth is 1 in all rows: a right code puts the next page in place of the lock instead
        // of on top of it, so no way back leads to the lock, and a wrong code pushes nothing.
        QCOMPARE(f.window.navigator->depth(), 1);
        QCOMPARE(f.currentMessage(), message);
        // The property is asked of the home page alone, which has to be opened with the request to
        // go on to the default fund.
        if (page == QLatin1String("userHomePage"))
            QCOMPARE(f.window.topContent()->property("openDefaultFund").toBool(), true);
        // The lock pointer is used here just for wrong codes, where the screen is still on the
        // stack. After a right code it has been replaced and the pointer must not be followed.
        if (!rightCode)
            QCOMPARE(lock->codeEdit()->text(), QStringLiteral("1357")); // the field keeps its text
        QCOMPARE(f.signedIn(), token);                                  // unlocking never touches the session
    }

    // Persian digits typed become ASCII; a field that is not only digits fails before anything is checked.
    // The Persian placeholder is never letter-spaced; the hidden code is.
    void placeholderKeepsItsJoining() {
        AccountScreenFixture f;
        f.storePasscode(QStringLiteral("2468"));
        f.signIn();
        auto* lock = new PasscodeLockScreen;
        f.window.navigator->pushRoute(lock);
        QVERIFY(lock->codeEdit()->text().isEmpty());
        QVERIFY(!lock->codeEdit()->placeholderText().isEmpty());
        // Letter spacing pulls the joined letters of Persian script apart, so it has to be zero as
        // long as the placeholder is what the field shows.
        QCOMPARE(lock->codeEdit()->font().letterSpacing(), 0.0);
        // The spacing follows whether the field holds text: 0.0 when empty, 2.0 with two digits,
        // and 0.0 again after clear(). The last step catches a spacing that is set once and never
        // taken back.
        lock->codeEdit()->setText(QStringLiteral("24"));
        QCOMPARE(lock->codeEdit()->font().letterSpacing(), 2.0);
        lock->codeEdit()->clear();
        QCOMPARE(lock->codeEdit()->font().letterSpacing(), 0.0);
    }

    // The hint is the field's help line: right under its box, in the window's full height, and in its place
    // the field's error while one shows.
    void hintIsTheFieldsHelpLine() {
        AccountScreenFixture f;
        f.storePasscode(QStringLiteral("2468"), QStringLiteral("سال تولد"));
        f.signIn();
        auto* lock = new PasscodeLockScreen;
        f.window.navigator->pushRoute(lock);
        f.window.window->resize(1000, 800);
        KitWindow::settle();
        // One label serves for both hint and error. The same pointer is read through hint, error
        // and hint again, so the field has to change the label's text and not build a new label.
        auto* help = lock->codeField()->findChild<QLabel*>(QStringLiteral("fieldError"));
        QVERIFY(help && help->isVisible());
        QCOMPARE(help->text(), QStringLiteral("سال تولد"));
        // The edit's geometry and the label's y are compared without mapping, which relies on both
        // having the same parent widget. QRect::bottom() is top + height - 1, so a box at 40 with
        // height 48 ends at 87 and a label touching it at 88 gives a gap of 1.
        const QRect box = lock->codeEdit()->geometry();
        QVERIFY2(help->y() >= box.bottom() && help->y() - box.bottom() <= 8,
                 qPrintable(QStringLiteral("%1 below the box").arg(help->y() - box.bottom())));
        // Label and button may sit in different parents, so both are mapped to the lock screen
        // before the label's lower edge is compared with the button's top.
        QVERIFY(help->mapTo(lock, QPoint(0, help->height())).y() <=
                lock->findChild<QWidget*>(QStringLiteral("unlockButton"))->mapTo(lock, QPoint()).y());
        lock->codeEdit()->setText(QStringLiteral("24a8"));
        QTest::keyClick(lock->codeEdit(), Qt::Key_Return);
        KitWindow::settle();
        QCOMPARE(help->text(), QStringLiteral("فقط اعداد"));
        lock->codeEdit()->setText(QStringLiteral("24"));
        // The error is withdrawn through the field itself, so the hint has to return without
        // another submit.
        lock->codeField()->setError(std::nullopt);
        QCOMPARE(help->text(), QStringLiteral("سال تولد"));
    }

    // The sign-in screens and the lock show the background tiles around their column: the scroll area over
    // them paints nothing of its own.
    void backgroundTilesShow_data() {
        QTest::addColumn<bool>("lock");
        QTest::newRow("sign-in page") << false;
        QTest::newRow("lock screen") << true;
    }
    void backgroundTilesShow() {
        QFETCH(bool, lock);
        AccountScreenFixture f;
        f.storePasscode(QStringLiteral("2468"));
        // The two classes are different pointer types, so one branch is cast to QWidget* to give
        // the conditional a common type.
        QWidget* page = lock ? static_cast<QWidget*>(new PasscodeLockScreen) : new SignInPage;
        f.window.navigator->pushRoute(page);
        f.window.window->resize(1000, 800);
        KitWindow::settle();
        // grab() paints the page with its children, so a scroll area that filled its background
        // would cover the tiles in the picture too. The top left 300 by 200 pixels of a window
        // 1000 wide lie beside the column.
        const QImage corner = page->grab(QRect(0, 0, 300, 200)).toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < corner.height(); ++y)
            for (int x = 0; x < corner.width(); ++x)
                colours.insert(corner.pixel(x, y));
        // Asking for more than one colour, and for no particular ones, lets the tile pattern
        // change without breaking the test.
        QVERIFY2(colours.size() > 1, "a flat colour where the tiles should be");
    }

    // An empty error column means that the code is accepted and unlocks. Persian digits (from
    // U+06F0) and Arabic-Indic digits (from U+0660) are separate Unicode ranges that look much
    // alike, so each needs its own row.
    void fieldRules_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("error");
        QTest::newRow("persian digits") << QStringLiteral("۲۴۶۸") << "2468"
                                        << "";
        QTest::newRow("arabic-indic digits") << QStringLiteral("٢٤٦٨") << "2468"
                                             << "";
        QTest::newRow("letters stay and fail") << "24a8"
                                               << "24a8" << QStringLiteral("فقط اعداد");
        QTest::newRow("empty") << ""
                               << "" << QStringLiteral("کد ورود را وارد کنید.");
    }
    void fieldRules() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, error);
        AccountScreenFixture f;
        f.storePasscode(QStringLiteral("2468"));
        f.signIn();
        auto* lock = new PasscodeLockScreen;
        f.window.navigator->pushRoute(lock);
        lock->codeEdit()->setText(typed);
        // QLineEdit sends textEdited for typing but not for setText(), so the signal is sent by
        // hand to run the digit conversion that typing would start.
        emit lock->codeEdit()->textEdited(typed);
        QCOMPARE(lock->codeEdit()->text(), shown);
        QTest::keyClick(lock->codeEdit(), Qt::Key_Return);
        // With an error expected the second condition is true at once and nothing is waited for;
        // otherwise the wait lasts until the unlock has led away from the lock.
        QVERIFY(spinUntil(
            [&] { return f.topName() != QLatin1String("passcodeLockScreen") || !error.isEmpty(); }));
        KitWindow::settle();
        QCOMPARE(f.topName(),
                 error.isEmpty() ? QStringLiteral("userHomePage") : QStringLiteral("passcodeLockScreen"));
        // The field is read just for rows with an error, because an accepted code has replaced the
        // lock screen by now.
        if (!error.isEmpty())
            QCOMPARE(lock->codeField()->errorText().value_or(QString()), error);
        QCOMPARE(PasscodeAttempts(f.prefs).failures(), 0); // an invalid field is not a wrong code
    }

    // Up to four failures cost nothing. From the fifth on the wait starts at 30 seconds and
    // doubles: nine failures give 30 * 16 = 480, and ten would give 960 but are cut to 900. The
    // row with 200 checks that the cap holds where plain doubling would long have overflowed an
    // int.
    void waitSchedule_data() {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("wait");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("4") << 4 << 0;
        QTest::newRow("5") << 5 << 30;
        QTest::newRow("6") << 6 << 60;
        QTest::newRow("9") << 9 << 480;
        QTest::newRow("10: capped") << 10 << 900;
        QTest::newRow("200: capped") << 200 << 900;
    }
    void waitSchedule() {
        QFETCH(int, failures);
        QFETCH(int, wait);
        QCOMPARE(PasscodeAttempts::waitAfter(failures), wait);
    }

    // Five wrong codes in a row: the sixth try is not checked but waits (shown on the screen, also after a
    // restart); once the wait is over the right code unlocks and the count starts again.
    void wrongCodesBrakeTheNextTry() {
        // Declared before the fixture and so destroyed after it, which keeps the clock in place
        // for as long as the screens live. Moving it replaces real waiting.
        TestClock clock;
        AccountScreenFixture f;
        f.storePasscode(QStringLiteral("2468"));
        f.signIn();
        auto* lock = new PasscodeLockScreen;
        f.window.navigator->pushRoute(lock);
        // Before each of the five tries no wait may show, so the first four failures stay free.
        // Odd tries use the button and even ones the keyboard.
        for (int i = 1; i <= 5; ++i) {
            QVERIFY(lock->waitMessage().isEmpty());
            submit(f, lock, QStringLiteral("1111"), i % 2 == 0);
            f.window.messages()->dismissCurrent();
            // The second added after the fifth failure explains the numbers below: the screen
            // still shows the 30 it set at the failure, while a try made now is told 29.
            clock.advanceSecs(1);
        }
        QCOMPARE(PasscodeAttempts(f.prefs).failures(), 5);
        QCOMPARE(lock->waitMessage(), passcodeWaitMessage(30)); // shown at the fifth wrong code

        lock->codeEdit()->setText(QStringLiteral("2468"));
        // The code is right this time, so staying on the lock proves that the wait is looked at
        // before the code is.
        runTask(lock->unlockWithPasscode());
        QCOMPARE(f.topName(), QStringLiteral("passcodeLockScreen"));
        QCOMPARE(f.currentMessage(), passcodeWaitMessage(29));
        QCOMPARE(PasscodeAttempts(f.prefs).failures(), 5); // the refused try is not counted

        // A new lock screen (the program started again) still waits.
        f.window.navigator->replaceAll(new PasscodeLockScreen);
        KitWindow::settle();
        auto* restarted = f.top<PasscodeLockScreen>();
        QVERIFY(restarted);
        // The new screen took no part in the earlier tries, so its 29 seconds can come from
        // nothing but the stored count and the stored time of the last failure.
        QCOMPARE(restarted->waitMessage(), passcodeWaitMessage(29));

        // One second had already passed, so 1 + 29 = 30 ends the wait exactly on its limit.
        // refreshWait() makes the screen read the moved clock right away.
        clock.advanceSecs(29);
        restarted->refreshWait();
        QVERIFY(restarted->waitMessage().isEmpty());
        submit(f, restarted, QStringLiteral("2468"), true);
        QCOMPARE(f.topName(), QStringLiteral("userHomePage"));
        QCOMPARE(PasscodeAttempts(f.prefs).failures(), 0);
        // A right code removes both keys instead of writing a zero; an absent count reads as 0.
        QVERIFY(!f.prefs->contains(PasscodeAttempts::failuresKey));
        QVERIFY(!f.prefs->contains(PasscodeAttempts::lastFailureKey));
    }

    // Each wrong code past the fifth doubles the wait, counted from that wrong code.
    void waitDoublesAfterEachFurtherWrongCode() {
        TestClock clock;
        AccountScreenFixture f;
        f.storePasscode(QStringLiteral("2468"));
        // This object and the lock screen share the count through the preferences. The sixth
        // failure is recorded by the screen and yet seen here, so the count must not be cached
        // when the object is made.
        PasscodeAttempts attempts(f.prefs);
        for (int i = 0; i < 5; ++i)
            runTask(attempts.recordFailure());
        auto* lock = new PasscodeLockScreen;
        f.window.navigator->pushRoute(lock);
        // The wait for five failures has to be over first, or the next wrong code would be refused
        // unchecked and not counted.
        clock.advanceSecs(30);
        lock->refreshWait();
        submit(f, lock, QStringLiteral("1111"), false);
        QCOMPARE(attempts.failures(), 6);
        QCOMPARE(lock->waitMessage(), passcodeWaitMessage(60));
        clock.advanceSecs(59);
        lock->refreshWait();
        QCOMPARE(lock->waitMessage(), passcodeWaitMessage(1));
        // A clock set back does not shorten the wait.
        clock.advanceSecs(-3600);
        // The clock now stands 3600 - 59 = 3541 seconds before the last failure. Plain subtraction
        // would ask for 60 + 3541 = 3601 seconds, so the result is also held to the full wait of
        // 60 and does not grow.
        QCOMPARE(attempts.secondsToWait(), 60);
    }

    // An empty current column stands for setting a first code, and an empty error column for a
    // field that passes. The repeat is judged once the code itself is valid: "9" against "12a4"
    // brings the digits error on the code and nothing on the repeat.
    void setupValidators_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("codeError");
        QTest::addColumn<QString>("repeatError");
        const QString unchanged = QStringLiteral("کد ورود تغییر نکرده است.");
        const QString differs = QStringLiteral("تکرار کد ورود با کد ورود یکسان نیست.");
        const QString onlyDigits = QStringLiteral("فقط اعداد");
        const QString missing = QStringLiteral("کد ورود را وارد کنید.");
        QTest::newRow("new: same twice") << ""
                                         << "1234"
                                         << "1234"
                                         << ""
                                         << "";
        QTest::newRow("new: repeat differs") << ""
                                             << "1234"
                                             << "1243"
                                             << "" << differs;
        QTest::newRow("new: empty code, repeat silent") << ""
                                                        << ""
                                                        << "1234" << missing << "";
        QTest::newRow("new: letters, repeat silent") << ""
                                                     << "12a4"
                                                     << "9" << onlyDigits << "";
        QTest::newRow("change: the current code again") << "1234"
                                                        << "1234"
                                                        << "1234" << unchanged << "";
        QTest::newRow("change: current again, repeat differs") << "1234"
                                                               << "1234"
                                                               << "5" << unchanged << "";
        QTest::newRow("change: a new code") << "1234"
                                            << "4321"
                                            << "4321"
                                            << ""
                                            << "";
        QTest::newRow("change: a new code, repeat differs") << "1234"
                                                            << "4321"
                                                            << "4320"
                                                            << "" << differs;
    }
    void setupValidators() {
        QFETCH(QString, current);
        QFETCH(QString, code);
        QFETCH(QString, repeat);
        QFETCH(QString, codeError);
        QFETCH(QString, repeatError);
        // No current code is passed as nullopt and not as an empty string, so the comparison with
        // the current code falls away for a first code.
        const std::optional<QString> given =
            current.isEmpty() ? std::nullopt : std::optional<QString>(current);
        QCOMPARE(validateNewPasscode(code, given).value_or(QString()), codeError);
        // The repeat's validator gets the code and the current code as well, since it must stay
        // silent whenever the code itself is refused.
        QCOMPARE(validatePasscodeRepeat(code, repeat, given).value_or(QString()), repeatError);

        // The same through the change dialog's fields.
        AccountScreenFixture f;
        auto* dialog = PasscodeSetupDialog::build(DiContainer::instance().get<StorePasscodeUseCase>(), given);
        f.window.navigator->pushRoute(dialog, RouteOptions::overlay());
        auto* setup = dialog->findChild<PasscodeSetupDialog*>();
        setup->codeEdit()->setText(code);
        setup->repeatEdit()->setText(repeat);
        // The reminder is filled in so that the confirm button depends on the code and the repeat
        // alone.
        setup->reminderEdit()->setText(QStringLiteral("یادآور"));
        if (code.isEmpty() || repeat.isEmpty()) {
            QVERIFY(!setup->confirmButton()->isEnabled()); // an empty field withdraws the action
            return;
        }
        QTest::mouseClick(setup->confirmButton(), Qt::LeftButton);
        QCOMPARE(setup->codeField()->errorText().value_or(QString()), codeError);
        QCOMPARE(setup->repeatField()->errorText().value_or(QString()), repeatError);
    }

    // The confirm button waits for all three fields; the stored value is the salted digest and the hint.
    void setupStoresDigestAndHint() {
        AccountScreenFixture f;
        f.window.navigator->pushRoute(new QWidget);
        std::optional<QString> result;
        // The coroutine's captures live in the lambda object, so the lambda has a name and
        // outlives the task. Called as a temporary, it would leave the resumed coroutine with
        // dangling references.
        auto opening = [&]() -> QCoro::Task<void> {
            auto shown = showAppDialog<QString>(f.window.navigator, [] {
                return PasscodeSetupDialog::build(DiContainer::instance().get<StorePasscodeUseCase>(),
                                                  std::nullopt);
            });
            result = co_await std::move(shown);
        };
        // A QCoro task starts running when it is called, so the dialog is open after settling. The
        // task is kept and finished by runTask() once the form is confirmed.
        auto flow = opening();
        KitWindow::settle();
        auto* setup = f.top<PasscodeSetupDialog>();
        QVERIFY(setup);
        setup->codeEdit()->setText(QStringLiteral("2468"));
        setup->repeatEdit()->setText(QStringLiteral("2468"));
        QVERIFY(!setup->confirmButton()->isEnabled()); // the reminder is still empty
        setup->reminderEdit()->setText(QStringLiteral("زوج"));
        QVERIFY(setup->confirmButton()->isEnabled());
        QTest::keyClick(setup->reminderEdit(), Qt::Key_Return);
        runTask(std::move(flow));
        // The dialog answers with the reminder, not with the code, so the caller can update its
        // hint without handling the code.
        QCOMPARE(result, std::optional<QString>(QStringLiteral("زوج")));
        const QString stored = f.prefs->getString(prefkey::passcode).value_or(QString());
        QVERIFY(passcode::isDigestFormat(stored));
        // Not kept in the clear: no part of the digest is the passcode (a random salt or hash may hold its
        // digits).
        QVERIFY(!stored.split(QLatin1Char('$')).contains(QStringLiteral("2468")));
        QVERIFY(passcode::matchesDigest(QStringLiteral("2468"), stored));
        QCOMPARE(f.prefs->getString(prefkey::passcodeHint), std::optional<QString>(QStringLiteral("زوج")));
    }

    // Settings flow: check the code, then "حذف" and its confirmation: both keys go, the snapshot follows.
    // "تغییر" opens the change form with the checked code as the current one.
    void settingsFlow_data() {
        QTest::addColumn<QString>("entry");
        QTest::newRow("remove") << QStringLiteral("حذف");
        QTest::newRow("change") << QStringLiteral("تغییر");
    }
    void settingsFlow() {
        QFETCH(QString, entry);
        AccountScreenFixture f;
        f.storePasscode(QStringLiteral("2468"), QStringLiteral("زوج"));
        auto* screen = new QWidget;
        f.window.navigator->pushRoute(screen);
        // The flow writes to this snapshot through a pointer, so it has to live until the flow has
        // ended. It starts out with a code and a hint, which makes both removal and change
        // visible.
        LocalSettingsSnapshot snapshot{true, QStringLiteral("زوج"), Currency::rial, false};
        int rebuilds = 0;
        auto flow = openPasscodeSettings(screen, &snapshot, [&] { ++rebuilds; });
        KitWindow::settle();

        auto* check = f.top<PasscodeCheckDialog>();
        QVERIFY(check);
        check->codeEdit()->setText(QStringLiteral("1357"));
        QTest::mouseClick(check->confirmButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return f.currentMessage() == kWrong; }));
        QCOMPARE(f.top<PasscodeCheckDialog>(), check); // a wrong code keeps the dialog
        check->codeEdit()->setText(QStringLiteral("2468"));
        QTest::keyClick(check->codeEdit(), Qt::Key_Return);
        QVERIFY(spinUntil([&] { return f.top<MenuDialog>() != nullptr; }));
        auto* menu = f.top<MenuDialog>();
        // The menu rows are chosen by position: 0 changes the code, 1 removes it.
        menu->activate(entry == QLatin1String("حذف") ? 1 : 0);
        KitWindow::settle();

        if (entry == QLatin1String("حذف")) {
            QVERIFY(spinUntil(
                [&] { return f.window.topContent()->findChild<AsyncTextButton*>("removeButton"); }));
            QTest::mouseClick(f.window.topContent()->findChild<AsyncTextButton*>("removeButton"),
                              Qt::LeftButton);
            runTask(std::move(flow));
            QVERIFY(!f.prefs->contains(prefkey::passcode));
            QVERIFY(!f.prefs->contains(prefkey::passcodeHint));
            QCOMPARE(snapshot.hasPasscode, false);
            QCOMPARE(snapshot.passcodeHint, std::nullopt);
        } else {
            auto* setup = f.top<PasscodeSetupDialog>();
            QVERIFY(setup);
            // The old code is tried first. That it is refused as unchanged shows that the flow
            // passed the checked code on to the form, and the form stays open for the second try.
            setup->codeEdit()->setText(QStringLiteral("2468"));
            setup->repeatEdit()->setText(QStringLiteral("2468"));
            setup->reminderEdit()->setText(QStringLiteral("جدید"));
            QTest::mouseClick(setup->confirmButton(), Qt::LeftButton);
            QCOMPARE(setup->codeField()->errorText(),
                     std::optional<QString>(QStringLiteral("کد ورود تغییر نکرده است.")));
            setup->codeEdit()->setText(QStringLiteral("8642"));
            setup->repeatEdit()->setText(QStringLiteral("8642"));
            QTest::mouseClick(setup->confirmButton(), Qt::LeftButton);
            runTask(std::move(flow));
            QVERIFY(passcode::matchesDigest(QStringLiteral("8642"), *f.prefs->getString(prefkey::passcode)));
            QCOMPARE(snapshot.passcodeHint, std::optional<QString>(QStringLiteral("جدید")));
            QCOMPARE(snapshot.hasPasscode, true);
        }
        // One run rebuilds the caller once in both branches; the wrong code and the refused form
        // before it must not add to that.
        QCOMPARE(rebuilds, 1);
    }

    // The lock screen gone while a code is being checked (its route closed, or every route replaced), the
    // code right or wrong: the attempt still counts, nothing touches the deleted screen, nothing replaces the
    // stack, nothing is shown or reported.
    void lifetime_data() { addLifetimeRows<int>("waiting", {{0, "code check"}}); }
    void lifetime() {
        QFETCH(ScreenEnd, end);
        QFETCH(bool, succeeds);
        AccountScreenFixture f;
        const auto installedReporter = installCrashReporter(f.reporter);
        f.storePasscode(QStringLiteral("2468"));
        f.signIn();
        // One failure is stored beforehand so that both endings show: a right code takes the count
        // from 1 to 0, a wrong one from 1 to 2. Starting at 0, a right code would change nothing
        // and the wait below would end at once.
        runTask(PasscodeAttempts(f.prefs).recordFailure()); // a right code resets it, a wrong one adds one
        f.window.navigator->pushRoute(new QLabel(QStringLiteral("زیر")));
        auto* lock = new PasscodeLockScreen;
        f.window.navigator->pushRoute(lock);
        KitWindow::settle();
        lock->codeEdit()->setText(succeeds ? QStringLiteral("2468") : QStringLiteral("1357"));
        // The task is started but not waited for, so the screen can be ended while the check is
        // still running.
        runGuarded(lock, lock->unlockWithPasscode(), QStringLiteral("unlock"));

        QVERIFY(endScreen(f.window, lock, end));
        // Whatever is on top after the screen's end is remembered. A late unlock that still opened
        // the home page would put another widget there and fail the comparison below.
        QWidget* left = f.window.topContent();
        // The screen is gone, so the stored count is the one sign left that the check has run to
        // its end.
        QVERIFY(spinUntil([&] { return PasscodeAttempts(f.prefs).failures() == (succeeds ? 0 : 2); }));
        settleAfterWait();
        QCOMPARE(f.window.topContent(), left);
        QVERIFY(f.reporter->reports.isEmpty());
        QVERIFY(!f.window.messages()->current());
    }
};

PELVORA_TEST(PasscodeLockTest)
#include "tst_passcode_lock.moc"
