/*
 * Checks how the feedback widgets behave while asynchronous work is running, after it fails, and
 * when their page closes before it ends. Most tests push pages onto the navigator of a KitWindow,
 * let a Pending object decide when and how the work ends, call settle so that the continuations
 * run, then read the route stack, the message host and the widget's state. A 401 leads to the
 * sign-in page, other API errors become a message or a retry view, and unexpected exceptions also
 * reach the global crash reporter. That reporter and the clipboard outlive a single test, while
 * each KitWindow belongs to the test that creates it.
 */
#include "core/base/di_container.h"
#include "core/base/json_kit.h"
#include "core/net/api_exception.h"
#include "core/net/fire_and_forget.h"
#include "support/fakes/recording_crash_reporter.h"
#include "support/harness/kit_window.h"
#include "support/harness/pending.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/clipboard_copy.h"
#include "ui_kit/feedback/error_retry_view.h"
#include "ui_kit/feedback/future_loader.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/feedback/report_api_error.h"
#include "ui_kit/feedback/stale_data_banner.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <list>
#include <stdexcept>

using namespace pelvora;
using pelvora::test::KitWindow;
using pelvora::test::Pending;

namespace {

// The object name is the page's identity in these tests: stack() reads it back, so a page without
// a name would appear as an empty string.
QWidget* blankPage(const QString& name) {
    auto* w = new QWidget;
    w->setObjectName(name);
    return w;
}

// Lists the content names in the order routes() gives them, bottom route first: home, then form,
// then an overlay dialog gives {"home", "form", "dialog"}. Overlays count as routes too.
QStringList stack(const Navigator* navigator) {
    QStringList names;
    for (const Route* route : navigator->routes())
        names << route->content()->objectName();
    return names;
}

} // namespace

class AsyncFeedbackTest : public QObject {
    Q_OBJECT
private slots:
    void bannerText_data();
    void bannerText();
    void bannerFollowsItsError();
    void bannerRowsByWindowWidth_data();
    void bannerRowsByWindowWidth();
    void messagesQueue();
    void reportedErrors_data();
    void reportedErrors();
    void copyAfterScreenClosedShowsNoBar();
    void canRunFalseDoesNothing();
    void leavingRefusedWhileBusy_data();
    void leavingRefusedWhileBusy();
    void unauthorizedActionLeavesOnlySignIn();
    void refusedSessionEndsOnOneSignInPage();
    void otherFailuresGoToTheCrashReporter();
    void textButtonLabelInTwoLines_data();
    void textButtonLabelInTwoLines();
    void loaderStates_data();
    void loaderStates();
    void loaderOfClosedPageChangesNothing();
};

// The rows cover the three ways of joining the message to the fixed sentence: an empty message
// adds nothing before it, a message ending in a full stop gets only a space, and any other gets a
// full stop and a space. So no text starts with a stray stop or has two in a row.
void AsyncFeedbackTest::bannerText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    const QString sentence = QStringLiteral(
        "اطلاعاتی که مشاهده می‌کنید ممکن است به‌روز نباشد.");
    QTest::newRow("empty message") << QString() << sentence;
    QTest::newRow("ends with a full stop") << QStringLiteral("ارتباط با سرور برقرار نشد.")
                                           << QStringLiteral("ارتباط با سرور برقرار نشد. ") + sentence;
    QTest::newRow("other") << QStringLiteral("خطای اتصال به سرور")
                           << QStringLiteral("خطای اتصال به سرور. ") + sentence;
}

void AsyncFeedbackTest::bannerText() {
    QFETCH(QString, message);
    QFETCH(QString, text);
    // The text is checked twice, from the free function and then from a banner on a page, so the
    // widget cannot drift away from the function.
    QCOMPARE(staleBannerText(message), text);
    KitWindow w;
    ApiException error(0, message);
    auto* banner = new StaleDataBanner(&error, {new QLabel(QStringLiteral("محتوا"))});
    w.navigator->pushRoute(banner);
    QCOMPARE(banner->text(), text);
}

void AsyncFeedbackTest::bannerFollowsItsError() {
    KitWindow w;
    ApiException first(0, QStringLiteral("یک"));
    ApiException second(0, QStringLiteral("دو"));
    auto* banner = new StaleDataBanner(nullptr, {new QLabel(QStringLiteral("محتوا"))});
    w.navigator->pushRoute(banner);
    // Without an error the banner reports both dismissed and closing, the same as after the user
    // closes it. The two cases differ only in what the next setError does.
    QVERIFY(banner->isDismissed() && banner->isClosing());
    banner->setError(&first);
    QVERIFY(!banner->isDismissed() && !banner->isClosing());
    QVERIFY(banner->bannerWidget()->isVisible() && banner->bannerWidget()->height() > 0);
    // The content is a plain label, so the close button is the only QPushButton to find. Content
    // with a button of its own would make this lookup ambiguous.
    banner->findChild<QPushButton*>()->click(); // "بستن"
    QVERIFY(banner->isDismissed() && banner->isClosing());
    QVERIFY(!banner->bannerWidget()->isVisible());
    banner->setError(&second); // another error: a banner the user closed stays closed
    QVERIFY(banner->isDismissed());
    // Passing nullptr is what ends the user's dismissal. Going straight from one error to another,
    // as above, keeps it.
    banner->setError(nullptr);
    banner->setError(&second); // from no error to an error: open again
    QVERIFY(!banner->isDismissed() && !banner->isClosing());
    QVERIFY(banner->text().startsWith(QStringLiteral("دو")));
    banner->setError(nullptr);
    QVERIFY(banner->isClosing() && banner->isDismissed());
}

// The two neighbouring widths pin the switch to one pixel: 848 is still wide and 847 is not.
void AsyncFeedbackTest::bannerRowsByWindowWidth_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wide");
    QTest::newRow("848") << 848 << true;
    QTest::newRow("847") << 847 << false;
}

void AsyncFeedbackTest::bannerRowsByWindowWidth() {
    QFETCH(int, width);
    QFETCH(bool, wide);
    KitWindow w(QSize(width, 700));
    ApiException error(0, QStringLiteral("خطا"));
    auto* banner =
        new StaleDataBanner(&error, {new QLabel(QStringLiteral("محتوا")), new QPushButton(kit_texts::retry)});
    w.navigator->pushRoute(banner);
    KitWindow::settle();
    QCOMPARE(banner->isWide(), wide);
}

void AsyncFeedbackTest::messagesQueue() {
    KitWindow w;
    MessageHost* host = w.messages();
    showErrorSnackBar(w.navigator, QStringLiteral("<b>یک</b>"));
    showSuccessSnackBar(w.navigator, QStringLiteral("دو"));
    QCOMPARE(host->current()->text, QStringLiteral("<b>یک</b>"));
    QCOMPARE(host->current()->color, theme::colors::error);
    QCOMPARE(host->current()->durationMs, 4000);
    // The message contains markup on purpose. Plain text format makes the label show the tags as
    // characters instead of bold text.
    QCOMPARE(host->findChild<QLabel*>()->textFormat(), Qt::PlainText);
    QCOMPARE(host->waiting(), 1); // the second waits instead of replacing the first
    host->dismissCurrent();
    QCOMPARE(host->current()->text, QStringLiteral("دو"));
    QCOMPARE(host->current()->color, theme::colors::success);
    // QRect::bottom() is inclusive, so a host that touches the window's lower edge ends at height
    // - 1.
    QCOMPARE(host->geometry().bottom(), w.window->height() - 1);
    // The queue has to be empty before the next message; otherwise that one would wait and the
    // label would still show the earlier text.
    host->dismissCurrent();
    // U+202E switches the display to right-to-left order for the characters after it, so a file
    // name could look different from what it is. The label is expected to hold the text without
    // that character.
    showErrorSnackBar(w.navigator, QStringLiteral("\u202Eevil.exe حذف شد."));
    QCOMPARE(host->findChild<QLabel*>()->text(),
             QStringLiteral("evil.exe حذف شد.")); // a name reorders nothing
}

void AsyncFeedbackTest::reportedErrors_data() {
    QTest::addColumn<bool>("unauthorized");
    QTest::addColumn<QStringList>("stackAfter");
    QTest::addColumn<bool>("barShown");
    QTest::newRow("401") << true << QStringList{"signInPage"} << false;
    QTest::newRow("500") << false << QStringList{"home", "form", "dialog"} << true;
}

void AsyncFeedbackTest::reportedErrors() {
    QFETCH(bool, unauthorized);
    QFETCH(QStringList, stackAfter);
    QFETCH(bool, barShown);
    KitWindow w;
    w.navigator->pushRoute(blankPage("home"));
    QWidget* form = blankPage("form");
    w.navigator->pushRoute(form);
    // The error is reported from the form while a dialog lies above it. A 401 therefore has to
    // remove the routes above the reporting page as well as those below it, while a 500 leaves all
    // three in place.
    w.navigator->pushRoute(blankPage("dialog"), RouteOptions::overlay());
    if (unauthorized)
        reportApiError(UnauthorizedException(), form);
    else
        reportApiError(ApiException(500, QStringLiteral("خطای ۵۰۰")), form);
    KitWindow::settle();
    QCOMPARE(stack(w.navigator), stackAfter);
    QCOMPARE(w.messages()->current().has_value(), barShown);
    if (barShown)
        QCOMPARE(w.messages()->current()->durationMs, 4000);
}

void AsyncFeedbackTest::copyAfterScreenClosedShowsNoBar() {
    KitWindow w;
    w.navigator->pushRoute(blankPage("home"));
    QWidget* shown = blankPage("shown");
    w.navigator->pushRoute(shown);
    copyTextToClipboard(QStringLiteral("ABC-1"), shown);
    KitWindow::settle();
    QCOMPARE(w.messages()->current()->text, kit_texts::copied);
    QCOMPARE(w.messages()->current()->durationMs, 1000);
    // Clears the first bar, so that the last check can only see a bar from the second copy.
    w.messages()->dismissCurrent();

    QWidget* closing = blankPage("closing");
    w.navigator->pushRoute(closing);
    copyTextToClipboard(QStringLiteral("XYZ-2"), closing);
    // The page is popped before settle, so it is already closed when the rest of the copy runs.
    // The clipboard must still receive the text; only the bar is dropped, because its page is
    // gone.
    w.navigator->pop();
    KitWindow::settle();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("XYZ-2"));
    QVERIFY(!w.messages()->current());
}

void AsyncFeedbackTest::canRunFalseDoesNothing() {
    KitWindow w;
    int calls = 0;
    int busyCalls = 0;
    auto* button = new AsyncButton(QStringLiteral("ذخیره"), [&calls]() -> QCoro::Task<void> {
        ++calls;
        co_return;
    });
    button->setCanRun([] { return false; });
    // Counts every call, whether busy or idle, so even a brief switch to busy and back would show
    // up as 2 instead of 0.
    button->setOnBusyChanged([&busyCalls](bool) { ++busyCalls; });
    w.navigator->pushRoute(button);
    QTest::mouseClick(button, Qt::LeftButton);
    KitWindow::settle();
    QCOMPARE(calls, 0);
    QCOMPARE(busyCalls, 0);
    QVERIFY(!button->isBusy());
}

void AsyncFeedbackTest::leavingRefusedWhileBusy_data() {
    QTest::addColumn<bool>("textButton");
    QTest::addColumn<bool>("allowLeave");
    QTest::newRow("AsyncButton") << false << false;
    QTest::newRow("AsyncTextButton") << true << false;
    QTest::newRow("AsyncButton allowing leave") << false << true;
}

void AsyncFeedbackTest::leavingRefusedWhileBusy() {
    QFETCH(bool, textButton);
    QFETCH(bool, allowLeave);
    KitWindow w;
    w.navigator->pushRoute(blankPage("home"));
    Pending<int> saving;
    // The action stays suspended until the test resolves saving, which holds the button busy for
    // as long as the checks need.
    AsyncActionButton::Action action = [&saving] { return saving.waitVoid(); };
    // Both branches of a conditional expression need a common type, and the two button classes do
    // not convert to each other. Casting one to the base class lets the other convert to it.
    AsyncActionButton* button = textButton
                                    ? static_cast<AsyncActionButton*>(new AsyncTextButton("ذخیره", action))
                                    : new AsyncButton("ذخیره", action);
    button->setAllowLeaveWhileBusy(allowLeave);
    QList<bool> busyCalls;
    button->setOnBusyChanged([&busyCalls](bool busy) { busyCalls << busy; });
    auto* form = blankPage("form");
    button->setParent(form);
    w.navigator->pushRoute(form);
    button->click();
    QVERIFY(button->isBusy());
    QVERIFY(!button->isEnabled());
    // The result of maybePop equals allowLeave: a busy button refuses to let its page go unless
    // leaving was allowed beforehand.
    QCOMPARE(w.navigator->maybePop(), allowLeave);
    if (allowLeave) {
        // The blankPage is gone; the action's end must not touch its button.
        KitWindow::settle();
        saving.resolve(1);
        KitWindow::settle();
        // Only the change to busy was reported. The later resolve finds the page closed, so no
        // call with false follows.
        QCOMPARE(busyCalls, QList<bool>{true});
        return;
    }
    QCOMPARE(w.navigator->depth(), 2);
    saving.resolve(1);
    KitWindow::settle();
    QVERIFY(!button->isBusy());
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(busyCalls, (QList<bool>{true, false}));
    QVERIFY(w.navigator->maybePop());
    QCOMPARE(stack(w.navigator), QStringList{"home"});
}

void AsyncFeedbackTest::unauthorizedActionLeavesOnlySignIn() {
    KitWindow w;
    w.navigator->pushRoute(blankPage("home"));
    auto* form = blankPage("form");
    Pending<int> saving;
    auto* button = new AsyncButton(
        QStringLiteral("ذخیره"), [&saving] { return saving.waitVoid(); }, form);
    w.navigator->pushRoute(form);
    // QPointer becomes null when the button is deleted, so the check after settle can ask whether
    // it still exists without touching freed memory.
    QPointer<AsyncButton> alive(button);
    button->click();
    saving.reject(UnauthorizedException());
    KitWindow::settle();
    QCOMPARE(stack(w.navigator), QStringList{"signInPage"});
    QVERIFY(!alive);
    QVERIFY(!w.messages()->current()); // the form is gone: its bar is skipped
}

// The server refused the session: the sign-in page alone, with the 401's message; the screens that report
// the same 401 afterwards, and a second refusal, leave that page as it is.
void AsyncFeedbackTest::refusedSessionEndsOnOneSignInPage() {
    KitWindow w;
    w.navigator->pushRoute(blankPage("home"));
    QWidget* form = blankPage("form");
    w.navigator->pushRoute(form);
    w.navigator->pushRoute(blankPage("dialog"), RouteOptions::overlay());
    openLoginAfterRefusedSession(w.navigator);
    QCOMPARE(stack(w.navigator), QStringList{"signInPage"});
    // The page itself is remembered because the name alone cannot tell it from a second sign-in
    // page that replaced it.
    QPointer<QWidget> signIn = w.navigator->top()->content();
    // Three further reports arrive, from the removed form, from the sign-in page and from the
    // navigator. None may replace the page or queue another message, so waiting() has to stay at
    // 0.
    reportApiError(UnauthorizedException(), form);
    openLoginAfterUnauthorized(signIn);
    openLoginAfterRefusedSession(w.navigator);
    KitWindow::settle();
    QCOMPARE(stack(w.navigator), QStringList{"signInPage"});
    QCOMPARE(w.navigator->top()->content(), signIn.data());
    QVERIFY(w.messages()->current());
    QCOMPARE(w.messages()->current()->text, UnauthorizedException().message);
    QCOMPARE(w.messages()->waiting(), 0);
    // Once the user went on from that page, a later 401 replaces the stack again.
    w.navigator->pushRoute(blankPage("verification"));
    openLoginAfterUnauthorized(w.navigator);
    KitWindow::settle();
    QCOMPARE(stack(w.navigator), QStringList{"signInPage"});
    QVERIFY(w.navigator->top()->content() != signIn.data());
}

void AsyncFeedbackTest::otherFailuresGoToTheCrashReporter() {
    KitWindow w;
    auto reporter = std::make_shared<test::RecordingCrashReporter>();
    setGlobalCrashReporter(reporter);
    auto* button = new AsyncTextButton(QStringLiteral("حذف"), []() -> QCoro::Task<void> {
        throw std::runtime_error("broken invariant");
        // Never reached, but this keyword makes the lambda a coroutine. Without it the exception
        // would leave the call itself instead of being stored in the task and rethrown to whoever
        // awaits it.
        co_return;
    });
    w.navigator->pushRoute(button);
    button->click();
    KitWindow::settle();
    // Reset before the checks, because a failing QCOMPARE returns from the function at once and
    // would leave this reporter installed for later tests.
    setGlobalCrashReporter(nullptr);
    QCOMPARE(reporter->reports.size(), 1);
    QCOMPARE(reporter->reports[0].error.description, QStringLiteral("broken invariant"));
    QVERIFY(!button->isBusy());
    QCOMPARE(w.messages()->current()->text, kit_texts::unexpectedError);
}

void AsyncFeedbackTest::textButtonLabelInTwoLines_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("elided");
    QTest::newRow("short") << QStringLiteral("حذف") << 1 << false;
    QTest::newRow("two lines") << QStringLiteral("ارسال دوباره کد تأیید") << 2 << false;
    const QString longer =
        QStringLiteral("ارسال دوباره کد تأیید به شماره همراه ثبت‌شده");
    QTest::newRow("longer") << longer << 2 << true;
}

void AsyncFeedbackTest::textButtonLabelInTwoLines() {
    QFETCH(QString, label);
    QFETCH(int, lines);
    QFETCH(bool, elided);
    AsyncTextButton button(label);
    // The width is measured from the button's own font, so the line breaks do not depend on the
    // machine's fonts. It holds the first three words and 24 pixels more: the fourth word goes to
    // line two, and the longest label still has text left over there.
    const int width = button.fontMetrics().horizontalAdvance(QStringLiteral("ارسال دوباره کد")) + 24;
    const QStringList drawn = button.labelLines(width);
    QCOMPARE(drawn.size(), lines);
    // U+2026 is the single ellipsis character. Three separate dots would not match.
    QCOMPARE(drawn.last().endsWith(QChar(0x2026)), elided);
    QVERIFY(button.heightForWidth(width) >= lines * button.fontMetrics().lineSpacing());
}

void AsyncFeedbackTest::loaderStates_data() {
    QTest::addColumn<int>("outcome"); // 0 value, 1 error with a cached value, 2 error with a raw cached
                                      // reply, 3 error without cache, 4 unauthorized, 5 wrong-shaped reply
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("button");
    // The two rows with a cached value differ only in its type. A loader of QString can show a
    // cached QString as stale data, but a cached int is no use to it and counts as a plain
    // failure.
    QTest::newRow("value") << 0 << int(FutureLoaderBase::State::shown) << QString();
    QTest::newRow("cached value") << 1 << int(FutureLoaderBase::State::stale) << kit_texts::retry;
    QTest::newRow("cached of another type") << 2 << int(FutureLoaderBase::State::failed) << kit_texts::retry;
    QTest::newRow("no cache") << 3 << int(FutureLoaderBase::State::failed) << kit_texts::retry;
    QTest::newRow("401") << 4 << int(FutureLoaderBase::State::failed) << kit_texts::signInAgain;
    QTest::newRow("wrong-shaped reply") << 5 << int(FutureLoaderBase::State::failed) << kit_texts::retry;
}

void AsyncFeedbackTest::loaderStates() {
    QFETCH(int, outcome);
    QFETCH(int, state);
    QFETCH(QString, button);
    KitWindow w;
    auto reporter = std::make_shared<test::RecordingCrashReporter>();
    setGlobalCrashReporter(reporter);
    // A list keeps its elements in place when it grows. The reference to the first source stays
    // valid when retry adds a second, which a vector would not guarantee.
    std::list<Pending<QString>> sources; // one per load
    int loads = 0;
    auto* loader = new FutureLoader<QString>(
        [&sources, &loads] {
            ++loads;
            return sources.emplace_back().wait();
        },
        [](const QString& text) { return new QLabel(text); });
    w.navigator->pushRoute(loader);
    QCOMPARE(loader->state(), FutureLoaderBase::State::loading);
    QCOMPARE(loads, 1);
    Pending<QString>& source = sources.front();
    switch (outcome) {
    case 0:
        source.resolve(QStringLiteral("مقدار"));
        break;
    case 1:
        source.reject(
            ApiException(0, QStringLiteral("خطا"), std::nullopt, std::any(QStringLiteral("قدیمی"))));
        break;
    case 2:
        // The int stands in for a cached reply that is not the QString this loader shows.
        source.reject(ApiException(0, QStringLiteral("خطا"), std::nullopt, std::any(42)));
        break;
    case 3:
        source.reject(ApiException(503, QStringLiteral("خطا")));
        break;
    case 4:
        source.reject(UnauthorizedException());
        break;
    default:
        source.reject(ParseError("expected an object"));
    }
    KitWindow::settle();
    setGlobalCrashReporter(nullptr);
    QCOMPARE(int(loader->state()), state);
    // Network errors and a 401 are expected outcomes and are not reported. Only the reply of the
    // wrong shape goes to the crash reporter, while the user sees the general error text.
    QCOMPARE(reporter->reports.size(), outcome == 5 ? 1 : 0);
    if (outcome == 5) {
        QCOMPARE(reporter->reports[0].error.description, QStringLiteral("expected an object"));
        auto* error = qobject_cast<ErrorRetryView*>(loader->currentView());
        QVERIFY(error);
        QCOMPARE(error->messageLabel()->text(), kit_texts::unexpectedError);
    }
    if (outcome == 1)
        QVERIFY(loader->currentView()->findChild<QLabel*>() != nullptr);
    // The row with a value expects no button and ends here.
    if (button.isEmpty())
        return;
    QPushButton* retry = nullptr;
    // Buttons are matched by their text, so a view with several still gives the right one, and a
    // missing label leaves retry null for the check below.
    for (auto* b : loader->currentView()->findChildren<QPushButton*>())
        if (b->text() == button)
            retry = b;
    QVERIFY(retry);
    if (outcome == 4) {
        retry->click(); // "ورود دوباره": the sign-in blankPage alone
        KitWindow::settle();
        QCOMPARE(stack(w.navigator), QStringList{"signInPage"});
        // Signing in again is not a retry: the loader must not have started a second load.
        QCOMPARE(loads, 1);
        return;
    }
    // The click itself starts the second load, so the count and the loading state are checked
    // before settle. The new source is then the last in the list, as the first has already been
    // rejected.
    retry->click();
    QCOMPARE(loads, 2);
    QCOMPARE(loader->state(), FutureLoaderBase::State::loading);
    sources.back().resolve(QStringLiteral("دوباره"));
    KitWindow::settle();
    QCOMPARE(loader->state(), FutureLoaderBase::State::shown);
}

void AsyncFeedbackTest::loaderOfClosedPageChangesNothing() {
    KitWindow w;
    w.navigator->pushRoute(blankPage("home"));
    Pending<QString> source;
    int built = 0;
    auto* loader = new FutureLoader<QString>([&source] { return source.wait(); },
                                             [&built](const QString& text) {
                                                 ++built;
                                                 return new QLabel(text);
                                             });
    QPointer<QWidget> alive(loader);
    w.navigator->pushRoute(loader);
    w.navigator->pop();
    KitWindow::settle();
    QVERIFY(!alive);
    // The failure arrives after settle has deleted the loader. It must not reach the dead widget
    // or put a message on the page that is now on top.
    source.reject(ApiException(500, QStringLiteral("دیر")));
    KitWindow::settle();
    QCOMPARE(built, 0);
    QVERIFY(!w.messages()->current());
}

PELVORA_TEST(AsyncFeedbackTest)
#include "tst_async_feedback.moc"
