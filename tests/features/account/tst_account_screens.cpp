// The sessions, profile, about and support screens over in-memory repositories, offscreen.
#include "api/account/session_use_cases.h"
#include "api/account/user_use_cases.h"
#include "core/base/di_container.h"
#include "core/l10n/persian_text.h"
#include "core/net/api_exception.h"
#include "core/platform/url_opener.h"
#include "features/account/about_dialog.h"
#include "features/account/account_links.h"
#include "features/account/active_sessions_screen.h"
#include "features/account/licenses_screen.h"
#include "features/account/profile_screen.h"
#include "features/account/session_texts.h"
#include "features/account/support_dialog.h"
#include "support/fakes/fake_user_repository.h"
#include "support/fakes/recording_crash_reporter.h"
#include "support/fakes/recording_opener.h"
#include "support/harness/kit_window.h"
#include "support/harness/pending.h"
#include "support/harness/screen_lifetime.h"
#include "support/harness/spin_until.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/future_loader.h"
#include "ui_kit/style/theme.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRawFont>
#include <QScopeGuard>
#include <QTextLayout>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Sessions parsed from a reply (so in the reply reader's order); ending one fails with `endStatus` when set.
class MemorySessions : public SessionRepository {
public:
    QList<UserSession> sessions;
    // Ids in the order they were asked to end, including those whose request then failed.
    QStringList ended;
    // Zero lets the call succeed; any other value becomes the status of the thrown ApiException.
    int endStatus = 0;
    std::shared_ptr<Pending<bool>> hold; // set: the list arrives when the test settles it

    // The local copy of `hold` keeps the gate alive while the coroutine is suspended, even if the
    // test resets the member. The list is read after the wait, so it is the one present when the
    // gate settles.
    QCoro::Task<QList<UserSession>> fetchSessions() override {
        if (std::shared_ptr<Pending<bool>> gate = hold) {
            auto waiting = gate->waitVoid();
            co_await std::move(waiting);
        }
        co_return sessions;
    }
    // The id is noted before the failure check, so a test can tell a refused request from one
    // never sent. `sessions` keeps the entry: a card that disappears was taken away by the screen,
    // not by a fresh fetch.
    QCoro::Task<void> deleteSession(QString id) override {
        ended.append(id);
        if (endStatus != 0)
            throw ApiException(endStatus, QStringLiteral("نشست یافت نشد."));
        co_return;
    }
    QCoro::Task<void> signOutSession() override { co_return; }
    QCoro::Task<void> registerPushToken(std::optional<QString>) override { co_return; }
};

// Last activity is fixed at login + 60, so sorting by either field gives the same order.
Json sessionJson(const char* id, qint64 login, bool current = false, const char* platform = "Linux") {
    Json s{{"id", id},       {"ip", "10.0.0.1"},          {"platform", platform}, {"appVersion", "2.0.0"},
           {"login", login}, {"lastActivity", login + 60}};
    // The key is left out for other sessions rather than sent as false, so the reader also has to
    // cope with its absence.
    if (current)
        s["current"] = true;
    return s;
}

// Hands the use cases to the screens directly; the container gets only the link opener. `window`
// is declared last and so destroyed first, while the fakes are still held by the fixture.
struct AccountFixture {
    AccountFixture() {
        auto& c = DiContainer::instance();
        // Captures a copy of the shared pointer, not the fixture, so the registration stays valid
        // after the fixture is gone, until cleanup() clears it.
        c.registerSingleton<UrlOpener>([o = opener](DiContainer&) { return o; });
        // Gives the navigator a bottom route, so a screen pushed by a test sits at depth 2 and
        // closing it brings depth() back to 1.
        window.navigator->replaceAll(new QLabel(QStringLiteral("تنظیمات")));
        KitWindow::settle();
    }

    ActiveSessionsUseCases sessionsUseCases() const {
        return {GetUserSessionsUseCase(sessions), EndUserSessionUseCase(sessions)};
    }
    ProfileUseCases profileUseCases() const {
        return {FetchProfileUseCase(user), UpdateProfileUseCase(user)};
    }

    // The reply has to be parsed into the fake before the screen is pushed, because the screen
    // fetches from it. Returns once the loader reports its content as shown, so the cards can be
    // read.
    ActiveSessionsScreen* openSessions(const Json& reply) {
        sessions->sessions = parseUserSessions(reply);
        auto* screen = new ActiveSessionsScreen(sessionsUseCases());
        window.navigator->pushRoute(screen);
        spinUntil([screen] { return screen->loader()->state() == FutureLoaderBase::State::shown; });
        return screen;
    }

    // Presses "خروج" on the card and confirms in the dialog.
    void endSession(SessionCard* card) {
        // QVERIFY and QCOMPARE leave only this helper when they fail, and need it to return void.
        // The click merely starts the request; callers wait for its effect themselves.
        card->actionButton()->click();
        QVERIFY(spinUntil([this] { return qobject_cast<AppDialog*>(window.topContent()) != nullptr; }));
        auto* dialog = qobject_cast<AppDialog*>(window.topContent());
        QCOMPARE(dialog->type(), DialogType::warning);
        auto* confirm = dialog->findChild<AsyncTextButton*>();
        QVERIFY(confirm);
        confirm->click();
    }

    std::shared_ptr<MemorySessions> sessions = std::make_shared<MemorySessions>();
    std::shared_ptr<FakeUserRepository> user = std::make_shared<FakeUserRepository>();
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    KitWindow window;
};

QStringList cardIds(const ActiveSessionsScreen* screen) {
    QStringList ids;
    for (const SessionCard* card : screen->cards())
        ids.append(card->session().id);
    return ids;
}

// What the profile and sessions screens wait for in their lifetime table.
enum class AccountWaiting { profileLoad, profileSave, sessionsLoad };

} // namespace

// Lets QFETCH carry the enum inside a QVariant. The macro must stand at global scope, after the
// enum and outside the namespace.
Q_DECLARE_METATYPE(AccountWaiting)

class AccountScreensTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after each data row too. By then the row's local fixture is destroyed, and
    // the next one registers its own opener in an empty container.
    void cleanup() { DiContainer::instance().clear(); }

    // Rows are short forms of sessions: id, login time and, if present, the current flag.
    // `actions` lists the button texts in the displayed order, so it runs parallel to `order`, not
    // to the reply.
    void sessionsAreOrdered_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("actions");
        QTest::newRow("current last in the reply")
            << QByteArray(R"([["a",100],["b",300],["c",200,true]])") << QStringList{"c", "b", "a"}
            << QStringList{"دستگاه کنونی", "خروج", "خروج"};
        // The current session logged in at 1, long before 900 and 950, yet comes first; the rest
        // follow newest first, which gives c, b, a.
        QTest::newRow("current oldest")
            << QByteArray(R"([["a",900],["c",1,true],["b",950]])") << QStringList{"c", "b", "a"}
            << QStringList{"دستگاه کنونی", "خروج", "خروج"};
        // Without a current session only the login time counts: 7 comes before 5.
        QTest::newRow("no current") << QByteArray(R"([["a",5],["b",7]])") << QStringList{"b", "a"}
                                    << QStringList{"خروج", "خروج"};
        QTest::newRow("none") << QByteArray("[]") << QStringList{} << QStringList{};
    }
    void sessionsAreOrdered() {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, order);
        QFETCH(QStringList, actions);
        Json list = Json::array();
        // Two-element rows count as not current; the size test stops the missing third element
        // from being read. The temporary string behind c_str() lives until the whole call ends, by
        // which time the Json has copied it.
        for (const Json& row : Json::parse(reply.toStdString()))
            list.push_back(sessionJson(row[0].get<std::string>().c_str(), row[1].get<qint64>(),
                                       row.size() > 2 && row[2].get<bool>()));
        AccountFixture f;
        ActiveSessionsScreen* screen = f.openSessions(Json{{"sessions", list}});
        QCOMPARE(cardIds(screen), order);
        QStringList shownActions;
        for (const SessionCard* card : screen->cards()) {
            shownActions.append(card->actionButton()->text());
            // The current device cannot be ended from here: its button stays as a label but is
            // disabled.
            QCOMPARE(card->actionButton()->isEnabled(), !card->session().current);
        }
        QCOMPARE(shownActions, actions);
    }

    void platformQuotesAreStripped_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("title");
        QTest::newRow("wrapped") << QStringLiteral("\"Windows\"") << QStringLiteral("Windows");
        QTest::newRow("inside") << QStringLiteral("Linux \"x86\" 64") << QStringLiteral("Linux x86 64");
        QTest::newRow("none") << QStringLiteral("Android 14") << QStringLiteral("Android 14");
        // Only the quotes go; the tags must survive as visible characters.
        QTest::newRow("markup stays text") << QStringLiteral("<b>\"x\"</b>") << QStringLiteral("<b>x</b>");
    }
    void platformQuotesAreStripped() {
        QFETCH(QString, platform);
        QFETCH(QString, title);
        QCOMPARE(sessionPlatformTitle(platform), title);
        AccountFixture f;
        // A named string keeps the pointer handed to sessionJson() valid.
        const std::string wire = platform.toStdString();
        ActiveSessionsScreen* screen =
            f.openSessions(Json{{"sessions", Json::array({sessionJson("a", 1, true, wire.c_str())})}});
        auto* label = screen->cards().first()->findChild<QLabel*>(QStringLiteral("sessionPlatform"));
        QCOMPARE(label->text(), title);
        // The text comparison alone would not notice markup being rendered, since QLabel::text()
        // returns the source string either way. With the default automatic format this title would
        // show as a bold x.
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    void sessionTimeAcrossYearBoundary_data() {
        // Tehran (+03:30, no daylight saving since 2022): 1403/01/01 00:00 is 2024-03-19T20:30:00Z.
        QTest::addColumn<qint64>("seconds");
        // The expected text puts the clock before the date.
        QTest::addColumn<QString>("text");
        // One second before the boundary: 1402 is not a leap year, so its last day is 12/29.
        QTest::newRow("last minute of 1402") << qint64(1710880199) << QStringLiteral("23:59 1402/12/29");
        QTest::newRow("first minute of 1403") << qint64(1710880200) << QStringLiteral("00:00 1403/01/01");
        // 20:30 UTC on 31 December is midnight in Tehran, so the Gregorian year changes while the
        // Jalali one stays 1403.
        QTest::newRow("Gregorian new year") << qint64(1735677000) << QStringLiteral("00:00 1403/10/12");
        // Exactly 365 days (31536000 seconds) after the first minute of 1403. That is still day
        // 366 of the same year, which only a leap year has.
        QTest::newRow("leap day 1403/12/30") << qint64(1742416200) << QStringLiteral("00:00 1403/12/30");
    }
    void sessionTimeAcrossYearBoundary() {
        // The expected texts are Tehran wall time; in UTC, 1710880200 is 20:30 on the day before.
        // The skip applies to the current row, so elsewhere each row reports itself as skipped.
        if (qEnvironmentVariable("TZ") != QStringLiteral("Asia/Tehran"))
            QSKIP("runs in the Tehran time zone (set by CTest)");
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(sessionTimeText(jalaliFromUnixSeconds(seconds, "login")), text);
    }

    void endingSessionRemovesItsCard_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("message");
        QTest::newRow("ended") << 0 << true << QString();
        // The server no longer knows the session, so the card goes as after a success, but the
        // server's text is still shown. The fake throws the same text for 500, where the card
        // stays.
        QTest::newRow("404 counts as ended") << 404 << true << QStringLiteral("نشست یافت نشد.");
        QTest::newRow("other failure keeps it") << 500 << false << QStringLiteral("نشست یافت نشد.");
    }
    void endingSessionRemovesItsCard() {
        QFETCH(int, status);
        QFETCH(bool, removed);
        QFETCH(QString, message);
        AccountFixture f;
        f.sessions->endStatus = status;
        // The slash and space in the second id must reach the repository unchanged, so no layer
        // above it may encode or split the id.
        ActiveSessionsScreen* screen = f.openSessions(
            Json{{"sessions", Json::array({sessionJson("cur", 9, true), sessionJson("a/b c", 5)})}});
        // Index 1 is the other session, because the current one is listed first.
        f.endSession(screen->cards().at(1));
        // Waits for the request itself, then settles so that its outcome has reached the screen
        // before anything is compared.
        QVERIFY(spinUntil([&] { return !f.sessions->ended.isEmpty(); }));
        KitWindow::settle();
        QCOMPARE(f.sessions->ended, QStringList{"a/b c"});
        if (removed) {
            // The screen being on top again shows that the confirmation dialog has closed.
            QVERIFY(spinUntil([&] { return f.window.topContent() == screen; }));
            KitWindow::settle();
            QCOMPARE(cardIds(screen), QStringList{"cur"});
        } else {
            QVERIFY(qobject_cast<AppDialog*>(f.window.topContent())); // the dialog stays open
            QCOMPARE(cardIds(screen), (QStringList{"cur", "a/b c"}));
        }
        if (message.isEmpty()) {
            QVERIFY(!f.window.messages()->current());
        } else {
            QVERIFY(spinUntil([&] { return f.window.messages()->current().has_value(); }));
            QCOMPARE(f.window.messages()->current()->text, message);
        }
    }

    void localPhoneText_data() {
        QTest::addColumn<qint64>("mobile");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << qint64(989120000000) << QStringLiteral("09120000000");
        // Only the leading country code 98 turns into 0: 989129800098 becomes 09129800098, with
        // the inner 98 and the final 98 untouched. Replacing every 98 would damage such numbers.
        QTest::newRow("a later 98 stays") << qint64(989129800098) << QStringLiteral("09129800098");
    }
    void localPhoneText() {
        QFETCH(qint64, mobile);
        QFETCH(QString, text);
        AccountFixture f;
        f.user->user.mobile = mobile;
        f.user->user.profile = UserProfile{QStringLiteral("علی"), QStringLiteral("محمدی"), {}};
        auto* screen = new ProfileScreen(f.profileUseCases());
        f.window.navigator->pushRoute(screen);
        QVERIFY(spinUntil([&] { return screen->isDataReady(); }));
        QCOMPARE(screen->mobileEdit()->text(), text);
        // The qualifier is needed because this test method has the same name as the free function
        // and hides it.
        QCOMPARE(pelvora::localPhoneText(mobile), text);
    }

    void profileSavesTrimmedNames() {
        AccountFixture f;
        f.user->user.mobile = 989120000000;
        f.user->user.profile = UserProfile{QStringLiteral("علی"), QStringLiteral("محمدی"), {}};
        // Must be set before the screen is pushed, or the load could finish before the waiting
        // state is checked.
        f.user->profile.hold = std::make_shared<Pending<bool>>();
        auto* screen = new ProfileScreen(f.profileUseCases());
        f.window.navigator->pushRoute(screen);
        KitWindow::settle();
        QVERIFY(!screen->isDataReady());
        QVERIFY(!screen->saveButton()->isVisible()); // only once loaded
        f.user->profile.hold->resolve(true);
        QVERIFY(spinUntil([&] { return screen->isDataReady(); }));
        KitWindow::settle();
        QVERIFY(screen->saveButton()->isVisible());
        QCOMPARE(screen->firstNameEdit()->text(), QStringLiteral("علی"));
        // A name of spaces alone is empty once trimmed, so pressing save must send nothing and
        // leave the form open for the next try.
        screen->firstNameEdit()->setText(QStringLiteral("   "));
        screen->saveButton()->click();
        KitWindow::settle();
        QVERIFY(f.user->saveProfile.calls.isEmpty());
        screen->firstNameEdit()->setText(QStringLiteral(" رضا "));
        screen->saveButton()->click();
        // Depth 1 means the profile screen has closed after the save and only the bottom route is
        // left.
        QVERIFY(spinUntil([&] { return f.window.navigator->depth() == 1; }));
        QCOMPARE(f.user->saveProfile.calls.size(), 1);
        QCOMPARE(f.user->saveProfile.calls.first().firstName, QStringLiteral("رضا"));
        // The last name was never edited, yet it travels with the changed first name: a save sends
        // both.
        QCOMPARE(f.user->saveProfile.calls.first().lastName, QStringLiteral("محمدی"));
    }

    void profileFromStoredReply() {
        AccountFixture f;
        f.user->user.mobile = 989120000000;
        f.user->user.profile = UserProfile{QStringLiteral("علی"), QStringLiteral("محمدی"), {}};
        // The load fails but carries an earlier reply. The loader must then end as stale instead
        // of failed, and the form must be filled and usable from that reply.
        f.user->failWithStored = true;
        auto* screen = new ProfileScreen(f.profileUseCases());
        f.window.navigator->pushRoute(screen);
        auto* loader = screen->findChild<FutureLoaderBase*>();
        QVERIFY(spinUntil([&] { return loader->state() == FutureLoaderBase::State::stale; }));
        QVERIFY(screen->isDataReady());
        QCOMPARE(screen->lastNameEdit()->text(), QStringLiteral("محمدی"));
    }

    void linksOpenOnlyAllowedSchemes_data() {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << QUrl("https://pelvora.example/terms/") << true;
        QTest::newRow("mailto") << QUrl("mailto:support@pelvora.example") << true;
        QTest::newRow("messenger") << messengerChannelUrl() << true;
        QTest::newRow("http") << QUrl("http://pelvora.example/") << false;
        // Plain http is refused for an ordinary host, as in the row above, but accepted for the
        // local machine.
        QTest::newRow("http to this machine") << QUrl("http://127.0.0.1:8080/help/") << true;
        QTest::newRow("file") << QUrl("file:///etc/passwd") << false;
        QTest::newRow("javascript") << QUrl("javascript:alert(1)") << false;
        QTest::newRow("sms") << QUrl("sms:12") << false;
        // An allowed scheme is not enough: mailto also needs an address, and https a host, as the
        // next row shows.
        QTest::newRow("mailto without address") << QUrl("mailto:") << false;
        QTest::newRow("https without host") << QUrl("https:///x") << false;
    }
    void linksOpenOnlyAllowedSchemes() {
        QFETCH(QUrl, url);
        QFETCH(bool, opened);
        AccountFixture f;
        QCOMPARE(openExternalLink(f.opener, url), opened);
        // Counting the calls shows that a refused link never reaches the opener, which the return
        // value alone would not prove.
        QCOMPARE(f.opener->opened.size(), opened ? 1 : 0);
    }

    void sitePagesFollowTheSiteAddress() {
        const QUrl terms = sitePageUrl(QStringLiteral("/terms/"));
        QCOMPARE(terms.path(), QStringLiteral("/terms/"));
        // Compared with the home address instead of a literal, so the test holds whichever site
        // address is configured.
        QCOMPARE(terms.host(), siteHomeUrl().host());
        QVERIFY(isOpenableExternalUrl(supportMailUrl()));
    }

    void supportEmailFallsBackToClipboard() {
        AccountFixture f;
        // The opener still records each address but reports failure, which is what leads the
        // dialog to copy the address instead.
        f.opener->succeed = false;
        auto asking = showAppDialog<bool>(f.window.navigator, [&f] { return new SupportDialog(f.opener); });
        KitWindow::settle();
        auto* dialog = qobject_cast<SupportDialog*>(f.window.topContent());
        QVERIFY(dialog);
        dialog->emailButton()->click();
        QCOMPARE(f.opener->opened, QList<QUrl>{supportMailUrl()});
        QVERIFY(spinUntil([] { return QApplication::clipboard()->text() == supportEmail(); }));
        // The failed mail link must leave the dialog usable: the next link is still tried.
        dialog->messengerButton()->click();
        QCOMPARE(f.opener->opened.last(), messengerChannelUrl());
    }

    void aboutOpensTheLicences() {
        AccountFixture f;
        const QString version = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QStringLiteral("2.0.0"));
        // The version belongs to the whole process. The guard puts it back even when a failing
        // check returns early, so later tests do not see 2.0.0. It has to be set before the dialog
        // opens, since the dialog shows it.
        const auto restoreVersion =
            qScopeGuard([version] { QCoreApplication::setApplicationVersion(version); });
        auto asking = showAppDialog<bool>(f.window.navigator, [&f] { return new AboutDialog(f.opener); });
        KitWindow::settle();
        auto* dialog = qobject_cast<AboutDialog*>(f.window.topContent());
        QVERIFY(dialog);
        auto* shownVersion = dialog->findChild<QLabel*>(QStringLiteral("aboutVersion"));
        QVERIFY(shownVersion && shownVersion->isVisible());
        QCOMPARE(shownVersion->text(), QStringLiteral("نسخه برنامه: 2.0.0"));
        dialog->findChild<QPushButton*>(QStringLiteral("siteLink"))->click();
        QCOMPARE(f.opener->opened, QList<QUrl>{siteHomeUrl()});
        // The licences must open as a new top route over the dialog; the check below looks at the
        // top content only.
        dialog->findChild<QPushButton*>(QStringLiteral("licensesButton"))->click();
        KitWindow::settle();
        QVERIFY(qobject_cast<LicensesScreen*>(f.window.topContent()));
    }

    // The licences page: each name reads left to right inside the right-to-left list, and the English texts
    // draw their digits as Latin ones.
    void licencesReadLeftToRight() {
        AccountFixture f;
        auto* screen = new LicensesScreen;
        f.window.navigator->pushRoute(screen);
        KitWindow::settle();
        auto* names = screen->findChild<QListWidget*>(QStringLiteral("licenseNames"));
        QVERIFY(names);
        QListWidgetItem* json = nullptr;
        for (int i = 0; i < names->count(); ++i)
            if (names->item(i)->text().contains(QStringLiteral("JSON")))
                json = names->item(i);
        QVERIFY(json);
        // Lays the item's text out again in a right-to-left paragraph and compares where its
        // characters land. A plus sign has no strong direction of its own, so at the end of an
        // English name it would move to the far left unless the text itself fixes its direction.
        QTextLayout layout(json->text(), names->font());
        QTextOption option;
        option.setTextDirection(Qt::RightToLeft);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        const QString shown = json->text();
        // Smaller x means further left, so read left to right "Modern" must have a smaller x than
        // the first plus sign.
        const qreal word = line.cursorToX(shown.indexOf(QStringLiteral("Modern")));
        const qreal plus = line.cursorToX(shown.indexOf(QLatin1Char('+')));
        QVERIFY2(word < plus, "\"Modern\" stands left of \"++\"");
        auto* text = screen->findChild<QPlainTextEdit*>(QStringLiteral("licenseText"));
        QVERIFY(text);
        // QRawFont names the font actually chosen, whereas QFont::family() would only repeat the
        // one requested, even if it were not available.
        const QRawFont raw = QRawFont::fromFont(text->font());
        QCOMPARE(raw.familyName(), theme::plainDigitsFontFamily);
    }

    void everyLicenceIsShipped() {
        // Trimming makes a file of blank lines fail as well, and the message names the resource at
        // fault.
        for (const LicenseEntry& entry : licenseEntries())
            QVERIFY2(!licenseText(entry).trimmed().isEmpty(), qPrintable(entry.resource));
    }

    // Each awaited call with the screen gone while it waits (its route closed, or every route replaced), then
    // the wait ending well or badly: nothing touches the deleted screen, nothing is shown or reported.
    void lifetime_data() {
        // The shared helper must also provide the `end` and `succeeds` columns, because lifetime()
        // fetches them for each row.
        addLifetimeRows<AccountWaiting>("waiting", {
                                                       {AccountWaiting::profileLoad, "profile load"},
                                                       {AccountWaiting::profileSave, "profile save"},
                                                       {AccountWaiting::sessionsLoad, "sessions load"},
                                                   });
    }
    void lifetime() {
        QFETCH(AccountWaiting, waiting);
        QFETCH(ScreenEnd, end);
        QFETCH(bool, succeeds);
        AccountFixture f;
        auto reporter = std::make_shared<RecordingCrashReporter>();
        // Kept in a variable until the test ends, so that this reporter is the one in place while
        // the waiting call finishes.
        const auto installedReporter = installCrashReporter(reporter);
        f.user->user.mobile = 989120000000;
        f.user->user.profile = UserProfile{QStringLiteral("علی"), QStringLiteral("محمدی"), {}};
        // One gate serves every row; it is placed on whichever call the row wants to catch
        // waiting.
        auto call = std::make_shared<Pending<bool>>();
        QWidget* screen = nullptr;
        if (waiting == AccountWaiting::sessionsLoad) {
            f.sessions->hold = call;
            screen = new ActiveSessionsScreen(f.sessionsUseCases());
            f.window.navigator->pushRoute(screen);
        } else {
            if (waiting == AccountWaiting::profileLoad)
                f.user->profile.hold = call;
            auto* profile = new ProfileScreen(f.profileUseCases());
            screen = profile;
            f.window.navigator->pushRoute(profile);
            if (waiting == AccountWaiting::profileSave) {
                // The save can only be pressed once the profile is loaded, so the load runs freely
                // here and the gate goes on the save alone.
                QVERIFY(spinUntil([&] { return profile->isDataReady(); }));
                f.user->saveProfile.hold = call;
                profile->firstNameEdit()->setText(QStringLiteral("رضا"));
                profile->saveButton()->click();
            }
        }
        // Without this check the screen could be removed before the call was suspended, and the
        // row would pass without testing anything.
        QVERIFY(spinUntil([&] { return call->isAwaited(); }));

        // The order matters: the screen has to be gone before the gate settles, so the coroutine
        // resumes with no screen left.
        QVERIFY(endScreen(f.window, screen, end));
        if (succeeds)
            call->resolve(true);
        else
            call->reject(ApiException(500, QStringLiteral("خطای سرور")));
        // Gives the resumed call time to run to its end; checking at once could miss a late report
        // or message.
        settleAfterWait();
        QVERIFY(reporter->reports.isEmpty());
        QVERIFY(!f.window.messages()->current());
    }
};

PELVORA_TEST(AccountScreensTest)
#include "tst_account_screens.moc"
