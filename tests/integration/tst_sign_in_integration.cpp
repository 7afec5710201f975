// The sign-in screens against the development server, offscreen, driven by typing and clicks: from the mobile
// number to the user home, then the profile and the active sessions (another device of the user signed out);
// the password step, the recovery step and the attempts the server ends.
#include "api/account/auth_use_cases.h"
#include "api/account/session_api.h"
#include "api/account/session_use_cases.h"
#include "api/account/user_api.h"
#include "api/account/user_use_cases.h"
#include "core/base/di_container.h"
#include "core/l10n/persian_text.h"
#include "features/account/active_sessions_screen.h"
#include "features/account/profile_screen.h"
#include "features/account/sign_in/login_screen.h"
#include "features/account/sign_in/sign_in_forms.h"
#include "features/account/sign_in/verification_screen.h"
#include "support/harness/kit_window.h"
#include "support/harness/spin_until.h"
#include "support/harness/user_input.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/future_loader.h"
#include "ui_kit/feedback/report_api_error.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Upper limit in milliseconds for the waits that depend on an answer from the server. A wait that
// runs out makes the surrounding check fail instead of hanging the test.
constexpr int kWaitMs = 20000;

// One installation of the client in a window: the real account APIs registered in the container, the real
// sign-in page for the login factory, and a labelled page standing in for the user home.
struct Installation : DevServerDevice {
    // The base and the window member are constructed before this body runs, so the client is ready
    // and the window has already put its own login factory into the container. The APIs have to be
    // created before the registrations below, because the lambdas copy the pointers at that moment
    // and would otherwise capture empty ones.
    explicit Installation(const DevServerFixture& server) : DevServerDevice(server, 10000) {
        user = std::make_shared<UserApi>(client, ApiUrls(apiBase));
        sessions = std::make_shared<SessionApi>(client, ApiUrls(apiBase));
        auto& c = DiContainer::instance();
        c.remove<LoginScreenFactory>(); // the kit window's stand-in
        registerLoginScreenFactory(c);
        installLoginScreenFactory(c.get<LoginScreenFactory>());
        c.registerSingleton<SendSmsLoginCodeUseCase>(
            [a = auth](DiContainer&) { return std::make_shared<SendSmsLoginCodeUseCase>(a); });
        c.registerSingleton<SendEmailLoginCodeUseCase>(
            [a = auth](DiContainer&) { return std::make_shared<SendEmailLoginCodeUseCase>(a); });
        c.registerSingleton<LoginUseCase>(
            [a = auth](DiContainer&) { return std::make_shared<LoginUseCase>(a, nullptr); });
        // The lambda holds its own shared pointer to the API and not a pointer to this struct, so
        // the registration stays valid after the installation is destroyed, until the container is
        // cleared.
        c.registerSingleton<FetchProfileUseCase>(
            [u = user](DiContainer&) { return std::make_shared<FetchProfileUseCase>(u); });
        c.registerSingleton<UpdateProfileUseCase>(
            [u = user](DiContainer&) { return std::make_shared<UpdateProfileUseCase>(u); });
        c.registerSingleton<GetUserSessionsUseCase>(
            [s = sessions](DiContainer&) { return std::make_shared<GetUserSessionsUseCase>(s); });
        c.registerSingleton<EndUserSessionUseCase>(
            [s = sessions](DiContainer&) { return std::make_shared<EndUserSessionUseCase>(s); });
        c.registerSingleton<UserHomeScreenFactory>([](DiContainer&) {
            return std::make_shared<UserHomeScreenFactory>(UserHomeScreenFactory{[](bool openDefaultFund) {
                auto* page = new QLabel(QStringLiteral("خانه"));
                page->setObjectName(QStringLiteral("userHome"));
                // The flag is kept as a dynamic property so that a test can read back what the
                // sign-in flow passed to the factory.
                page->setProperty("openDefaultFund", openDefaultFund);
                return static_cast<QWidget*>(page);
            }});
        });
        // The sign-in page is opened last, once the use cases and the home factory that the flow
        // needs are registered.
        window.navigator->replaceAll(DiContainer::instance().get<LoginScreenFactory>()->create());
        KitWindow::settle();
    }

    // Null whenever another screen is on top, so the result also answers whether the sign-in page
    // is showing.
    LoginScreen* login() const { return qobject_cast<LoginScreen*>(window.topContent()); }
    VerificationScreen* verification() const {
        return qobject_cast<VerificationScreen*>(window.topContent());
    }
    bool atHome() const {
        // The home is a plain label, so it is recognised by its object name and not by its type.
        // The null check has to come first.
        return window.topContent() && window.topContent()->objectName() == QStringLiteral("userHome");
    }

    // Types the number on the sign-in page, sends it and waits for the verification screen.
    VerificationScreen* sendNumber(const QString& mobile) {
        LoginScreen* page = login();
        if (!page || !clickLineEdit(page, QStringLiteral("تلفن همراه")))
            return nullptr;
        // typeText is given no widget, so the click on the field must come before it to decide
        // where the text goes.
        typeText(mobile);
        if (!clickShown(page, QStringLiteral("ارسال کد تایید")))
            return nullptr;
        // The result of the wait is ignored on purpose: after a timeout verification() returns
        // null, and the caller checks for that.
        spinUntil([this] { return verification() != nullptr; }, kWaitMs);
        KitWindow::settle();
        return verification();
    }
    // Types into the verification screen's field that shows `placeholder`.
    bool typeInto(const QString& placeholder, const QString& text) {
        VerificationScreen* screen = verification();
        // The field gets the long limit because it may belong to a step that the screen has only
        // just been asked to show.
        if (!screen || !clickLineEdit(screen, placeholder, kWaitMs))
            return false;
        typeText(text);
        return true;
    }

    // Members are destroyed in reverse order and before the base, so the window and its screens go
    // while the client of the base still exists.
    KitWindow window;
    std::shared_ptr<UserApi> user;
    std::shared_ptr<SessionApi> sessions;
};

} // namespace

// The tests share one server process, so what one of them changes there is still present for the
// next. The client side is built anew by each test as a local Installation.
class SignInIntegrationTest : public QObject {
    Q_OBJECT

private:
    DevServerFixture server_;

private slots:
    void initTestCase() {
        // No code given: the server picks one and prints it, as for a person running it.
        QVERIFY2(server_.start(QByteArray()), qPrintable(server_.errorString()));
        QCOMPARE(server_.code().size(), 6);
    }

    // Qt Test calls this after each test function and each data row, also after a failed check.
    // The local Installation is gone by then, so the window is closed before the container is
    // emptied.
    void cleanup() { DiContainer::instance().clear(); }

    void cleanupTestCase() {
        // The server is stopped before the checks, because a failing QVERIFY returns from the
        // function at once.
        const DevServerExit exit = server_.stop();
        QVERIFY(exit.finished);
        QCOMPARE(exit.exitCode, 0);
    }

    void signInThenProfileAndSessions() {
        Installation app(server_);
        QVERIFY(app.sendNumber(QStringLiteral("09120000000")));
        // The sixth digit sends the code: the demo user has no password.
        QVERIFY(app.typeInto(QStringLiteral("کد تایید"), QString::fromLatin1(server_.code())));
        QVERIFY(spinUntil([&] { return app.atHome(); }, kWaitMs));
        // A depth of one shows that the home replaced the sign-in screens, leaving nothing to go
        // back to.
        QCOMPARE(app.window.navigator->depth(), 1);
        QCOMPARE(app.window.topContent()->property("openDefaultFund").toBool(), true);
        QVERIFY(runTask(app.session->hasStoredJwt()));

        // Profile: the first name retyped, with blanks around it.
        auto* profile = new ProfileScreen(ProfileUseCases::fromContainer());
        app.window.navigator->pushRoute(profile);
        QVERIFY(spinUntil([&] { return profile->isDataReady(); }, kWaitMs));
        QCOMPARE(profile->mobileEdit()->text(), QStringLiteral("09120000000"));
        QVERIFY(fillField(profile, QStringLiteral("نام"), QStringLiteral(" حسین ")));
        QVERIFY(clickShown(profile, QStringLiteral("ویرایش")));
        QVERIFY(spinUntil([&] { return app.atHome(); }, kWaitMs));
        // The profile is fetched again through the use case, so the comparison does not rest on
        // the text of the form. The name comes back without the blanks typed around it.
        const User saved = runTask(FetchProfileUseCase(app.user)());
        QCOMPARE(saved.profile->firstName, QStringLiteral("حسین"));

        // Active sessions: this device first, without a sign-out button; another device of the user is
        // signed out from here.
        DevServerDevice other(server_);
        // The second device signs in before the screen is opened, so that its session is in the
        // list when it loads.
        QVERIFY(other.signIn(demo::kManagerMobile));
        auto* sessions = new ActiveSessionsScreen(ActiveSessionsUseCases::fromContainer());
        app.window.navigator->pushRoute(sessions);
        QVERIFY(spinUntil([&] { return sessions->loader()->state() == FutureLoaderBase::State::shown; },
                          kWaitMs));
        // The count is a baseline and not a fixed number, since the shared server may hold further
        // sessions of this user. With 3 listed, 2 must remain after the sign-out.
        const int listed = int(sessions->cards().size());
        QVERIFY(listed >= 2);
        QVERIFY(sessions->cards().first()->session().current);
        QVERIFY(!sessions->cards().first()->actionButton()->isEnabled());
        QVERIFY(clickShown(sessions, QStringLiteral("خروج")));
        QVERIFY(spinUntil([&] { return qobject_cast<AppDialog*>(app.window.topContent()) != nullptr; }));
        // The search is limited to the dialog, because the cards beneath it carry the same word on
        // their buttons.
        QVERIFY(clickShown(app.window.topContent(), QStringLiteral("خروج")));
        QVERIFY(spinUntil([&] { return sessions->cards().size() == listed - 1; }, kWaitMs));
        // Ending the other session closes the dialog and leaves this device signed in on the same
        // screen.
        QCOMPARE(app.window.topContent(), sessions);
        // Without the multiline option ^ matches only the start of the whole log, hence the
        // alternative with a line break. A line such as "DELETE /v1/user/session/17 200" matches,
        // while another status does not.
        QVERIFY(QRegularExpression(QStringLiteral("(^|\\n)DELETE /v1/user/session/[^ ]+ 200"))
                    .match(server_.requestLog())
                    .hasMatch());
        app.window.navigator->pop();
        KitWindow::settle();
    }

    void passwordStep() {
        Installation app(server_);
        VerificationScreen* verification = app.sendNumber(QStringLiteral("09120000010"));
        QVERIFY(verification);
        QVERIFY(verification->smsHintLabel()); // the server names its sender numbers
        QVERIFY(app.typeInto(QStringLiteral("کد تایید"), QString::fromLatin1(server_.code())));
        // The step changes inside the same screen, so the pointer from sendNumber stays usable
        // after the code is accepted.
        QVERIFY(
            spinUntil([&] { return verification->step() == VerificationScreen::Step::password; }, kWaitMs));
        QCOMPARE(verification->passwordHintLabel()->text(), isolatedText(QStringLiteral("نام شهر محل تولد")));
        QVERIFY(app.typeInto(QStringLiteral("رمز عبور"), QStringLiteral("wrong")));
        pressKey(Qt::Key_Return);
        // A rejected password shows up as a message, and the next line checks that the user stays
        // on the password step and can try again.
        QVERIFY(spinUntil([&] { return app.window.messages()->current().has_value(); }, kWaitMs));
        QCOMPARE(verification->step(), VerificationScreen::Step::password);
        QVERIFY(clickLineEdit(verification, QStringLiteral("رمز عبور")));
        retypeText(QStringLiteral("pelvora123"));
        // The button sends the password this time, where the wrong one was sent with the Return
        // key, so both ways are exercised.
        QVERIFY(clickShown(verification, QStringLiteral("ورود")));
        QVERIFY(spinUntil([&] { return app.atHome(); }, kWaitMs));
    }

    void recoveryStep() {
        Installation app(server_);
        VerificationScreen* verification = app.sendNumber(QStringLiteral("09120000010"));
        QVERIFY(verification);
        QVERIFY(app.typeInto(QStringLiteral("کد تایید"), QString::fromLatin1(server_.code())));
        QVERIFY(
            spinUntil([&] { return verification->step() == VerificationScreen::Step::password; }, kWaitMs));
        QVERIFY(clickShown(verification,
                           QStringLiteral("رمز عبور را فراموش کرده‌اید؟")));
        QVERIFY(
            spinUntil([&] { return verification->step() == VerificationScreen::Step::recovery; }, kWaitMs));
        QVERIFY(verification->recoveryMessageLabel()->text().contains(QStringLiteral("r***@example.com")));
        // The server's one code serves for the recovery as well. Here the Return key sends it.
        QVERIFY(app.typeInto(QStringLiteral("کد بازیابی"), QString::fromLatin1(server_.code())));
        pressKey(Qt::Key_Return);
        QVERIFY(spinUntil([&] { return app.atHome(); }, kWaitMs));
    }

    // Qt Test runs the function below once for each row, and the column names must match those
    // given to QFETCH. In the last two rows the code is accepted and the password text brings the
    // refusal.
    void reservedAnswersEndTheAttempt_data() {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("password"); // empty: the code step itself ends it
        QTest::newRow("434 on the code") << QStringLiteral("09120000434") << QString();
        QTest::newRow("423 on the code") << QStringLiteral("09120000423") << QString();
        QTest::newRow("434 on the password") << QStringLiteral("09120000011") << QStringLiteral("434");
        QTest::newRow("423 on the password") << QStringLiteral("09120000011") << QStringLiteral("423");
    }
    void reservedAnswersEndTheAttempt() {
        QFETCH(QString, mobile);
        QFETCH(QString, password);
        Installation app(server_);
        // The page is remembered before the verification screen covers it, so that the end of the
        // test can tell a return to this very page from a newly created one.
        LoginScreen* login = app.login();
        QVERIFY(app.sendNumber(mobile));
        VerificationScreen* verification = app.verification();
        QVERIFY(app.typeInto(QStringLiteral("کد تایید"), QString::fromLatin1(server_.code())));
        // The rows without a password skip this block, since their attempt is already over after
        // the code.
        if (!password.isEmpty()) {
            QVERIFY(spinUntil([&] { return verification->step() == VerificationScreen::Step::password; },
                              kWaitMs));
            QVERIFY(verification->passwordHintLabel()->text().isEmpty()); // this account has no hint
            QVERIFY(app.typeInto(QStringLiteral("رمز عبور"), password));
            pressKey(Qt::Key_Return);
        }
        QVERIFY(spinUntil([&] { return app.window.topContent() == login; }, kWaitMs));
        QVERIFY(spinUntil([&] { return app.window.messages()->current().has_value(); }, kWaitMs));
        // The returned page still holds the typed number, so the user can start again without
        // entering it.
        QCOMPARE(login->mobileEdit()->text(), mobile);
        // No token may be left behind, even in the rows where the code was accepted before the
        // password ended the attempt.
        QVERIFY(!runTask(app.session->hasStoredJwt()));
    }
};

PELVORA_TEST(SignInIntegrationTest)
#include "tst_sign_in_integration.moc"
