// Start-up settings through a restart: the program's own start (runAppStartup, the root view, its first
// screen) and end (endAppRun), run twice in this process over one data folder against the development server.
// The first run signs in by typing, chooses tomans, finds itself current on the update tile (the development
// server's manifest names this build), ticks "ورود خودکار" on the demo fund and moves the
// dashboard's member strip; the second opens the fund by itself with its figures loaded, in tomans, on the
// member chosen before.
#include "app/startup/app_startup.h"
#include "app/startup/root_view.h"
#include "core/l10n/qt_translations.h"
#include "core/net/fire_and_forget.h"
#include "features/funds/dashboard/dashboard_member_pane.h"
#include "features/funds/dashboard/dashboard_member_strip.h"
#include "features/funds/dashboard/dashboard_member_tab.h"
#include "features/funds/dashboard/dashboard_screen.h"
#include "features/funds/shell/fund_home_shell.h"
#include "features/ledger/accounts/fund_account_list_screen.h"
#include "program_run.h"
#include "support/harness/kit_window.h"
#include "support/harness/spin_until.h"
#include "support/harness/temp_data_dir.h"
#include "support/harness/user_input.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/elements/animated_values.h"
#include "ui_kit/feedback/future_loader.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"

#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>

#include <nlohmann/json.hpp>

using namespace pelvora;
using namespace pelvora::test;

namespace {

constexpr int kRunWaitMs = ProgramRun::kWaitMs;
constexpr char kRestartCode[] = "135790"; // six digits: the code field sends itself when full

// The stored preferences, as the file in the data folder holds them; null when it cannot be read.
nlohmann::json storedPreferences(const TempDataDir& dir) {
    QFile file(dir.filePath(QStringLiteral("preferences.json")));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
}

// The request lines after `mark` characters of the server's log that match `pattern`.
int loggedAfter(const QString& log, qsizetype mark, const QString& pattern) {
    int count = 0;
    const QRegularExpression line(pattern);
    for (const QString& l : log.mid(mark).split(QLatin1Char('\n')))
        count += line.match(l).hasMatch();
    return count;
}

// The members tab of the dashboard, shown and done loading the member in the strip's middle.
DashboardMemberTab* shownMemberTab(QWidget* window) {
    DashboardMemberTab* tab = nullptr;
    spinUntil(
        [&] {
            tab = window->findChild<DashboardMemberTab*>();
            return tab && reachable(tab) && tab->pane()->isComplete() && tab->statistics() &&
                   !tab->isLoading();
        },
        kRunWaitMs);
    return tab;
}

} // namespace

class TestRestartIntegration : public QObject {
    Q_OBJECT

    DevServerFixture server_;
    std::unique_ptr<TempDataDir> dataDir_;

private slots:
    void initTestCase() {
        QVERIFY2(server_.start(kRestartCode), qPrintable(server_.errorString()));
        prepareProgramRuns(server_);
        dataDir_ = std::make_unique<TempDataDir>();
        theme::motion::setAnimationScale(0);
    }

    void cleanupTestCase() {
        dataDir_.reset();
        QVERIFY(server_.stop().clean());
    }

    void automaticEntryAndSettingsSurviveARestart() {
        qint64 fundId = 0;
        qint64 chosenMember = 0;
        {
            ProgramRun first;
            QVERIFY(first.start());
            QCOMPARE(*first.root->firstScreen(), FirstScreen::signIn);
            QWidget* window = first.root.get();

            // Sign in by typing the number and the code.
            QVERIFY(clickLineEdit(window, QStringLiteral("تلفن همراه")));
            typeText(QStringLiteral("09120000000"));
            QVERIFY(clickShown(window, QStringLiteral("ارسال کد تایید")));
            QVERIFY(clickLineEdit(window, QStringLiteral("کد تایید"), kRunWaitMs));
            typeText(QString::fromLatin1(kRestartCode));
            QVERIFY(spinUntil(
                [&] { return first.top() && first.top()->objectName() == QStringLiteral("userHomeScreen"); },
                kRunWaitMs));

            // The settings tab: tomans.
            QVERIFY(clickShown(window, QStringLiteral("تنظیمات")));
            QVERIFY(clickLabel(window, QStringLiteral("واحد پول")));
            QVERIFY(clickShown(window, QStringLiteral("تومان")));
            QVERIFY(spinUntil([&] {
                const nlohmann::json stored = storedPreferences(*dataDir_);
                return stored.is_object() && stored["values"].contains("currency");
            }));
            // The update tile asks the development server's manifest, which names this build.
            QVERIFY(clickLabel(window, QStringLiteral("به‌روزرسانی")));
            QVERIFY(spinUntil(
                [&] {
                    return labelHolding(window, QStringLiteral("شما از آخرین نسخه برنامه استفاده "
                                                               "می‌کنید.")) != nullptr;
                },
                kRunWaitMs));
            QVERIFY(server_.requestLog().contains(QStringLiteral("GET /app/version.json 200")));

            // The funds tab: the demo fund's menu, "ورود خودکار".
            QVERIFY(clickShown(window, QStringLiteral("صندوق‌های من")));
            QVERIFY(clickShown(window, QStringLiteral("گزینه‌ها"), kRunWaitMs));
            QVERIFY(chooseMenuEntry(QStringLiteral("ورود خودکار")));
            QVERIFY(spinUntil([&] {
                const nlohmann::json stored = storedPreferences(*dataDir_);
                return stored.is_object() && stored["values"].contains("defaultFund");
            }));
            const nlohmann::json defaultFund = nlohmann::json::parse(
                storedPreferences(*dataDir_)["values"]["defaultFund"]["v"].get<std::string>());
            QCOMPARE(QString::fromStdString(defaultFund["name"].get<std::string>()), demo::kFundName);
            fundId = defaultFund["id"].get<qint64>();

            // Into the fund: the members tab of its dashboard, one member along the strip.
            QVERIFY(clickShown(window, QStringLiteral("ورود")));
            QVERIFY(spinUntil([&] { return qobject_cast<FundHomeShell*>(first.top()) != nullptr; }));
            QVERIFY(clickShown(window, QStringLiteral("اعضا"), kRunWaitMs));
            DashboardMemberTab* tab = shownMemberTab(window);
            QVERIFY(tab);
            DashboardMemberStrip* strip = tab->pane()->strip();
            QVERIFY(strip->members().size() > 2);
            const int before = strip->middleIndex();
            const QPoint next(static_cast<int>(strip->width() / 2.0 - strip->itemExtent()),
                              strip->height() / 2);
            clickWidget(strip, next);
            QVERIFY(spinUntil([&] {
                return strip->middleIndex() == before + 1 && tab->statistics() &&
                       tab->statistics()->memberID == strip->members()[before + 1].id && !tab->isLoading();
            }));
            chosenMember = strip->members()[before + 1].id;

            // Closed with the fund open.
            QVERIFY(first.quit());
        }

        const qsizetype mark = server_.requestLog().size();
        ProgramRun second;
        QVERIFY(second.start());
        QCOMPARE(*second.root->firstScreen(), FirstScreen::userHome);
        QWidget* window = second.root.get();

        // The fund opens by itself over the user home, its figures loaded.
        QVERIFY(
            spinUntil([&] { return second.top() && second.top()->objectName() == FundHomeShell::keyAtStart; },
                      kRunWaitMs));
        QCOMPARE(second.root->navigator()->depth(), 2);
        FundAccountListScreen* accounts = nullptr;
        QVERIFY(spinUntil(
            [&] {
                accounts = window->findChild<FundAccountListScreen*>();
                return accounts && accounts->loader()->state() == FutureLoaderBase::State::shown &&
                       !accounts->panels().isEmpty();
            },
            kRunWaitMs));
        QVERIFY(reachable(accounts));
        const QString fundPath = QStringLiteral("^GET /v1/fund/%1/").arg(fundId);
        const QString log = server_.requestLog();
        QVERIFY(loggedAfter(log, mark, fundPath + QStringLiteral("account/statistics 200")) >= 1);
        QVERIFY(loggedAfter(log, mark, fundPath + QStringLiteral("notification/statistics 200")) >= 1);
        QVERIFY(loggedAfter(log, mark, QStringLiteral("^GET /v1/fund 200")) >= 1); // the home's own list

        // The figures, counted up to the server's, in tomans.
        QList<CountingValue*> values;
        QVERIFY(spinUntil([&] {
            values.clear();
            for (CountingValue* value : accounts->findChildren<CountingValue*>())
                if (reachable(value))
                    values << value;
            return !values.isEmpty() &&
                   std::none_of(values.begin(), values.end(), [](auto* v) { return v->isCounting(); });
        }));
        QStringList figures;
        for (const CountingValue* value : values)
            figures << value->shownText();
        const QString shown = figures.join(QLatin1Char('|'));
        QVERIFY2(std::any_of(values.begin(), values.end(), [](auto* v) { return v->target() != 0; }),
                 qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("تومان")) && !shown.contains(QStringLiteral("ریال")),
                 qPrintable(shown));

        // The members tab opens on the member chosen before the restart.
        QVERIFY(clickShown(window, QStringLiteral("اعضا")));
        DashboardMemberTab* tab = shownMemberTab(window);
        QVERIFY(tab);
        QCOMPARE(tab->pane()->selectedId(), std::optional<qint64>(chosenMember));
        QCOMPARE(tab->statistics()->memberID, chosenMember);

        // Back to the user home: its own list was loaded under the fund.
        QVERIFY(clickLabel(window, QStringLiteral("خروج")));
        QVERIFY(spinUntil([&] { return second.root->navigator()->depth() == 1; }));
        QVERIFY(spinUntil([&] { return shownButton(window, QStringLiteral("ورود")) != nullptr; }));
        QVERIFY(second.quit());
    }
};

PELVORA_TEST(TestRestartIntegration)
#include "tst_restart_integration.moc"
