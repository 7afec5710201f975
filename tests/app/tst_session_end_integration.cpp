// A session that ends by a 401 storm, through the program's own runs (runAppStartup, the root view,
// endAppRun) over one data folder against the development server: the first run signs in by typing; the
// second opens the user home while the server is down, so that its settings tab waits to load again. Once the
// restarted server (a new signing key) refuses the token and the program signs out, nothing more is asked of
// it, and the window shows one sign-in page alone. Then a passcode set before a sign-out: the next run opens
// on the lock, whose right code leads to the sign-in page. Last, a run that starts with a token the restarted
// server refuses ends on one sign-in page.
#include "core/l10n/qt_translations.h"
#include "core/net/api_exception.h"
#include "features/account/settings/settings_screen.h"
#include "program_run.h"
#include "support/harness/spin_until.h"
#include "support/harness/temp_data_dir.h"
#include "support/harness/user_input.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

constexpr char kSessionEndCode[] = "864209"; // six digits: the code field sends itself when full
const QString kTokenFile = QStringLiteral("session-token");

// The API calls of the server's log after `mark` characters.
QStringList apiCallsAfter(const QString& log, qsizetype mark) {
    static const QRegularExpression call(QStringLiteral("^[A-Z]+ /v1/"));
    QStringList calls;
    for (const QString& line : log.mid(mark).split(QLatin1Char('\n')))
        if (call.match(line).hasMatch())
            calls << line;
    return calls;
}

// The window shows the sign-in page alone, made once, with nothing of the session that ended: no page of it
// on the navigator and none of its screens left alive.
bool signInAlone(ProgramRun& run) {
    QWidget* window = run.root.get();
    return run.root->navigator()->depth() == 1 && run.top() &&
           run.top()->objectName() == QStringLiteral("loginScreen") &&
           window->findChildren<QWidget*>(QStringLiteral("loginScreen")).size() == 1 &&
           window->findChildren<QWidget*>(QStringLiteral("userHomeScreen")).isEmpty() &&
           window->findChildren<QWidget*>(QStringLiteral("settingsScreen")).isEmpty();
}

} // namespace

class TestSessionEndIntegration : public QObject {
    Q_OBJECT

    DevServerFixture server_;
    int port_ = 0;
    bool serverUp_ = false;
    std::unique_ptr<TempDataDir> dataDir_;

    bool startServer() {
        serverUp_ = server_.start(kSessionEndCode, {QStringLiteral("--port"), QString::number(port_)});
        return serverUp_;
    }
    bool stopServer() {
        serverUp_ = false;
        return server_.stop().clean();
    }

private slots:
    void initTestCase() {
        QVERIFY2(server_.start(kSessionEndCode), qPrintable(server_.errorString()));
        serverUp_ = true;
        port_ = server_.origin().port();
        prepareProgramRuns(server_);
        dataDir_ = std::make_unique<TempDataDir>();
        theme::motion::setAnimationScale(0);
    }

    void cleanupTestCase() {
        dataDir_.reset();
        if (serverUp_)
            QVERIFY(stopServer());
    }

    void nothingIsAskedAfterA401StormSignsOut() {
        {
            ProgramRun first;
            QVERIFY(first.start());
            QVERIFY(first.signInByTyping(kSessionEndCode, demo::kFundName));
            QVERIFY(first.quit());
        }
        QVERIFY(QFileInfo::exists(dataDir_->filePath(kTokenFile)));

        // The user home opens while the server is down: the settings tab's load fails and waits to retry.
        QVERIFY(stopServer());
        ProgramRun second;
        QVERIFY(second.start());
        QCOMPARE(*second.root->firstScreen(), FirstScreen::userHome);
        QWidget* window = second.root.get();
        QVERIFY(spinUntil([&] { return labelHolding(window, kit_texts::staleData) != nullptr; },
                          ProgramRun::kWaitMs));
        QVERIFY(clickShown(window, QStringLiteral("تنظیمات")));

        // The server is back with a new signing key: every request with the token is refused, and after the
        // resends the program signs out.
        QVERIFY2(startServer(), qPrintable(server_.errorString()));
        QVERIFY(spinUntil([&] { return !QFileInfo::exists(dataDir_->filePath(kTokenFile)); }, 60000));
        const QString storm = server_.requestLog();
        QVERIFY2(storm.count(QStringLiteral(" 401")) >= 5, qPrintable(storm));
        QVERIFY(spinUntil([&] { return signInAlone(second); }, ProgramRun::kWaitMs));
        QVERIFY(spinUntil([&] { return labelHolding(window, UnauthorizedException().message) != nullptr; },
                          ProgramRun::kWaitMs));
        const QWidget* signIn = second.top();

        // Longer than two of the settings tab's waits between loads: nothing more reaches the server.
        const qsizetype mark = server_.requestLog().size();
        QTest::qWait(12000);
        const QStringList after = apiCallsAfter(server_.requestLog(), mark);
        QVERIFY2(after.isEmpty(), qPrintable(after.join(QLatin1Char('\n'))));
        QVERIFY(signInAlone(second));
        QCOMPARE(second.top(), signIn);
        QVERIFY(second.quit());
    }

    // A passcode set, then a sign-out: the next run opens on the lock, and the right code without a token
    // leads to the program's own sign-in page.
    void theLockWithoutATokenLeadsToSignIn() {
        {
            ProgramRun first;
            QVERIFY(first.start());
            QVERIFY(first.signInByTyping(kSessionEndCode, demo::kFundName));
            QWidget* window = first.root.get();
            QVERIFY(clickShown(window, QStringLiteral("تنظیمات")));
            QVERIFY(clickLabel(window, QStringLiteral("کد ورود به برنامه")));
            QVERIFY(fillField(window, QStringLiteral("کد ورود"), QStringLiteral("2468")));
            QVERIFY(fillField(window, QStringLiteral("تکرار کد ورود"), QStringLiteral("2468")));
            QVERIFY(fillField(window, QStringLiteral("یادآور"), QStringLiteral("زوج")));
            QVERIFY(clickShown(window, QStringLiteral("تاییـد")));
            auto* settings = window->findChild<SettingsScreen*>();
            QVERIFY(settings);
            QVERIFY(spinUntil([&] { return settings->snapshot().hasPasscode; }, ProgramRun::kWaitMs));
            QVERIFY(clickLabel(window, QStringLiteral("خروج از حساب کاربری"), ProgramRun::kWaitMs));
            QVERIFY(clickShown(window, QStringLiteral("خروج")));
            QVERIFY(spinUntil([&] { return first.top() && first.top()->objectName() == "loginScreen"; },
                              ProgramRun::kWaitMs));
            QVERIFY(first.quit());
        }
        QVERIFY(!QFileInfo::exists(dataDir_->filePath(kTokenFile)));

        ProgramRun second;
        QVERIFY(second.start());
        QCOMPARE(*second.root->firstScreen(), FirstScreen::passcodeLock);
        QVERIFY(clickLineEdit(second.root.get(), QStringLiteral("کد ورود به برنامه")));
        typeText(QStringLiteral("2468"));
        pressKey(Qt::Key_Return);
        QVERIFY(spinUntil([&] { return second.top() && second.top()->objectName() == "loginScreen"; },
                          ProgramRun::kWaitMs));
        QVERIFY(second.quit());
    }

    // The program starts with a token that the restarted server (a new signing key) refuses: the user home's
    // loads (the funds, the settings, the unread count) all meet the 401 after their resends, and the window
    // ends on one sign-in page, from which the user signs in again.
    void aTokenRefusedAtStartEndsOnOneSignInPage() {
        // A fresh installation (the passcode of the test before gone).
        QDir dir(dataDir_->path());
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            QFile::remove(dir.filePath(name));
        {
            ProgramRun first;
            QVERIFY(first.start());
            QVERIFY(first.signInByTyping(kSessionEndCode, demo::kFundName));
            QVERIFY(first.quit());
        }
        QVERIFY(QFileInfo::exists(dataDir_->filePath(kTokenFile)));
        QVERIFY(stopServer());
        QVERIFY2(startServer(), qPrintable(server_.errorString()));

        ProgramRun second;
        QVERIFY(second.start());
        QCOMPARE(*second.root->firstScreen(), FirstScreen::userHome);
        QVERIFY(spinUntil([&] { return !QFileInfo::exists(dataDir_->filePath(kTokenFile)); }, 60000));
        QVERIFY(spinUntil([&] { return signInAlone(second); }, ProgramRun::kWaitMs));
        const QWidget* signIn = second.top();
        // The loads that were still resending end on the same page.
        QTest::qWait(3000);
        QVERIFY(signInAlone(second));
        QCOMPARE(second.top(), signIn);
        QVERIFY(second.signInByTyping(kSessionEndCode, demo::kFundName));
        QVERIFY(second.quit());
    }
};

PELVORA_TEST(TestSessionEndIntegration)
#include "tst_session_end_integration.moc"
