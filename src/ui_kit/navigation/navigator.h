#pragma once

#include "ui_kit/navigation/route.h"

#include <QList>
#include <QWidget>

#include <any>
#include <optional>
#include <type_traits>

#include <qcoro/qcorotask.h>

namespace pelvora {

// The one stack of the window: pages and, above them, in-window overlay dialog routes. It is the main
// window's central widget. Everything runs on the UI thread and nothing here opens an event loop.
//
//   auto opened = Navigator::of(this)->push<Fund>(new FundForm(fund));   // the page is owned by its route
//   std::optional<Fund> saved = co_await std::move(opened);             // empty: closed without a result
//
// A route leaves the stack through pop(), close(), popToFirst() or replaceAll(); it is unmounted at once and
// deleted from the event loop, and whoever awaits it resumes from the event loop with its result.
class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    // The navigator that holds the widget (the nearest one up its parents), or null.
    static Navigator* of(const QWidget* widget);

    // Pushes a route around the content (which it takes over) and returns the route's outcome.
    Route* pushRoute(QWidget* content, RouteOptions options = {});
    // Pushes and waits: the value the route was closed with, empty when dismissed, removed or of another
    // type.
    template <typename T> QCoro::Task<std::optional<T>> push(QWidget* content, RouteOptions options = {}) {
        return awaitResult<T>(pushRoute(content, std::move(options))->outcome());
    }

    // Removes the route (wherever it is on the stack) with the given result; guards are not asked.
    void close(Route* route, std::optional<std::any> result = std::nullopt);
    // Removes the top route with the result; guards are not asked.
    void pop(std::optional<std::any> result = std::nullopt);
    // The back action: removes the top route without a result only when it and its guards allow leaving.
    // Returns whether it was removed.
    bool maybePop();
    // The system back of a desktop (Escape, Alt+Left, the Back key, the mouse's back button): closes a
    // dismissible dialog, or runs the top page's back action; the first page is never removed, but its back
    // rule runs. Escape (`escape`) does not leave a page that holds on it (Route::setEscapeHold).
    void systemBack(bool escape = false);
    // Removes every route above the first.
    void popToFirst();
    // Removes every route and pushes the page alone (fading in by default).
    Route* replaceAll(QWidget* page, RouteOptions options = {RouteKind::page, true, true, {}});

    Route* top() const { return routes_.isEmpty() ? nullptr : routes_.last(); }
    const QList<Route*>& routes() const { return routes_; }
    int depth() const { return static_cast<int>(routes_.size()); }

    // Waits for an outcome and reads its value as T (empty when absent or of another type).
    template <typename T>
    static QCoro::Task<std::optional<T>> awaitResult(std::shared_ptr<RouteOutcome> outcome) {
        RouteOutcome::Awaiter routeEnd{
            std::move(outcome)}; // named: GCC 12 mis-destroys temporaries in co_await
        std::optional<std::any> value = co_await routeEnd;
        if (!value)
            co_return std::nullopt;
        if constexpr (std::is_same_v<T, std::any>)
            co_return std::optional<std::any>(*value);
        if (const T* typed = std::any_cast<T>(&*value))
            co_return std::optional<T>(*typed);
        co_return std::nullopt;
    }

signals:
    void routesChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateVisibility();

    QList<Route*> routes_;
};

// Closes the route that holds the widget, without a result: the cancel action of dialogs.
void closeCurrentRoute(const QWidget* widget);
// Closes the route that holds the widget with a result (the confirmation of a dialog).
void closeCurrentRouteWith(const QWidget* widget, std::any result);
// The back action of a page: closes the widget's route if it is the top one and allows leaving.
bool maybeCloseCurrentRoute(const QWidget* widget);

// Typed results. A screen or dialog that closes with a value names it `Result` and closes through
// closeWithResult; its opener waits through pushScreen (or showDialog), which read that same type, so the two
// ends cannot disagree.
//
//   class FundForm : public QWidget { public: using Result = std::shared_ptr<Fund>; … };
//   closeWithResult(this, FundForm::Result(saved));                        // inside the form
//   auto opened = pushScreen(navigator, new FundForm(…));                  // the opener
//   std::optional<FundForm::Result> saved = co_await std::move(opened);
template <typename Screen> void closeWithResult(const Screen* screen, typename Screen::Result result) {
    closeCurrentRouteWith(screen, std::any(std::move(result)));
}
// The same from a widget inside the screen or dialog (a button of its action row, or the content of a dialog
// a function builds): closeWithResultOf<PasswordRemoval>(button, PasswordRemoval::Result(true)).
template <typename Screen> void closeWithResultOf(const QWidget* inside, typename Screen::Result result) {
    closeCurrentRouteWith(inside, std::any(std::move(result)));
}
template <typename Screen>
QCoro::Task<std::optional<typename Screen::Result>> pushScreen(Navigator* navigator, Screen* screen,
                                                               RouteOptions options = {}) {
    return navigator->push<typename Screen::Result>(screen, std::move(options));
}

} // namespace pelvora
