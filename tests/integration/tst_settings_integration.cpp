// The settings screen against the development server (a child process): sign in through the auth use cases,
// turn the invitation switch (the server keeps it), set a passcode, sign out; start again behind the passcode
// lock. And the seeded account with a two-step password, checked through the settings tile.
#include "api/account/session_api.h"
#include "api/account/session_use_cases.h"
#include "api/account/user_api.h"
#include "api/account/user_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/preference_keys.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/account/passcode/passcode_dialogs.h"
#include "features/account/passcode/passcode_lock_screen.h"
#include "features/account/passcode/secret_line_edit.h"
#include "features/account/settings/settings_screen.h"
#include "features/account/two_step/password_check_dialog.h"
#include "features/account/user_home_screen_factory.h"
#include "support/harness/kit_window.h"
#include "support/harness/spin_until.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/dialogs/menu_dialog.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/tiles/settings_tile.h"
#include "ui_kit/tiles/toggle_switch.h"

#include <QLabel>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

using Tile = SettingsScreen::TileId;

namespace {

const QString kSeededPassword = QStringLiteral("12345678");

// One installation: a real ApiClient with its token store, the preferences of this computer, and every
// use case the account screens resolve, registered in the container.
struct SettingsInstallation : DevServerDevice {
    explicit SettingsInstallation(const DevServerFixture& server) : DevServerDevice(server, 10000) {
        users = std::make_shared<UserApi>(client, ApiUrls(apiBase));
        sessions = std::make_shared<SessionApi>(client, ApiUrls(apiBase));
        auto& c = DiContainer::instance();
        c.registerSingleton<Preferences>([this](DiContainer&) { return local; });
        c.registerSingleton<GetLocalSettingsUseCase>(
            [this](DiContainer&) { return std::make_shared<GetLocalSettingsUseCase>(store); });
        c.registerSingleton<StorePasscodeUseCase>([this](DiContainer&) {
            return std::make_shared<StorePasscodeUseCase>(store, passcode::minIterations);
        });
        c.registerSingleton<VerifyPasscodeUseCase>(
            [this](DiContainer&) { return std::make_shared<VerifyPasscodeUseCase>(store); });
        c.registerSingleton<GetPasscodeHintUseCase>(
            [this](DiContainer&) { return std::make_shared<GetPasscodeHintUseCase>(store); });
        c.registerSingleton<SetCurrencyUseCase>(
            [this](DiContainer&) { return std::make_shared<SetCurrencyUseCase>(store); });
        c.registerSingleton<SetSaveSortUseCase>(
            [this](DiContainer&) { return std::make_shared<SetSaveSortUseCase>(store); });
        c.registerSingleton<SessionCheckUseCase>(
            [this](DiContainer&) { return std::make_shared<SessionCheckUseCase>(session); });
        c.registerSingleton<SignOutSessionUseCase>(
            [this](DiContainer&) { return std::make_shared<SignOutSessionUseCase>(sessions); });
        c.registerSingleton<Logout>([this](DiContainer&) { return logout; });
        registerUser<GetUserSettingsUseCase>();
        registerUser<SetInviteSettingUseCase>();
        registerUser<CheckPasswordUseCase>();
        registerUser<ChangePasswordUseCase>();
        registerUser<SendPasswordRecoveryCodeUseCase>();
        registerUser<RemovePasswordWithCodeUseCase>();
        registerUser<AddRecoveryEmailUseCase>();
        registerUser<ConfirmRecoveryEmailUseCase>();
        registerUser<RemoveRecoveryEmailUseCase>();
        c.registerSingleton<UserHomeScreenFactory>([](DiContainer&) {
            return std::make_shared<UserHomeScreenFactory>(UserHomeScreenFactory{&makeHomePage});
        });
    }
    template <typename UseCase> void registerUser() {
        DiContainer::instance().registerSingleton<UseCase>(
            [this](DiContainer&) { return std::make_shared<UseCase>(users); });
    }
    // Sign-in through the auth use cases with the code the server was started with; the password step
    // when the account has one.
    bool signIn(qint64 mobile, std::optional<QString> password = std::nullopt) {
        std::optional<User> asked;
        if (password) {
            User withPassword;
            withPassword.password = password;
            asked = withPassword;
        }
        const std::optional<User> user = DevServerDevice::signIn(mobile, asked);
        return user && user->id > 0 && runTask(session->hasStoredJwt());
    }
    User serverUser() { return runTask(GetUserSettingsUseCase(users)()); }

    static QWidget* makeHomePage(bool) {
        auto* page = new QLabel(QStringLiteral("خانه"));
        page->setObjectName(QStringLiteral("userHomePage"));
        return page;
    }

    std::shared_ptr<MemoryPreferences> local = std::make_shared<MemoryPreferences>();
    std::shared_ptr<PrefsSettingsStore> store = std::make_shared<PrefsSettingsStore>(local);
    std::shared_ptr<UserApi> users;
    std::shared_ptr<SessionApi> sessions;
};

QString topName(const KitWindow& window) {
    return window.topContent() ? window.topContent()->objectName() : QString();
}

template <typename T> T* topOf(const KitWindow& window) {
    QWidget* content = window.topContent();
    return content ? content->findChild<T*>() : nullptr;
}

} // namespace

class TestSettingsIntegration : public QObject {
    Q_OBJECT

private:
    DevServerFixture server_;

private slots:
    void initTestCase() { QVERIFY2(server_.start(), qPrintable(server_.errorString())); }

    void cleanupTestCase() {
        const DevServerExit exit = server_.stop();
        QVERIFY(exit.finished);
    }

    void settingsPasscodeAndSignOut() {
        KitWindow window;
        SettingsInstallation device(server_);
        QVERIFY(device.signIn(demo::kManagerMobile));
        const bool invitedBefore = inviteAllowed(device.serverUser());

        // Settings: the server-backed tiles come from the server.
        auto* screen = new SettingsScreen;
        window.navigator->pushRoute(screen);
        SettingsTile* invite = screen->tile(Tile::invite);
        QVERIFY(spinUntil([&] { return invite->isEnabled(); }, 10000));
        QCOMPARE(invite->toggle()->isChecked(), invitedBefore);
        QCOMPARE(screen->tile(Tile::twoStep)->subtitle(), QStringLiteral("غیرفعال"));

        // The invitation switch: the server stores the new value.
        invite->toggle()->click();
        QVERIFY(spinUntil([&] { return !screen->isSending(); }, 10000));
        QCOMPARE(invite->toggle()->isChecked(), !invitedBefore);
        QCOMPARE(inviteAllowed(device.serverUser()), !invitedBefore);

        // A passcode with its reminder.
        emit screen->tile(Tile::passcode)->clicked();
        KitWindow::settle();
        auto* setup = topOf<PasscodeSetupDialog>(window);
        QVERIFY(setup);
        setup->codeEdit()->setText(QStringLiteral("2468"));
        setup->repeatEdit()->setText(QStringLiteral("2468"));
        setup->reminderEdit()->setText(QStringLiteral("زوج"));
        QTest::mouseClick(setup->confirmButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return screen->snapshot().hasPasscode; }, 10000));
        QCOMPARE(screen->tile(Tile::passcode)->subtitle(), QStringLiteral("فعال"));

        // Sign-out: the sign-in page, no token; the passcode stays.
        emit screen->tile(Tile::signOut)->clicked();
        KitWindow::settle();
        auto* leave = window.topContent()->findChild<AsyncTextButton*>(QStringLiteral("signOutButton"));
        QVERIFY(leave);
        QTest::mouseClick(leave, Qt::LeftButton);
        QVERIFY(spinUntil([&] { return topName(window) == QLatin1String("signInPage"); }, 10000));
        QVERIFY(!runTask(device.session->hasStoredJwt()));
        QVERIFY(device.local->contains(prefkey::passcode));

        // Start again: the lock comes first; without a token it leads to the sign-in page.
        window.navigator->replaceAll(new PasscodeLockScreen);
        KitWindow::settle();
        auto* lock = topOf<PasscodeLockScreen>(window);
        if (!lock)
            lock = qobject_cast<PasscodeLockScreen*>(window.topContent());
        QVERIFY(lock);
        lock->codeEdit()->setText(QStringLiteral("2468"));
        QTest::keyClick(lock->codeEdit(), Qt::Key_Return);
        QVERIFY(spinUntil([&] { return topName(window) == QLatin1String("signInPage"); }, 10000));

        // Signed in again and started again: the right code leads to the user home.
        QVERIFY(device.signIn(demo::kManagerMobile));
        window.navigator->replaceAll(new PasscodeLockScreen);
        KitWindow::settle();
        lock = qobject_cast<PasscodeLockScreen*>(window.topContent());
        QVERIFY(lock);
        lock->codeEdit()->setText(QStringLiteral("2468"));
        QTest::mouseClick(lock->unlockButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return topName(window) == QLatin1String("userHomePage"); }, 10000));

        // Leave the account as it was for the other tests.
        runTask(SetInviteSettingUseCase(device.users)(invitedBefore));
    }

    // The seeded account with a password: the tile reads "فعال", a wrong password stays in the dialog with
    // the server's message, the right one opens the options with change and remove.
    void twoStepPasswordAccount() {
        KitWindow window;
        SettingsInstallation device(server_);
        QVERIFY(device.signIn(demo::kPasswordMobile, kSeededPassword));
        auto* screen = new SettingsScreen;
        window.navigator->pushRoute(screen);
        SettingsTile* twoStep = screen->tile(Tile::twoStep);
        QVERIFY(spinUntil([&] { return twoStep->isEnabled(); }, 10000));
        QCOMPARE(twoStep->subtitle(), QStringLiteral("فعال"));
        emit twoStep->clicked();
        KitWindow::settle();
        auto* check = topOf<PasswordCheckDialog>(window);
        QVERIFY(check);
        QVERIFY(check->findChild<QLabel*>() != nullptr);
        check->passwordEdit()->setText(QStringLiteral("wrong-one"));
        QTest::mouseClick(check->confirmButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return window.messages()->current().has_value(); }, 10000));
        QCOMPARE(window.messages()->current()->text, QStringLiteral("رمز عبور صحیح نیست."));
        QCOMPARE(topOf<PasswordCheckDialog>(window), check);
        check->passwordEdit()->setText(kSeededPassword);
        QTest::keyClick(check->passwordEdit(), Qt::Key_Return);
        QVERIFY(spinUntil([&] { return qobject_cast<MenuDialog*>(window.topContent()) != nullptr; }, 10000));
        auto* menu = qobject_cast<MenuDialog*>(window.topContent());
        QCOMPARE(menu->row(0)->text(), QStringLiteral("تغییر رمز عبور"));
        QCOMPARE(menu->row(1)->text(), QStringLiteral("حذف رمز عبور"));
        closeCurrentRoute(menu);
        KitWindow::settle();
        QCOMPARE(topName(window), QStringLiteral("settingsScreen"));
    }
};

QTEST_MAIN(TestSettingsIntegration)
#include "tst_settings_integration.moc"
