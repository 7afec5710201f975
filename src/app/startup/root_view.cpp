/*
 * Carries the main window from start to end. The state registers the database and the API client
 * and checks the session; only then can the window choose and show its first page, since the
 * choice reads the result of that check. Closing takes two passes: the first close request is
 * ignored and starts the disposal, and close() is called again when that is over. The window can
 * be destroyed during a wait, so start() and disposeThenClose() look at a QPointer before they use
 * it again.
 */
#include "app/startup/root_view.h"

#include "api/account/session_use_cases.h"
#include "api/account/sync_push_token_use_case.h"
#include "api/funds/bank_repository.h"
#include "api/settings/settings_use_cases.h"
#include "app/registration/platform_singletons.h"
#include "app/startup/first_frame_probe.h"
#include "core/base/crash_reporter.h"
#include "core/base/di_container.h"
#include "core/base/first_frame.h"
#include "core/client/api_client.h"
#include "core/net/connectivity_monitor.h"
#include "core/net/fire_and_forget.h"
#include "core/platform/push_messaging.h"
#include "core/session/logout.h"
#include "core/storage/app_database.h"
#include "core/storage/response_cache.h"
#include "ui_kit/feedback/report_api_error.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/navigation/standard_keys.h"
#include "ui_kit/style/app_style.h"

#include <QCloseEvent>
#include <QPointer>
#include <QScreen>
#include <QStyle>

namespace pelvora {

namespace {

// The pointer is taken by value: the coroutine's frame keeps the repository alive until the fetch
// ends, although nobody waits for it.
QCoro::Task<void> refreshBanks(std::shared_ptr<BankRepository> banks) {
    auto fetching = banks->fetchAllBanks(true);
    (void)co_await std::move(fetching);
}

} // namespace

WindowSizes windowSizesFor(QSize room) {
    // Room of zero or less (a frame larger than the available area) is raised to 1×1, so both
    // sizes stay positive. Room of 640×400 gives 640×400 for both the first and the minimum size;
    // room of 1000×700 gives 1000×700 and 640×480.
    room = room.expandedTo(QSize(1, 1));
    return WindowSizes{preferredWindowSize.boundedTo(room), preferredMinimumWindowSize.boundedTo(room)};
}

void applyWindowLimits(QWidget& window) {
    // An upper limit set earlier would cap the resize below, so it is lifted first.
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QScreen* screen = window.screen();
    // Without a screen there is no room to measure: the preferred sizes are used uncut and the
    // window is not moved.
    if (!screen) {
        window.setMinimumSize(preferredMinimumWindowSize);
        window.resize(preferredWindowSize);
        return;
    }
    // The frame is not known before the window is shown: the style's title bar and border stand in for it.
    const QStyle* style = window.style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    // The border counts on both sides, the title bar once: a border of 4 and a title bar of 24
    // make a frame of 8×32.
    const QSize frame(2 * border, style->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border);
    const QRect available = screen->availableGeometry();
    const WindowSizes sizes = windowSizesFor(available.size() - frame);
    window.setMinimumSize(sizes.minimum);
    window.resize(sizes.first);
    // A top-level window is moved by the corner of its frame, so the rectangle to centre includes
    // the frame. With a frame of 8×32 on an available area of 1280×800 at the origin, 1024×720
    // grows to 1032×752 and its corner lands at (124, 24).
    QRect placed(QPoint(), sizes.first + frame);
    placed.moveCenter(available.center());
    window.move(placed.topLeft());
}

RootAppState::RootAppState(DiContainer& container, QString dataDir)
    : container_(container), dataDir_(std::move(dataDir)) {
    // The two checks share ownership of their use cases, so later calls need no lookup in the
    // container.
    std::shared_ptr<HasPasscodeUseCase> hasPasscode = container_.get<HasPasscodeUseCase>();
    std::shared_ptr<SessionCheckUseCase> sessionCheck = container_.get<SessionCheckUseCase>();
    hasPasscode_ = [hasPasscode] { return (*hasPasscode)(); };
    sessionCheck_ = [sessionCheck] { return (*sessionCheck)(); };
}

RootAppState::~RootAppState() = default;

void RootAppState::registerDependencies() {
    container_.registerOptional<AppDatabase>(
        [dir = dataDir_](DiContainer&) { return std::make_shared<AppDatabase>(dir); });
    // The handler is copied into the factory here: one set after this call does not reach the
    // client.
    container_.registerSingleton<ApiClient>([onRefused = onSessionRefused_](DiContainer& c) {
        std::shared_ptr<Logout> logout = c.get<Logout>();
        if (onRefused)
            logout->addRefusedSessionListener(onRefused);
        std::shared_ptr<SessionStore> sessions = c.get<SessionStore>();
        // The cache and the crash reporter are optional, unlike the other services, and the client
        // is built without them when they are absent.
        std::shared_ptr<ResponseCache> cache = c.getOptional<ResponseCache>();
        std::shared_ptr<ConnectivityMonitor> connectivity = c.get<ConnectivityMonitor>();
        std::shared_ptr<CrashReporter> reporter = c.getOptional<CrashReporter>();
        const QString version = c.get<AppVersionInfo>()->version;
        return std::make_shared<ApiClient>(std::move(logout), std::move(sessions), std::move(cache),
                                           std::move(connectivity), std::move(reporter), version);
    });
    registered_ = true;
}

QCoro::Task<void> RootAppState::runStartup() {
    registerDependencies();
    if (std::shared_ptr<PushCoordinator> push = container_.getOptional<PushCoordinator>()) {
        auto starting = push->start();
        fireAndForget(std::move(starting), QStringLiteral("push start"));
    }
    auto checking = sessionCheck_();
    const bool stored = co_await std::move(checking);
    tokenStored_ = stored;
    if (!stored)
        co_return;
    // Held until the first frame is painted: on its way the bank refresh opens the database, which would
    // hold up the first screen by several milliseconds.
    afterFirstFrame([this, lifetime = std::weak_ptr<const int>(lifetime_)] {
        // The weak token is tested first, because disposed_ cannot be read once the state is
        // destroyed. A state that is disposed but still alive starts nothing either, as its
        // services are being taken down.
        if (!lifetime.expired() && !disposed_)
            startRefreshes();
    });
}

void RootAppState::startRefreshes() {
    std::shared_ptr<SyncPushTokenUseCase> syncPushToken = container_.get<SyncPushTokenUseCase>();
    auto syncing = (*syncPushToken)();
    fireAndForget(std::move(syncing), QStringLiteral("syncPushToken"));
    auto refreshing = refreshBanks(container_.get<BankRepository>());
    fireAndForget(std::move(refreshing), QStringLiteral("fetchAllBanks"));
}

FirstScreen RootAppState::chooseFirstScreen() const {
    if (hasPasscode_())
        return FirstScreen::passcodeLock;
    // No answer yet from the session check counts as no token.
    if (tokenStored_.value_or(false))
        return FirstScreen::userHome;
    return FirstScreen::signIn;
}

QCoro::Task<void> RootAppState::disposeRoot() {
    if (disposed_)
        co_return;
    // Set before the first wait, so that a second call returns at once; it does not wait for the
    // closing that the first call began.
    disposed_ = true;
    if (!registered_)
        co_return;
    DiContainer& c = container_;
    // Asked before the lookup, which would otherwise build the database just to close it.
    if (c.isBuilt<AppDatabase>()) {
        if (std::shared_ptr<AppDatabase> database = c.getOptional<AppDatabase>()) {
            auto closing = database->close();
            co_await std::move(closing);
        }
    }
    if (c.isBuilt<ApiClient>())
        c.get<ApiClient>()->closeApiClient();
    c.remove<AppDatabase>();
    c.remove<ApiClient>();
}

RootApp::RootApp(DiContainer& container, QString dataDir)
    : state_(std::make_unique<RootAppState>(container, std::move(dataDir))), navigator_(new Navigator) {
    setWindowTitle(QStringLiteral("پلورا ۲"));
    applyWindowLimits(*this);
    setCentralWidget(navigator_);
    // Set here, before start() registers the client that copies it. The client may outlast the
    // navigator, hence the guarded pointer.
    state_->setSessionRefusedHandler([navigator = QPointer<Navigator>(navigator_)] {
        if (navigator)
            openLoginAfterRefusedSession(navigator);
    });
    // Ends the program as the window's close does (its state disposed first).
    bindStandardKey(this, QKeySequence::Quit, [this] { close(); });
}

RootApp::~RootApp() = default;

QCoro::Task<void> RootApp::start() {
    QPointer<RootApp> self(this);
    auto starting = state_->runStartup();
    co_await std::move(starting);
    // Tested after the wait: the window may be gone by now, and of two overlapping calls only the
    // first to arrive here chooses the screen.
    if (!self || firstScreen_)
        co_return;
    firstScreen_ = state_->chooseFirstScreen();
    // The sign-in screen shows no icon: its first frame is not held up by their fonts (they follow it). The
    // other first screens paint icons at once.
    if (*firstScreen_ != FirstScreen::signIn)
        startIconFonts();
    finishAppStyle();   // the fonts were loading while the session was checked
    expectFirstFrame(); // requests made from here on go out once the first screen is painted
    QWidget* screen = makeFirstScreen(*firstScreen_, true);
    // The watch begins before the page is on the navigator, so its first paint cannot be missed.
    watchFirstFrame(screen);
    navigator_->replaceAll(screen, RouteOptions{});
}

QCoro::Task<void> RootApp::dispose() {
    auto disposing = state_->disposeRoot();
    co_await std::move(disposing);
}

void RootApp::closeEvent(QCloseEvent* event) {
    if (state_->disposed()) {
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    if (closing_)
        return;
    closing_ = true;
    auto closingDown = disposeThenClose();
    fireAndForget(std::move(closingDown), QStringLiteral("root dispose"));
}

QCoro::Task<void> RootApp::disposeThenClose() {
    QPointer<RootApp> self(this);
    try {
        auto disposing = state_->disposeRoot();
        co_await std::move(disposing);
    } catch (...) {
        // The state was marked as disposed before anything could fail, so closeEvent accepts this
        // close and a failed shutdown does not keep the window open. The error still goes on to
        // whoever holds the task, and finished is not emitted.
        if (self)
            close();
        throw;
    }
    if (!self)
        co_return;
    // The state is disposed by now, so closeEvent passes this request on to QMainWindow.
    close();
    emit finished();
}

} // namespace pelvora
