// The sign-in screens against the development server, offscreen: from the mobile number to the user home,
// then the profile, the active sessions and signing out; the password step and an attempt the server ends.
#include "api/account/auth_use_cases.h"
#include "api/account/session_api.h"
#include "api/account/session_use_cases.h"
#include "api/account/user_api.h"
#include "api/account/user_use_cases.h"
#include "core/base/di_container.h"
#include "features/account/active_sessions_screen.h"
#include "features/account/profile_screen.h"
#include "features/account/sign_in/login_screen.h"
#include "features/account/sign_in/sign_in_forms.h"
#include "features/account/sign_in/verification_screen.h"
#include "support/harness/kit_window.h"
#include "support/harness/spin_until.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/future_loader.h"
#include "ui_kit/feedback/report_api_error.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

constexpr int kWaitMs = 20000;

// One installation of the client in a window: the real account APIs registered in the container, the real
// sign-in page for the login factory, and a labelled page standing in for the user home.
struct Installation : DevServerDevice {
    explicit Installation(const DevServerFixture& server) : DevServerDevice(server, 10000) {
        user = std::make_shared<UserApi>(client, ApiUrls(apiBase));
        sessions = std::make_shared<SessionApi>(client, ApiUrls(apiBase));
        auto& c = DiContainer::instance();
        c.remove<LoginScreenFactory>(); // the kit window's stand-in
        registerLoginScreenFactory(c);
        c.registerSingleton<SendSmsLoginCodeUseCase>(
            [a = auth](DiContainer&) { return std::make_shared<SendSmsLoginCodeUseCase>(a); });
        c.registerSingleton<SendEmailLoginCodeUseCase>(
            [a = auth](DiContainer&) { return std::make_shared<SendEmailLoginCodeUseCase>(a); });
        c.registerSingleton<LoginUseCase>(
            [a = auth](DiContainer&) { return std::make_shared<LoginUseCase>(a, nullptr); });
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
                page->setProperty("openDefaultFund", openDefaultFund);
                return static_cast<QWidget*>(page);
            }});
        });
        window.navigator->replaceAll(DiContainer::instance().get<LoginScreenFactory>()->create());
        KitWindow::settle();
    }

    LoginScreen* login() const { return qobject_cast<LoginScreen*>(window.topContent()); }
    VerificationScreen* verification() const {
        return qobject_cast<VerificationScreen*>(window.topContent());
    }
    bool atHome() const {
        return window.topContent() && window.topContent()->objectName() == QStringLiteral("userHome");
    }

    // Types the number on the sign-in page and waits for the verification screen.
    VerificationScreen* sendNumber(const QString& mobile) {
        LoginScreen* page = login();
        if (!page)
            return nullptr;
        page->mobileEdit()->setFocus();
        QTest::keyClicks(page->mobileEdit(), mobile);
        page->submitButton()->click();
        spinUntil([this] { return verification() != nullptr; }, kWaitMs);
        KitWindow::settle();
        return verification();
    }

    KitWindow window;
    std::shared_ptr<UserApi> user;
    std::shared_ptr<SessionApi> sessions;
};

} // namespace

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

    void cleanup() { DiContainer::instance().clear(); }

    void cleanupTestCase() {
        const DevServerExit exit = server_.stop();
        QVERIFY(exit.finished);
        QCOMPARE(exit.exitCode, 0);
    }

    void signInThenProfileSessionsAndSignOut() {
        Installation app(server_);
        VerificationScreen* verification = app.sendNumber(QStringLiteral("09120000000"));
        QVERIFY(verification);
        verification->codeEdit()->setFocus();
        QTest::keyClicks(verification->codeEdit(), QString::fromLatin1(server_.code()));
        // The sixth digit submits: the demo user has no password.
        QVERIFY(spinUntil([&] { return app.atHome(); }, kWaitMs));
        QCOMPARE(app.window.navigator->depth(), 1);
        QCOMPARE(app.window.topContent()->property("openDefaultFund").toBool(), true);
        QVERIFY(runTask(app.session->hasStoredJwt()));

        // Profile: change the first name.
        auto* profile = new ProfileScreen;
        app.window.navigator->pushRoute(profile);
        QVERIFY(spinUntil([&] { return profile->isDataReady(); }, kWaitMs));
        QCOMPARE(profile->mobileEdit()->text(), QStringLiteral("09120000000"));
        profile->firstNameEdit()->setText(QStringLiteral(" حسین "));
        profile->saveButton()->click();
        QVERIFY(spinUntil([&] { return app.atHome(); }, kWaitMs));
        const User saved = runTask(FetchProfileUseCase(app.user)());
        QCOMPARE(saved.profile->firstName, QStringLiteral("حسین"));

        // Active sessions: this device is listed first, without a sign-out button.
        auto* sessions = new ActiveSessionsScreen;
        app.window.navigator->pushRoute(sessions);
        QVERIFY(spinUntil([&] { return sessions->loader()->state() == FutureLoaderBase::State::shown; },
                          kWaitMs));
        QVERIFY(!sessions->cards().isEmpty());
        QVERIFY(sessions->cards().first()->session().current);
        QVERIFY(!sessions->cards().first()->actionButton()->isEnabled());
        app.window.navigator->pop();
        KitWindow::settle();

        // Sign out through the use cases, then the sign-in page alone.
        runTask(SignOutSessionUseCase(app.sessions)());
        QVERIFY(runTask(app.logout->logout()));
        QVERIFY(!runTask(app.session->hasStoredJwt()));
        openLoginAfterUnauthorized(app.window.navigator);
        KitWindow::settle();
        QVERIFY(app.login());
        QCOMPARE(app.window.navigator->depth(), 1);
    }

    void passwordStep() {
        Installation app(server_);
        VerificationScreen* verification = app.sendNumber(QStringLiteral("09120000010"));
        QVERIFY(verification);
        QVERIFY(verification->smsHintLabel()); // the server names its sender numbers
        verification->codeEdit()->setFocus();
        QTest::keyClicks(verification->codeEdit(), QString::fromLatin1(server_.code()));
        QVERIFY(
            spinUntil([&] { return verification->step() == VerificationScreen::Step::password; }, kWaitMs));
        QCOMPARE(verification->passwordHintLabel()->text(), QStringLiteral("نام شهر محل تولد"));
        verification->passwordEdit()->setFocus();
        QTest::keyClicks(verification->passwordEdit(), QStringLiteral("wrong"));
        verification->submitButton()->click();
        QVERIFY(spinUntil([&] { return app.window.messages()->current().has_value(); }, kWaitMs));
        QCOMPARE(verification->step(), VerificationScreen::Step::password);
        verification->passwordEdit()->clear();
        QTest::keyClicks(verification->passwordEdit(), QStringLiteral("pelvora123"));
        verification->submitButton()->click();
        QVERIFY(spinUntil([&] { return app.atHome(); }, kWaitMs));
    }

    void recoveryStep() {
        Installation app(server_);
        VerificationScreen* verification = app.sendNumber(QStringLiteral("09120000010"));
        QVERIFY(verification);
        QTest::keyClicks(verification->codeEdit(), QString::fromLatin1(server_.code()));
        QVERIFY(
            spinUntil([&] { return verification->step() == VerificationScreen::Step::password; }, kWaitMs));
        verification->forgotPasswordButton()->click();
        QVERIFY(
            spinUntil([&] { return verification->step() == VerificationScreen::Step::recovery; }, kWaitMs));
        QVERIFY(verification->recoveryMessageLabel()->text().contains(QStringLiteral("r***@example.com")));
        QTest::keyClicks(verification->recoveryEdit(), QString::fromLatin1(server_.code()));
        verification->submitButton()->click();
        QVERIFY(spinUntil([&] { return app.atHome(); }, kWaitMs));
    }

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
        LoginScreen* login = app.login();
        VerificationScreen* verification = app.sendNumber(mobile);
        QVERIFY(verification);
        QTest::keyClicks(verification->codeEdit(), QString::fromLatin1(server_.code()));
        if (!password.isEmpty()) {
            QVERIFY(spinUntil([&] { return verification->step() == VerificationScreen::Step::password; },
                              kWaitMs));
            QVERIFY(verification->passwordHintLabel()->text().isEmpty()); // this account has no hint
            QTest::keyClicks(verification->passwordEdit(), password);
            verification->submitButton()->click();
        }
        QVERIFY(spinUntil([&] { return app.window.topContent() == login; }, kWaitMs));
        QVERIFY(spinUntil([&] { return app.window.messages()->current().has_value(); }, kWaitMs));
        QCOMPARE(login->mobileEdit()->text(), mobile);
        QVERIFY(!runTask(app.session->hasStoredJwt()));
    }
};

QTEST_MAIN(SignInIntegrationTest)
#include "tst_sign_in_integration.moc"
