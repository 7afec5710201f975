// The settings screen: the server-backed tiles while the server is down and once it is back, the optimistic
// invitation switch, the local tiles, sign-out whatever the network does, the update check and the help page.
#include "account_screen_fixture.h"

#include "core/platform/update_checker.h"
#include "core/prefs/preference_keys.h"
#include "features/account/account_links.h"
#include "features/account/settings/currency_dialog.h"
#include "features/account/settings/settings_screen.h"
#include "support/fakes/recording_opener.h"
#include "support/harness/pending.h"
#include "support/harness/screen_lifetime.h"
#include "support/harness/spin_until.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/style/theme.h"
#include "ui_kit/tiles/settings_tile.h"
#include "ui_kit/tiles/toggle_switch.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

using Tile = SettingsScreen::TileId;

namespace {

// Used both as the text of the simulated error and as the text expected on screen, so the checks
// prove that the error's own message is shown and not one the screen made up.
const QString kOffline = QStringLiteral("لطفا دستگاه خود را به اینترنت متصل کنید.");

// Answers the check with a set reply; opens https answers through the recording opener.
class FakeUpdateChecker : public UpdateChecker {
public:
    // No value means that the installed version is current; a value is either an address or a word
    // such as "web".
    std::optional<QString> answer;
    // When set it wins over the answer, and it stays set, so each further check fails as well.
    std::optional<ApiException> failure;
    // Changing the flag tells nobody; a test that sets it also has to emit changed().
    bool newer = false;
    // Filled in by the fixture. It has to be set before an https address is opened, since it is
    // used there without a check.
    std::shared_ptr<RecordingOpener> opener;
    std::shared_ptr<Pending<bool>> hold; // when set, the check waits for it
    QCoro::Task<std::optional<QString>> checkForUpdate(bool) override {
        // The coroutine keeps its own shared pointer, so the pending object survives the
        // suspension even if a test replaces hold in the meantime.
        if (auto waiting = hold) {
            auto held = waiting->waitVoid();
            co_await std::move(held);
        }
        // Thrown inside a coroutine, the exception reaches the caller where it awaits the task,
        // not where it calls the method.
        if (failure)
            throw ApiException(*failure);
        co_return std::optional<QString>(answer);
    }
    bool hasNewerVersion() const override { return newer; }
    bool openDownloadAddress(const QString& address) override {
        const QUrl url(address);
        // Addresses with another scheme never reach the opener: "javascript:alert(1)" has the
        // scheme "javascript", gives false, and leaves the list of opened addresses empty.
        return url.scheme() == QLatin1String("https") && opener->openUrl(url);
    }
};

// Puts the recording opener and the update fake into the container before a screen is built. Tests
// set up account, preferences and errors first and then call open(); until then screen is null and
// tile() must not be used.
struct SettingsFixture : AccountScreenFixture {
    explicit SettingsFixture(int retryMs = 20) {
        auto& c = DiContainer::instance();
        // The factories capture the fixture itself, so the container must not ask them for an
        // object after the fixture is gone.
        c.registerSingleton<UrlOpener>([this](DiContainer&) { return opener; });
        updates->opener = opener;
        c.registerSingleton<UpdateChecker>([this](DiContainer&) { return updates; });
        users->user.id = 7;
        // The account starts with invitations switched off, which is the state the switch tests
        // count on.
        users->user.settings = UserSettings{false};
        retry = retryMs;
    }
    SettingsScreen* open() {
        screen = new SettingsScreen(retry);
        window.navigator->pushRoute(screen);
        KitWindow::settle();
        return screen;
    }
    SettingsTile* tile(Tile id) const { return screen->tile(id); }

    // The update fake gets the same opener, so addresses opened by the tiles and by the download
    // step end up in one list.
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    std::shared_ptr<FakeUpdateChecker> updates = std::make_shared<FakeUpdateChecker>();
    SettingsScreen* screen = nullptr;
    int retry = 20;
};

// What the settings tab waits for in its lifetime table: a call, or a dialog it opened.
enum class SettingsWaiting { load, invite, updateCheck, currencyDialog, signOutDialog, passcodeDialog };

} // namespace

// Lets the enum be a column of a test table. The macro has to stand at global scope, after the
// enum and outside its namespace.
Q_DECLARE_METATYPE(SettingsWaiting)

class SettingsScreenTest : public QObject {
    Q_OBJECT

private slots:
    // Server down: both server-backed tiles show the connection message and are disabled; back up, the next
    // retry (one further load) enables them.
    void serverDownThenBack() {
        SettingsFixture f;
        // Set before open(), so the very first load already fails.
        f.users->allCalls.error = ConnectionException(kOffline);
        f.open();
        for (Tile id : {Tile::invite, Tile::twoStep}) {
            QCOMPARE(f.tile(id)->subtitle(), kOffline);
            QVERIFY(!f.tile(id)->isEnabled());
        }
        QVERIFY(f.tile(Tile::invite)->toggle() && !f.tile(Tile::invite)->toggle()->isEnabled());
        // Three loads are the first one and at least two retries, 20 ms apart by the fixture's
        // default.
        QVERIFY(spinUntil([&] { return f.users->readSettings.count() >= 3; })); // retrying while down
        QVERIFY(f.tile(Tile::profile)->isEnabled());                            // the local tiles do not wait

        f.users->allCalls.error.reset();
        // No events are processed between clearing the error and reading the count, so the next
        // load is the first that can succeed and one more has to be enough.
        const int before = f.users->readSettings.count();
        QVERIFY(spinUntil([&] { return f.tile(Tile::twoStep)->isEnabled(); }));
        QCOMPARE(f.users->readSettings.count(), before + 1);
        QVERIFY(f.tile(Tile::invite)->isEnabled());
        QCOMPARE(f.tile(Tile::twoStep)->subtitle(), QStringLiteral("غیرفعال"));
        QCOMPARE(
            f.tile(Tile::invite)->subtitle(),
            QStringLiteral(
                "دیگران نمی‌توانند شما را به صندوق خود دعوت کنند."));
        // Loaded: no further loads.
        QTest::qWait(100);
        // The 100 ms are five retry periods, so a retry timer still running after the successful
        // load would show up as a higher count.
        QCOMPARE(f.users->readSettings.count(), before + 1);
    }

    // The switch moves at once with the sending text; a failure puts it back and shows the server's message,
    // a success keeps it and the server holds the new value.
    void invitationSwitch_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("accepted") << false;
        QTest::newRow("refused") << true;
    }
    void invitationSwitch() {
        QFETCH(bool, fails);
        SettingsFixture f;
        f.open();
        // Holds back the save so that the state in between can be checked. Resolving it later
        // merely lets the call go on; whether it succeeds is decided by failNext.
        f.users->saveInvite.hold = std::make_shared<Pending<bool>>();
        if (fails)
            f.users->saveInvite.failNext << ApiException(422, QStringLiteral("تنظیمات ذخیره نشد."));
        ToggleSwitch* toggle = f.tile(Tile::invite)->toggle();
        QVERIFY(!toggle->isChecked());
        toggle->click();
        // No events run between the click and this check, so the switch has to move within the
        // click itself, before any answer can arrive.
        QVERIFY(toggle->isChecked());
        QCOMPARE(f.tile(Tile::invite)->subtitle(), QStringLiteral("در حال ارسال اطلاعات…"));
        // The tile is disabled while the save runs, which keeps a second tap from starting another
        // save before the first has its answer.
        QVERIFY(!f.tile(Tile::invite)->isEnabled());
        f.users->saveInvite.hold->resolve(true);
        QVERIFY(spinUntil([&] { return !f.screen->isSending(); }));
        KitWindow::settle();
        // The switch began off and was clicked on, so an accepted save leaves it on and a refused
        // one has to bring it back to off.
        QCOMPARE(toggle->isChecked(), !fails);
        QVERIFY(f.tile(Tile::invite)->isEnabled());
        QCOMPARE(f.currentMessage(), fails ? QStringLiteral("تنظیمات ذخیره نشد.") : QString());
        // This reads the account held by the fake server, so it tells what was really saved apart
        // from what the switch displays.
        QCOMPARE(inviteAllowed(f.users->user), !fails);
        QCOMPARE(f.tile(Tile::invite)->subtitle(),
                 fails ? QStringLiteral("دیگران نمی‌توانند شما را به صندوق "
                                        "خود دعوت کنند.")
                       : QStringLiteral("دیگران می‌توانند با شماره موبایل، "
                                        "شما را به صندوق خود دعوت کنند."));
    }

    // An account without the settings object shows the switch off.
    void missingSettingsShowOff() {
        SettingsFixture f;
        f.users->user.settings.reset();
        f.open();
        QVERIFY(!f.tile(Tile::invite)->toggle()->isChecked());
        // The absent object counts as a finished load with invitations off, not as a failure, so
        // the tile can be used.
        QVERIFY(f.tile(Tile::invite)->isEnabled());
    }

    void currencyTile_data() {
        QTest::addColumn<int>("stored"); // -1: absent
        QTest::addColumn<QString>("shown");
        QTest::newRow("1") << 1 << QStringLiteral("تومان");
        QTest::newRow("0") << 0 << QStringLiteral("ریال");
        QTest::newRow("absent") << -1 << QStringLiteral("ریال");
    }
    void currencyTile() {
        QFETCH(int, stored);
        QFETCH(QString, shown);
        SettingsFixture f;
        // A negative value leaves the key unwritten, which is how the row for an absent preference
        // differs from a stored 0 although both show the same currency.
        if (stored >= 0)
            runTask(f.prefs->setInt(prefkey::currency, stored));
        f.open();
        QCOMPARE(f.tile(Tile::currency)->subtitle(), shown);
    }

    // A tap on the selected row closes without writing; the other row is written and shown.
    void currencyDialog_data() {
        QTest::addColumn<bool>("other");
        QTest::newRow("the selected row") << false;
        QTest::newRow("the other row") << true;
    }
    void currencyDialog() {
        QFETCH(bool, other);
        SettingsFixture f;
        f.open();
        emit f.tile(Tile::currency)->clicked();
        KitWindow::settle();
        auto* dialog = f.top<CurrencyDialog>();
        QVERIFY(dialog);
        // Nothing has been stored yet, so the selection comes from the default.
        QCOMPARE(dialog->selected(), Currency::rial);
        QTest::mouseClick(dialog->row(other ? Currency::toman : Currency::rial), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return f.window.navigator->depth() == 1; }));
        KitWindow::settle();
        // For the selected row the key must still be absent. A needless write of the same currency
        // would not show on the tile, but it would show here.
        QCOMPARE(f.prefs->contains(prefkey::currency), other);
        QCOMPARE(f.tile(Tile::currency)->subtitle(),
                 other ? QStringLiteral("تومان") : QStringLiteral("ریال"));
    }

    // The save-sort switch moves only once the preference is written.
    void saveSortSwitch() {
        SettingsFixture f;
        f.open();
        ToggleSwitch* toggle = f.tile(Tile::saveSort)->toggle();
        toggle->click();
        QVERIFY(spinUntil([&] { return toggle->isChecked(); }));
        // Read as soon as the switch has moved. The value has to be there already, because the
        // write comes before the move.
        QCOMPARE(f.prefs->getBool(prefkey::saveSort), std::optional<bool>(true));
        // This time the tile is tapped and not its switch; both have to lead to the same change.
        emit f.tile(Tile::saveSort)->clicked();
        QVERIFY(spinUntil([&] { return !toggle->isChecked(); }));
        QCOMPARE(f.prefs->getBool(prefkey::saveSort), std::optional<bool>(false));
    }

    // Sign-out with the network down still signs out locally and ends on the sign-in screen, also when the
    // confirmation was dismissed while the server call ran.
    void signOutWithoutNetwork_data() {
        QTest::addColumn<bool>("dismissed");
        QTest::newRow("confirmation kept") << false;
        QTest::newRow("confirmation dismissed") << true;
    }
    void signOutWithoutNetwork() {
        QFETCH(bool, dismissed);
        SettingsFixture f;
        // This device's sign-out on the server is held until the test lets it fail as with no network.
        auto held = std::make_shared<FakeSessionRepository>();
        held->signOut.hold = std::make_shared<Pending<bool>>();
        held->signOut.error = ConnectionException(kOffline);
        // The registered use case is taken out first, so that the one built on the held repository
        // is what the screen gets.
        DiContainer::instance().remove<SignOutSessionUseCase>();
        DiContainer::instance().registerSingleton<SignOutSessionUseCase>(
            [held](DiContainer&) { return std::make_shared<SignOutSessionUseCase>(held); });
        f.signIn();
        // Stands for the data kept on the device for the signed-in user, which the sign-out has to
        // clear even though the server call fails.
        runTask(f.prefs->setInt(QStringLiteral("defaultFund"), 12));
        f.open();
        emit f.tile(Tile::signOut)->clicked();
        KitWindow::settle();
        auto* leave = f.window.topContent()->findChild<AsyncTextButton*>(QStringLiteral("signOutButton"));
        QVERIFY(leave);
        QTest::mouseClick(leave, Qt::LeftButton);
        // The confirmation may be dismissed once the server call is really under way; earlier, the
        // test would cover a cancelled sign-out instead.
        QVERIFY(spinUntil([&] { return held->signOut.hold->isAwaited(); }));
        if (dismissed) {
            // Closes the confirmation alone. The settings screen is on top again while the
            // sign-out goes on in the background.
            closeCurrentRoute(f.window.topContent());
            KitWindow::settle();
            QCOMPARE(f.topName(), QStringLiteral("settingsScreen"));
        }
        // Ends the hold, after which the error set above makes the call fail.
        held->signOut.hold->resolve(true);
        QVERIFY(spinUntil([&] { return f.topName() == QLatin1String("signInPage"); }));
        QCOMPARE(f.window.navigator->depth(), 1);
        QVERIFY(!f.signedIn());
        QVERIFY(!f.prefs->contains(QStringLiteral("defaultFund")));
        // The failed server call is made once and not repeated; the local sign-out does not depend
        // on it.
        QCOMPARE(held->signOut.count(), 1);
    }

    // The update tile: current, a newer version with and without a download address, a failed check; the
    // red dot follows the checker.
    void updateCheck_data() {
        // "-" leaves the fake's answer unset, and an empty opened column means that no address may
        // reach the opener.
        QTest::addColumn<QString>("answer"); // "-": none
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("message");
        QTest::newRow("current")
            << "-" << false << ""
            << QStringLiteral("شما از آخرین نسخه برنامه استفاده می‌کنید.");
        QTest::newRow("with an address")
            << "https://dl.example.com/p.exe" << false << "https://dl.example.com/p.exe"
            << "";
        // An answer that is no address but the word "web" leads to the download page of the site.
        QTest::newRow("without an address")
            << "web" << false << sitePageUrl(QStringLiteral("/download/")).toString() << "";
        QTest::newRow("a refused address")
            << "javascript:alert(1)" << false << "" << QStringLiteral("خطا در بازکردن لینک دانلود");
        QTest::newRow("failed") << "-" << true << "" << kOffline;
    }
    void updateCheck() {
        QFETCH(QString, answer);
        QFETCH(bool, fails);
        QFETCH(QString, opened);
        QFETCH(QString, message);
        SettingsFixture f;
        if (answer != QLatin1String("-"))
            f.updates->answer = answer;
        if (fails)
            f.updates->failure = ConnectionException(kOffline);
        f.open();
        QVERIFY(!f.tile(Tile::update)->hasTitleDot());
        emit f.tile(Tile::update)->clicked();
        QVERIFY(spinUntil([&] { return !f.screen->isChecking(); }));
        KitWindow::settle();
        QCOMPARE(f.opener->opened.isEmpty() ? QString() : f.opener->opened.first().toString(), opened);
        QCOMPARE(f.currentMessage(), message);
        QVERIFY(f.tile(Tile::update)->isEnabled());
        // The dot must not depend on a tap or on a new check: the flag is changed and the signal
        // alone has to make the tile look again.
        f.updates->newer = true;
        emit f.updates->changed();
        QVERIFY(f.tile(Tile::update)->hasTitleDot());
    }

    void helpPage() {
        SettingsFixture f;
        f.open();
        emit f.tile(Tile::help)->clicked();
        // Checked without settling, so the tap has to open the page directly.
        QCOMPARE(f.opener->opened, QList<QUrl>{sitePageUrl(QStringLiteral("/help/"))});
        // Links are filtered before the opener: neither a file address nor plain http gets
        // through, so the list below still holds just the help page.
        QVERIFY(!openExternalLink(f.opener, QUrl(QStringLiteral("file:///etc/passwd"))));
        QVERIFY(!openExternalLink(f.opener, QUrl(QStringLiteral("http://example.com/help/"))));
        QCOMPARE(f.opener->opened.size(), 1);
    }

    // The tiles of screens built elsewhere open a page or dialog in their place.
    void destinations_data() {
        // The tile travels through the table as an int and is cast back to its id in the test.
        QTest::addColumn<int>("tile");
        QTest::addColumn<QString>("opened");
        QTest::newRow("profile") << int(Tile::profile) << "profileScreen";
        QTest::newRow("sessions") << int(Tile::sessions) << "activeSessionsScreen";
        QTest::newRow("support") << int(Tile::support) << "supportDialog";
        QTest::newRow("about") << int(Tile::about) << "aboutDialog";
    }
    void destinations() {
        QFETCH(int, tile);
        QFETCH(QString, opened);
        SettingsFixture f;
        f.open();
        emit f.tile(Tile(tile))->clicked();
        KitWindow::settle();
        QCOMPARE(f.topName(), opened);
        // A depth of 2 means that the page or dialog lies over the settings screen, so closing it
        // leads back there.
        QCOMPARE(f.window.navigator->depth(), 2);
    }

    // The about and support dialogs, opened from their tiles, paint their own white background over the
    // dimmed settings list: every pixel of their edge beside the text, under the title, is white.
    void dialogsPaintTheirBackground_data() {
        QTest::addColumn<int>("tile");
        QTest::newRow("support") << int(Tile::support);
        QTest::newRow("about") << int(Tile::about);
    }
    void dialogsPaintTheirBackground() {
        QFETCH(int, tile);
        SettingsFixture f;
        f.open();
        emit f.tile(Tile(tile))->clicked();
        KitWindow::settle();
        auto* dialog = qobject_cast<AppDialog*>(f.window.topContent());
        QVERIFY(dialog);
        // The whole window is grabbed and not the dialog alone, so that a background left
        // unpainted would show the dimmed list behind it.
        const QImage shown = f.window.window->grab().toImage();
        // The dialog's position is mapped to the window, since the picture uses the window's
        // coordinates.
        const QRect box(dialog->mapTo(f.window.window.get(), QPoint(0, 0)), dialog->size());
        const int top = box.top() + (dialog->titleBar() ? dialog->titleBar()->height() : 0);
        // One pixel more than the corner radius keeps the samples clear of the rounded corners,
        // where the background behind shows through.
        const int inset = theme::metrics::dialogCornerRadius + 1;
        for (int y = top + inset; y < box.bottom() - inset; y += 7) {
            const QColor edge = shown.pixelColor(box.right() - 3, y); // the text's side, right to left
            QVERIFY2(edge == QColor(Qt::white),
                     qPrintable(QStringLiteral("%1 at y %2").arg(edge.name()).arg(y)));
        }
    }

    // Each awaited action with the tab gone while it waits (its route closed, or every route replaced), then
    // the wait ending well or badly: nothing touches the deleted tab, nothing is shown or reported.
    void lifetime_data() {
        addLifetimeRows<SettingsWaiting>("waiting", {
                                                        {SettingsWaiting::load, "load"},
                                                        {SettingsWaiting::invite, "invite"},
                                                        {SettingsWaiting::updateCheck, "update check"},
                                                        {SettingsWaiting::currencyDialog, "currency dialog"},
                                                        {SettingsWaiting::signOutDialog, "sign-out dialog"},
                                                        {SettingsWaiting::passcodeDialog, "passcode dialog"},
                                                    });
    }
    void lifetime() {
        QFETCH(SettingsWaiting, waiting);
        QFETCH(ScreenEnd, end);
        QFETCH(bool, succeeds);
        SettingsFixture f;
        auto reporter = std::make_shared<RecordingCrashReporter>();
        const auto installedReporter = installCrashReporter(reporter);
        auto call = std::make_shared<Pending<bool>>();
        // Relies on the order of the enum: load, invite and update check come first and wait for a
        // call, the rest wait for a dialog. A new value has to be put in the right group.
        const bool isCall = waiting <= SettingsWaiting::updateCheck;
        // The first load starts when the screen opens, so its hold has to be in place before
        // open(). The other holds are set after loading, or they would not be the one thing waited
        // for.
        if (waiting == SettingsWaiting::load)
            f.users->readSettings.hold = call;
        // A plain page below the tab leaves the navigator something to show when the tab's route
        // is closed.
        f.window.navigator->pushRoute(new QWidget);
        SettingsScreen* screen = f.open();
        // An enabled invitation tile shows that the settings have loaded, so what is pending
        // afterwards is the action under test.
        if (waiting != SettingsWaiting::load)
            QVERIFY(spinUntil([&] { return f.tile(Tile::invite)->isEnabled(); }));
        switch (waiting) {
        case SettingsWaiting::load:
            break;
        case SettingsWaiting::invite:
            f.users->saveInvite.hold = call;
            runGuarded(screen, screen->toggleInviteSetting(), QStringLiteral("invite"));
            break;
        case SettingsWaiting::updateCheck:
            f.updates->hold = call;
            runGuarded(screen, screen->checkForUpdateFromSettings(), QStringLiteral("update"));
            break;
        case SettingsWaiting::currencyDialog:
            runGuarded(screen, screen->chooseCurrency(), QStringLiteral("currency"));
            break;
        case SettingsWaiting::signOutDialog:
            runGuarded(screen, screen->confirmSignOut(), QStringLiteral("signOut"));
            break;
        case SettingsWaiting::passcodeDialog:
            // No passcode is stored in this test, so the tile leads to setting one, which is why
            // the answer given further down is a reminder text.
            QTest::mouseClick(f.tile(Tile::passcode), Qt::LeftButton);
            break;
        }
        // The tab may be ended once the action is truly waiting, seen from the awaited call or
        // from a dialog on top of the tab. Ended earlier, the row would test nothing.
        if (isCall)
            QVERIFY(spinUntil([&] { return call->isAwaited(); }));
        else
            QVERIFY(spinUntil([&] { return f.window.topContent() != screen; }));
        // Replacing all routes deletes the dialog as well, so it is held by a QPointer and checked
        // before it is closed.
        QPointer<QWidget> opened = isCall ? nullptr : f.window.topContent();

        QVERIFY(endScreen(f.window, screen, end));
        // The call is answered after the tab has gone, so the waiting code resumes without its
        // screen. The rejected case checks that even a server error is neither shown nor reported
        // then.
        if (isCall) {
            if (succeeds)
                call->resolve(true);
            else
                call->reject(ApiException(500, QStringLiteral("خطای سرور")));
        } else if (opened && Route::of(opened) && Route::of(opened)->isMounted()) {
            // Left empty, it closes the dialog without an answer, as a dismissal does. A value has
            // to carry the type that the waiting code expects: a Currency, a bool or a QString,
            // because std::any does not convert between types.
            std::optional<std::any> result;
            if (succeeds) {
                if (waiting == SettingsWaiting::currencyDialog)
                    result = std::any(Currency::toman);
                else if (waiting == SettingsWaiting::signOutDialog)
                    result = std::any(true);
                else
                    result = std::any(QStringLiteral("یادآور"));
            }
            f.window.navigator->close(Route::of(opened), result);
        }
        // Gives the resumed code time to run to its end; checked sooner, the two lists could be
        // empty just because nothing had happened yet.
        settleAfterWait();
        QVERIFY(reporter->reports.isEmpty());
        QVERIFY(!f.window.messages()->current());
    }
};

PELVORA_TEST(SettingsScreenTest)
#include "tst_settings_screen.moc"
