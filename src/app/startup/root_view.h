#pragma once

#include "app/startup/first_screens.h"

#include <QMainWindow>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace pelvora {

class DiContainer;
class Navigator;

// The root view's state: registers the two services that live exactly as long as it does (AppDatabase and
// ApiClient), starts what a signed-in user needs refreshed, picks the first screen, and on its end closes and
// removes both services again.
class RootAppState {
public:
    // Resolves HasPasscodeUseCase and SessionCheckUseCase (nothing else is built yet).
    RootAppState(DiContainer& container, QString dataDir);
    ~RootAppState();
    RootAppState(const RootAppState&) = delete;
    RootAppState& operator=(const RootAppState&) = delete;

    // Registers AppDatabase (possibly absent, built over the data folder) and ApiClient, both built on first
    // use; the client's sign-out after the server refused the session runs `onSessionRefused` (when set).
    void registerDependencies();
    void setSessionRefusedHandler(std::function<void()> onSessionRefused) {
        onSessionRefused_ = std::move(onSessionRefused);
    }
    // registerDependencies; starts the push coordinator when there is one (never on this platform); with a
    // stored token, starts the push-token sync and the bank refresh once the first frame is painted (at once
    // when it already is), without waiting for either.
    QCoro::Task<void> runStartup();
    // The lock when a passcode is stored (with or without a token), else the user home when a token is
    // stored, else the sign-in screen. Valid after runStartup.
    FirstScreen chooseFirstScreen() const;
    // Closes the database (when it was built) and the client, then removes both registrations. Runs once.
    QCoro::Task<void> disposeRoot();
    bool disposed() const { return disposed_; }

private:
    void startRefreshes();

    DiContainer& container_;
    QString dataDir_;
    std::function<bool()> hasPasscode_;
    std::function<QCoro::Task<bool>()> sessionCheck_;
    std::optional<bool> tokenStored_;
    std::function<void()> onSessionRefused_;
    bool registered_ = false;
    bool disposed_ = false;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0); // for work held past this state
};

// The root view: the main window "پلورا ۲" (first 1024×720, minimum 640×480, no maximum: within the screen)
// with the window's navigator, on which the first screen is the only page. A sign-out after the server
// refused the session, by whatever call met it, leaves the sign-in page alone on the navigator. Closing the
// window first ends the state, then closes it for real.
class RootApp : public QMainWindow {
    Q_OBJECT
public:
    RootApp(DiContainer& container, QString dataDir);
    ~RootApp() override;

    // The state's start, then the first screen (chosen once).
    QCoro::Task<void> start();
    // The state's end (once); the window stays open.
    QCoro::Task<void> dispose();

    RootAppState& state() { return *state_; }
    Navigator* navigator() const { return navigator_; }
    std::optional<FirstScreen> firstScreen() const { return firstScreen_; }

signals:
    // The state has ended after a close request; the window is closed.
    void finished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QCoro::Task<void> disposeThenClose();

    std::unique_ptr<RootAppState> state_;
    Navigator* navigator_;
    std::optional<FirstScreen> firstScreen_;
    bool closing_ = false;
};

// The main window's first size and smallest size, each cut to the room on the screen (its available
// geometry less the window frame's allowance): a large scale factor on a small screen leaves less room than
// either (a scale factor of 2 on 1280×800 leaves 640×400 less the panels).
struct WindowSizes {
    QSize first;
    QSize minimum;
};
inline constexpr QSize preferredWindowSize{1024, 720};
inline constexpr QSize preferredMinimumWindowSize{640, 480};
WindowSizes windowSizesFor(QSize room);

// The window's size limits (the sizes above, no largest size) and its first size, for the room on the screen
// it opens on, and its place in the middle of that room.
void applyWindowLimits(QWidget& window);

} // namespace pelvora
