// Gallery states of the sign-in, verification, sessions, profile and about screens.
#include "gallery_states.h"

#include "api/account/auth_use_cases.h"
#include "api/account/session_use_cases.h"
#include "api/account/user_use_cases.h"
#include "core/base/di_container.h"
#include "features/account/active_sessions_screen.h"
#include "features/account/licenses_screen.h"
#include "features/account/profile_screen.h"
#include "features/account/settings/settings_destinations.h"
#include "features/account/sign_in/login_screen.h"
#include "features/account/sign_in/verification_screen.h"
#include "model/account/user_session.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/navigation/navigator.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>

namespace pelvora::gallery {

namespace {

const qint64 kDemoMobile = 989120000000;

// Sign-in that answers at once: the step a reply leads to shows without a server.
class DemoAuth : public AuthRepository {
public:
    std::optional<User> reply;
    QCoro::Task<std::optional<QStringList>> sendSmsLoginCode(qint64) override {
        co_return QStringList{QStringLiteral("10004000"), QStringLiteral("3000505")};
    }
    QCoro::Task<QString> sendEmailLoginCode(SmsLoginCode) override {
        co_return QStringLiteral("r***@example.com");
    }
    QCoro::Task<std::optional<User>> signIn(SmsLoginCode, std::optional<EmailLoginCode>,
                                            std::optional<User>) override {
        co_return reply;
    }
};

class DemoSessions : public SessionRepository {
public:
    QCoro::Task<QList<UserSession>> fetchSessions() override {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        QList<UserSession> sessions;
        const auto add = [&](const char* id, const char* platform, const char* ip, qint64 ago, bool current) {
            UserSession s;
            s.id = QString::fromLatin1(id);
            s.platform = QString::fromLatin1(platform);
            s.ip = QString::fromLatin1(ip);
            s.appVersion = QStringLiteral("2.0.0");
            s.login = jalaliFromUnixSeconds(now - ago, "login");
            s.lastActivity = jalaliFromUnixSeconds(now - ago / 4, "lastActivity");
            s.current = current;
            sessions.append(s);
        };
        add("c", "\"Linux x86_64\"", "192.168.1.10", 86400 * 3, true);
        add("b", "\"Android 14\"", "5.160.12.40", 86400 * 12, false);
        add("a", "Windows 11", "2.180.4.9", 86400 * 40, false);
        sortSessions(sessions);
        co_return sessions;
    }
    QCoro::Task<void> deleteSession(QString) override { co_return; }
    QCoro::Task<void> signOutSession() override { co_return; }
    QCoro::Task<void> registerPushToken(std::optional<QString>) override { co_return; }
};

class DemoUser : public UserRepository {
public:
    QCoro::Task<User> fetchProfile() override {
        User user;
        user.id = 1;
        user.mobile = kDemoMobile;
        user.profile = UserProfile{QStringLiteral("علی"), QStringLiteral("محمدی"), {}};
        co_return user;
    }
    QCoro::Task<void> updateProfile(UserProfile) override { co_return; }
    QCoro::Task<User> fetchUserSettings() override { co_return User{}; }
    QCoro::Task<void> updateUserSettings(bool) override { co_return; }
    QCoro::Task<void> checkPassword(QString) override { co_return; }
    QCoro::Task<void> changePassword(std::optional<QString>, std::optional<QString>,
                                     std::optional<QString>) override {
        co_return;
    }
    QCoro::Task<QString> sendPasswordRecoveryCode() override { co_return QString(); }
    QCoro::Task<void> removePasswordWithCode(qint64) override { co_return; }
    QCoro::Task<void> addRecoveryEmail(QString, std::optional<QString>) override { co_return; }
    QCoro::Task<void> confirmRecoveryEmail(std::optional<QString>, qint64) override { co_return; }
    QCoro::Task<void> removeRecoveryEmail(std::optional<QString>) override { co_return; }
};

template <typename T, typename R> void replace(const std::shared_ptr<R>& repository) {
    DiContainer& c = DiContainer::instance();
    c.remove<T>();
    c.registerSingleton<T>([repository](DiContainer&) { return std::make_shared<T>(repository); });
}

// The demo repositories behind the screens' use cases; the sign-in reply as given.
std::shared_ptr<DemoAuth> registerDemoAccount(std::optional<User> reply = std::nullopt) {
    auto auth = std::make_shared<DemoAuth>();
    auth->reply = std::move(reply);
    replace<SendSmsLoginCodeUseCase>(auth);
    replace<SendEmailLoginCodeUseCase>(auth);
    DiContainer& c = DiContainer::instance();
    c.remove<LoginUseCase>();
    c.registerSingleton<LoginUseCase>(
        [auth](DiContainer&) { return std::make_shared<LoginUseCase>(auth, nullptr); });
    auto sessions = std::make_shared<DemoSessions>();
    replace<GetUserSessionsUseCase>(sessions);
    replace<EndUserSessionUseCase>(sessions);
    auto user = std::make_shared<DemoUser>();
    replace<FetchProfileUseCase>(user);
    replace<UpdateProfileUseCase>(user);
    return auth;
}

void loginState(Navigator* nav, bool withError) {
    registerDemoAccount();
    auto* login = new LoginScreen;
    nav->replaceAll(login);
    if (withError) {
        login->mobileEdit()->setText(QStringLiteral("0812345"));
        login->submitButton()->click();
    }
}

// The verification screen brought to a step through the demo replies.
void verificationState(Navigator* nav, VerificationScreen::Step step) {
    using Step = VerificationScreen::Step;
    std::optional<User> reply;
    if (step == Step::password || step == Step::recovery) {
        reply = User{};
        reply->passwordHint = QStringLiteral("نام شهر محل تولد");
    }
    std::shared_ptr<DemoAuth> auth = registerDemoAccount(reply);
    nav->replaceAll(new QLabel);
    auto* screen = new VerificationScreen(
        DiContainer::instance().get<LoginUseCase>(), DiContainer::instance().get<SendEmailLoginCodeUseCase>(),
        kDemoMobile, QStringList{QStringLiteral("10004000"), QStringLiteral("3000505")});
    nav->pushRoute(screen);
    if (step == Step::verification) {
        screen->codeEdit()->setText(QStringLiteral("1234"));
        return;
    }
    screen->codeEdit()->setText(QStringLiteral("123456")); // the demo reply arrives at once
    if (step == Step::registration) {
        screen->firstNameEdit()->setText(QStringLiteral("علی"));
    } else if (step == Step::password) {
        screen->passwordEdit()->setText(QStringLiteral("secret"));
    } else {
        screen->forgotPasswordButton()->click();
        screen->recoveryEdit()->setText(QStringLiteral("654321"));
    }
}

// The settings page with one of its dialogs, opened as its tile opens it.
void pageWithDialog(Navigator* nav, void (*open)(QWidget* screen)) {
    registerDemoAccount();
    QWidget* page = galleryBasePage(QStringLiteral("تنظیمات"));
    nav->replaceAll(page);
    open(page);
}

} // namespace

QList<GalleryState> signInScreenGalleryStates() {
    using Step = VerificationScreen::Step;
    return {
        {QStringLiteral("login"), QStringLiteral("ورود"), [](Navigator* nav) { loginState(nav, false); }},
        {QStringLiteral("login-invalid"), QStringLiteral("ورود: شماره نامعتبر"),
         [](Navigator* nav) { loginState(nav, true); }},
        {QStringLiteral("verification-code"), QStringLiteral("کد تایید"),
         [](Navigator* nav) { verificationState(nav, Step::verification); }},
        {QStringLiteral("verification-register"), QStringLiteral("ثبت‌نام"),
         [](Navigator* nav) { verificationState(nav, Step::registration); }},
        {QStringLiteral("verification-password"), QStringLiteral("رمز عبور دو مرحله‌ای"),
         [](Navigator* nav) { verificationState(nav, Step::password); }},
        {QStringLiteral("verification-recovery"), QStringLiteral("کد بازیابی"),
         [](Navigator* nav) { verificationState(nav, Step::recovery); }},
        {QStringLiteral("active-sessions"), QStringLiteral("ورودهای فعال"),
         [](Navigator* nav) {
             registerDemoAccount();
             nav->replaceAll(new ActiveSessionsScreen);
         }},
        {QStringLiteral("profile"), QStringLiteral("پروفایل کاربری"),
         [](Navigator* nav) {
             registerDemoAccount();
             nav->replaceAll(new ProfileScreen);
         }},
        {QStringLiteral("about"), QStringLiteral("درباره"),
         [](Navigator* nav) { pageWithDialog(nav, &openAboutDialog); }},
        {QStringLiteral("licenses"), QStringLiteral("لایسنس‌ها"),
         [](Navigator* nav) { nav->replaceAll(new LicensesScreen); }},
        {QStringLiteral("support"), QStringLiteral("پشتیبانی"),
         [](Navigator* nav) { pageWithDialog(nav, &openSupportDialog); }},
    };
}

} // namespace pelvora::gallery
