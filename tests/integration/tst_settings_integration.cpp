// The settings screen against the development server (a child process), driven by clicks and typing: sign in
// through the auth use cases, turn the invitation switch (the server keeps it), set a passcode, sign out;
// start again behind the passcode lock. The seeded account with a two-step password, checked through the
// settings tile. And a new account through every two-step road: a recovery e-mail added and confirmed, a
// password set, removed with an e-mailed recovery code, and the e-mail removed.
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
#include "features/account/two_step/password_dialog.h"
#include "features/account/two_step/recovery_email_dialog.h"
#include "features/account/user_home_screen_factory.h"
#include "support/harness/kit_window.h"
#include "support/harness/spin_until.h"
#include "support/harness/user_input.h"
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
constexpr char kSettingsCode[] = "246813"; // six digits, as the e-mailed codes are typed
constexpr qint64 kNewAccountMobile = 989120000055;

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
        registerUser<SendPasswordRecoveryCodeUseCase>(QStringLiteral("user"));
        registerUser<RemovePasswordWithCodeUseCase>();
        registerUser<AddRecoveryEmailUseCase>();
        registerUser<ConfirmRecoveryEmailUseCase>();
        registerUser<RemoveRecoveryEmailUseCase>();
        c.registerSingleton<UserHomeScreenFactory>([](DiContainer&) {
            return std::make_shared<UserHomeScreenFactory>(UserHomeScreenFactory{&makeHomePage});
        });
    }
    template <typename UseCase> void registerUser(const QString& name = {}) {
        DiContainer::instance().registerSingleton<UseCase>(
            [this](DiContainer&) { return std::make_shared<UseCase>(users); }, name);
    }
    // Sign-in through the auth use cases with the code the server was started with; the password step
    // when the account has one, the registration of a new number with a profile.
    bool signIn(qint64 mobile, std::optional<QString> password = std::nullopt, bool registering = false) {
        std::optional<User> asked;
        if (password || registering) {
            User withPassword;
            withPassword.password = password;
            if (registering)
                withPassword.profile = UserProfile{QStringLiteral("رها"), QStringLiteral("راهی")};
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

// The dialog or menu on top of the window once it has come; null when none comes.
QWidget* dialogOnTop(const KitWindow& window, const QWidget* below) {
    spinUntil([&] { return window.topContent() && window.topContent() != below; });
    return window.topContent() != below ? window.topContent() : nullptr;
}

} // namespace

class TestSettingsIntegration : public QObject {
    Q_OBJECT

private:
    DevServerFixture server_;

private slots:
    void initTestCase() { QVERIFY2(server_.start(kSettingsCode), qPrintable(server_.errorString())); }

    void cleanupTestCase() {
        const DevServerExit exit = server_.stop();
        QVERIFY(exit.finished);
        // Every call of the account's settings was made through the screens.
        const QString log = QString::fromUtf8(exit.log);
        for (const char* call :
             {"PUT /v1/user/settings 200", "POST /v1/user/password 200", "POST /v1/user/email 200",
              "PUT /v1/user/email 200", "PUT /v1/user/password 200", "PATCH /v1/user/password 200",
              "DELETE /v1/user/password 200", "DELETE /v1/user/email 200", "DELETE /v1/user/session 200"})
            QVERIFY2(log.contains(QLatin1String(call)), call);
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
        QVERIFY(clickLabel(screen, QStringLiteral("دریافت دعوت")));
        QVERIFY(spinUntil(
            [&] { return !screen->isSending() && invite->toggle()->isChecked() != invitedBefore; }, 10000));
        QCOMPARE(inviteAllowed(device.serverUser()), !invitedBefore);

        // A passcode with its reminder, typed.
        QVERIFY(clickLabel(screen, QStringLiteral("کد ورود به برنامه")));
        QWidget* setup = dialogOnTop(window, screen);
        QVERIFY(setup);
        QVERIFY(fillField(setup, QStringLiteral("کد ورود"), QStringLiteral("2468")));
        QVERIFY(fillField(setup, QStringLiteral("تکرار کد ورود"), QStringLiteral("2468")));
        QVERIFY(fillField(setup, QStringLiteral("یادآور"), QStringLiteral("زوج")));
        QVERIFY(clickShown(setup, QStringLiteral("تاییـد")));
        QVERIFY(spinUntil([&] { return screen->snapshot().hasPasscode; }, 10000));
        QCOMPARE(screen->tile(Tile::passcode)->subtitle(), QStringLiteral("فعال"));

        // Sign-out: the sign-in page, no token; the passcode stays.
        QVERIFY(clickLabel(screen, QStringLiteral("خروج از حساب کاربری")));
        QWidget* confirm = dialogOnTop(window, screen);
        QVERIFY(confirm);
        QVERIFY(clickShown(confirm, QStringLiteral("خروج")));
        QVERIFY(spinUntil([&] { return topName(window) == QLatin1String("signInPage"); }, 10000));
        QVERIFY(!runTask(device.session->hasStoredJwt()));
        QVERIFY(device.local->contains(prefkey::passcode));

        // Start again: the lock comes first; without a token it leads to the sign-in page.
        window.navigator->replaceAll(new PasscodeLockScreen);
        KitWindow::settle();
        QVERIFY(clickLineEdit(window.topContent(), QStringLiteral("کد ورود به برنامه")));
        typeText(QStringLiteral("2468"));
        pressKey(Qt::Key_Return);
        QVERIFY(spinUntil([&] { return topName(window) == QLatin1String("signInPage"); }, 10000));

        // Signed in again and started again: the right code leads to the user home.
        QVERIFY(device.signIn(demo::kManagerMobile));
        window.navigator->replaceAll(new PasscodeLockScreen);
        KitWindow::settle();
        QVERIFY(clickLineEdit(window.topContent(), QStringLiteral("کد ورود به برنامه")));
        typeText(QStringLiteral("2468"));
        QVERIFY(clickShown(window.topContent(), QStringLiteral("ورود")));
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
        QVERIFY(clickLabel(screen, QStringLiteral("احراز هویت دو مرحله‌ای")));
        QWidget* check = dialogOnTop(window, screen);
        QVERIFY(check && check->findChild<PasswordCheckDialog*>());
        QVERIFY(fillField(check, QStringLiteral("رمز عبور"), QStringLiteral("wrong-one")));
        QVERIFY(clickShown(check, QStringLiteral("تاییـد")));
        QVERIFY(spinUntil([&] { return window.messages()->current().has_value(); }, 10000));
        QCOMPARE(window.messages()->current()->text, QStringLiteral("رمز عبور صحیح نیست."));
        QCOMPARE(window.topContent(), check);
        QVERIFY(fillField(check, QStringLiteral("رمز عبور"), kSeededPassword));
        pressKey(Qt::Key_Return);
        QVERIFY(spinUntil([&] { return qobject_cast<MenuDialog*>(window.topContent()) != nullptr; }, 10000));
        auto* menu = qobject_cast<MenuDialog*>(window.topContent());
        QCOMPARE(menu->row(0)->text(), QStringLiteral("تغییر رمز عبور"));
        QCOMPARE(menu->row(1)->text(), QStringLiteral("حذف رمز عبور"));
        pressKey(Qt::Key_Escape);
        QVERIFY(spinUntil([&] { return topName(window) == QStringLiteral("settingsScreen"); }));
    }

    // A new account, without password or recovery e-mail, through every two-step road of the settings.
    void twoStepRoadsOfANewAccount() {
        KitWindow window;
        SettingsInstallation device(server_);
        QVERIFY(device.signIn(kNewAccountMobile, std::nullopt, true));
        auto* screen = new SettingsScreen;
        window.navigator->pushRoute(screen);
        SettingsTile* twoStep = screen->tile(Tile::twoStep);
        QVERIFY(spinUntil([&] { return twoStep->isEnabled(); }, 10000));
        const QString code = QString::fromLatin1(server_.code());

        // No recovery address yet: the first step asks for one; its code comes by e-mail.
        QVERIFY(clickLabel(screen, QStringLiteral("احراز هویت دو مرحله‌ای")));
        QWidget* email = dialogOnTop(window, screen);
        QVERIFY(email && email->findChild<RecoveryEmailDialog*>());
        QVERIFY(fillField(email, QStringLiteral("ایمیل"), QStringLiteral("roads@example.com")));
        pressKey(Qt::Key_Return);
        QVERIFY(spinUntil([&] { return shownField(email, QStringLiteral("کد تایید")) != nullptr; }, 10000));
        QVERIFY(fillField(email, QStringLiteral("کد تایید"), code));
        QVERIFY(clickShown(email, QStringLiteral("تاییـد")));
        QVERIFY(spinUntil([&] { return device.serverUser().email.has_value(); }, 10000));

        // Then the options: a password with its reminder.
        QVERIFY(spinUntil([&] { return qobject_cast<MenuDialog*>(window.topContent()) != nullptr; }, 10000));
        QVERIFY(clickShown(window.topContent(), QStringLiteral("تعیین رمز عبور")));
        QVERIFY(spinUntil([&] { return window.topContent()->findChild<PasswordDialog*>() != nullptr; }));
        QWidget* password = window.topContent();
        QVERIFY(fillField(password, QStringLiteral("رمز عبور"), QStringLiteral("roads-1234")));
        QVERIFY(fillField(password, QStringLiteral("تکرار رمز عبور"), QStringLiteral("roads-1234")));
        QVERIFY(fillField(password, QStringLiteral("یادآور"), QStringLiteral("جاده")));
        QVERIFY(clickShown(password, QStringLiteral("تاییـد")));
        QVERIFY(spinUntil([&] { return topName(window) == QStringLiteral("settingsScreen"); }, 10000));
        // The password is sent once its dialog has closed: wait for the answer.
        QVERIFY(spinUntil([&] { return twoStep->subtitle() == QStringLiteral("فعال"); }, 10000));
        QVERIFY(device.serverUser().hasPassword);

        // The password forgotten: removed with a recovery code sent to the address.
        QVERIFY(clickLabel(screen, QStringLiteral("احراز هویت دو مرحله‌ای")));
        QWidget* check = dialogOnTop(window, screen);
        QVERIFY(check && check->findChild<PasswordCheckDialog*>());
        QVERIFY(clickShown(check, QStringLiteral("بازیابی")));
        QVERIFY(spinUntil([&] { return shownField(check, QStringLiteral("کد بازیابی")) != nullptr; }, 10000));
        QVERIFY(fillField(check, QStringLiteral("کد بازیابی"), code));
        QVERIFY(clickShown(check, QStringLiteral("بازیابی")));
        QVERIFY(spinUntil([&] { return qobject_cast<MenuDialog*>(window.topContent()) != nullptr; }, 10000));
        QVERIFY(spinUntil([&] { return twoStep->subtitle() == QStringLiteral("غیرفعال"); }, 10000));
        QVERIFY(!device.serverUser().hasPassword);

        // And the recovery address removed from the options.
        QVERIFY(clickShown(window.topContent(), QStringLiteral("حذف ایمیل")));
        QVERIFY(clickShown(window.window.get(), QStringLiteral("حذف")));
        QVERIFY(spinUntil([&] { return topName(window) == QStringLiteral("settingsScreen"); }, 10000));
        QVERIFY(spinUntil([&] { return !device.serverUser().email; }, 10000));
        QVERIFY(!device.serverUser().hasPassword);
    }
};

PELVORA_TEST(TestSettingsIntegration)
#include "tst_settings_integration.moc"
