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
#include "support/fakes/fake_auth_repository.h"
#include "support/fakes/fake_session_repository.h"
#include "support/fakes/fake_user_repository.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/navigation/navigator.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>

namespace pelvora::gallery {

namespace {

// Used for both the demo user's profile and the verification screen, so the two show the same
// number.
const qint64 kDemoMobile = 989120000000;

// The signed-in sessions, a few days old, answered at once.
QList<UserSession> demoSessions() {
    // Read once, so the times of all three sessions are measured from the same instant.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QList<UserSession> sessions;
    const auto add = [&](const char* id, const char* platform, const char* ip, qint64 ago, bool current) {
        UserSession s;
        s.id = QString::fromLatin1(id);
        s.platform = QString::fromLatin1(platform);
        s.ip = QString::fromLatin1(ip);
        s.appVersion = QStringLiteral("2.0.0");
        s.login = jalaliFromUnixSeconds(now - ago, "login");
        // Dividing the age by four puts the last activity between the login and now. For the first
        // session the login is 259200 seconds ago (3 days) and the last activity 64800 seconds ago
        // (18 hours).
        s.lastActivity = jalaliFromUnixSeconds(now - ago / 4, "lastActivity");
        s.current = current;
        sessions.append(s);
    };
    // The quotation marks in the first two platforms are part of the text, while the third has
    // none, so the list is shown with both forms.
    add("c", "\"Linux x86_64\"", "192.168.1.10", 86400 * 3, true);
    add("b", "\"Android 14\"", "5.160.12.40", 86400 * 12, false);
    add("a", "Windows 11", "2.180.4.9", 86400 * 40, false);
    // The order on screen comes from this sort, not from the order of the calls above.
    sortSessions(sessions);
    return sessions;
}

// Swaps the registration of one use case for one built on the given repository. T must be
// constructible from that repository alone. The factory holds the shared pointer by value, so the
// repository outlives the function that created it. Call this before a screen takes its use cases
// from the container, or the screen keeps the earlier ones.
template <typename T, typename R> void replace(const std::shared_ptr<R>& repository) {
    DiContainer& c = DiContainer::instance();
    c.remove<T>();
    c.registerSingleton<T>([repository](DiContainer&) { return std::make_shared<T>(repository); });
}

// The demo repositories behind the screens' use cases, answering at once (the step a reply leads to shows
// without a server); the sign-in reply as given.
std::shared_ptr<test::FakeAuthRepository> registerDemoAccount(std::optional<User> reply = std::nullopt) {
    // New fakes are made on every call, so what was typed or ended in one state doesn't carry over
    // to the next.
    auto auth = std::make_shared<test::FakeAuthRepository>();
    auth->numbers = QStringList{QStringLiteral("10004000"), QStringLiteral("3000505")};
    // The reply decides which step follows the code: no user leads to registration, a user with a
    // password hint leads to the password step.
    auth->lastly = test::FakeAuthRepository::Answer{std::move(reply)};
    replace<SendSmsLoginCodeUseCase>(auth);
    replace<SendEmailLoginCodeUseCase>(auth);
    DiContainer& c = DiContainer::instance();
    // Registered by hand because LoginUseCase takes a second argument, which replace cannot pass.
    c.remove<LoginUseCase>();
    c.registerSingleton<LoginUseCase>(
        [auth](DiContainer&) { return std::make_shared<LoginUseCase>(auth, nullptr); });
    auto sessions = std::make_shared<test::FakeSessionRepository>();
    // The sessions are built at each fetch, not at registration, so their ages count from the
    // moment the screen asks.
    sessions->fetchAll.answer = [](std::monostate&) { return demoSessions(); };
    replace<GetUserSessionsUseCase>(sessions);
    replace<EndUserSessionUseCase>(sessions);
    auto user = std::make_shared<test::FakeUserRepository>();
    user->user.id = 1;
    user->user.mobile = kDemoMobile;
    user->user.profile = UserProfile{QStringLiteral("علی"), QStringLiteral("محمدی"), {}};
    replace<FetchProfileUseCase>(user);
    replace<UpdateProfileUseCase>(user);
    return auth;
}

// The demo account has to be registered first, because fromContainer takes whatever use cases the
// container holds at that point.
void loginState(Navigator* nav, bool withError) {
    registerDemoAccount();
    auto* login = new LoginScreen(LoginUseCases::fromContainer());
    nav->replaceAll(login);
    if (withError) {
        // The number is too short, and the button is clicked as a user would, so the error comes
        // from the screen's own check and isn't set from outside.
        login->mobileEdit()->setText(QStringLiteral("0812345"));
        login->submitButton()->click();
    }
}

// The verification screen brought to a step through the demo replies.
void verificationState(Navigator* nav, VerificationScreen::Step step) {
    using Step = VerificationScreen::Step;
    std::optional<User> reply;
    // Recovery needs the same reply as the password step because it is reached from there. For the
    // other two steps the reply stays empty.
    if (step == Step::password || step == Step::recovery) {
        reply = User{};
        reply->passwordHint = QStringLiteral("نام شهر محل تولد");
    }
    // Has to come before the get calls below; otherwise the screen would be built on use cases
    // from an earlier state, with that state's reply.
    registerDemoAccount(reply);
    // Clears the earlier routes and leaves an empty label as the bottom one, so that the
    // verification screen is pushed on top of something, as it is after the login screen.
    nav->replaceAll(new QLabel);
    auto* screen = new VerificationScreen(
        DiContainer::instance().get<LoginUseCase>(), DiContainer::instance().get<SendEmailLoginCodeUseCase>(),
        nullptr, kDemoMobile, QStringList{QStringLiteral("10004000"), QStringLiteral("3000505")});
    nav->pushRoute(screen);
    if (step == Step::verification) {
        // Four digits are an unfinished code, so nothing is sent and the screen stays on this
        // step. The six digits used below are what moves it on.
        screen->codeEdit()->setText(QStringLiteral("1234"));
        return;
    }
    screen->codeEdit()->setText(QStringLiteral("123456")); // the demo reply arrives at once
    // The fields filled in here belong to the step that the reply has just opened, so this relies
    // on the reply having been handled before setText returned.
    if (step == Step::registration) {
        screen->firstNameEdit()->setText(QStringLiteral("علی"));
    } else if (step == Step::password) {
        screen->passwordEdit()->setText(QStringLiteral("secret"));
    } else {
        // Only recovery is left here. It is opened from the password step, so the button has to be
        // clicked before the recovery field is filled.
        screen->forgotPasswordButton()->click();
        screen->recoveryEdit()->setText(QStringLiteral("654321"));
    }
}

// The settings page with one of its dialogs, opened as its tile opens it.
void pageWithDialog(Navigator* nav, void (*open)(QWidget* screen, std::shared_ptr<UrlOpener> opener)) {
    // Registered before the dialog function runs, so anything it takes from the container is the
    // demo version. The opener is passed as null, which means that no real link opener is
    // supplied.
    registerDemoAccount();
    QWidget* page = galleryBasePage(QStringLiteral("تنظیمات"));
    nav->replaceAll(page);
    open(page, nullptr);
}

} // namespace

QList<GalleryState> signInScreenGalleryStates() {
    using Step = VerificationScreen::Step;
    // Each opener sets up its own state, so they can run in any order. All but the licenses one
    // register the demo account first, directly or through a helper.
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
             nav->replaceAll(new ActiveSessionsScreen(ActiveSessionsUseCases::fromContainer()));
         }},
        {QStringLiteral("profile"), QStringLiteral("پروفایل کاربری"),
         [](Navigator* nav) {
             registerDemoAccount();
             nav->replaceAll(new ProfileScreen(ProfileUseCases::fromContainer()));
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
