#pragma once

#include <QCoreApplication>
#include <QTimer>

#include <any>
#include <coroutine>
#include <memory>
#include <optional>

namespace pelvora {

// The result of a route, shared by the route and whoever awaits it. The route completes it once, when it
// leaves the navigator: with a value, or empty when it was dismissed or removed.
class RouteOutcome {
public:
    bool isDone() const { return done_; }
    const std::optional<std::any>& value() const { return value_; }

    // The first completion counts; the waiting coroutine resumes from the event loop, never inside the
    // navigator call that removed the route.
    void complete(std::optional<std::any> value) {
        if (done_)
            return;
        value_ = std::move(value);
        finish();
    }
    // The same without a value (no empty std::optional<std::any> is made, which GCC 12 takes for an
    // uninitialised one when it is destroyed).
    void completeEmpty() {
        if (!done_)
            finish();
    }

    // `RouteOutcome::Awaiter routeEnd{outcome}; co_await routeEnd;` suspends until complete() (a named
    // awaiter: GCC 12 mis-destroys temporaries inside co_await).
    struct Awaiter {
        std::shared_ptr<RouteOutcome> outcome;
        bool await_ready() const noexcept { return outcome->done_; }
        void await_suspend(std::coroutine_handle<> handle) { outcome->waiter_ = handle; }
        std::optional<std::any> await_resume() { return outcome->value_; }
    };

private:
    void finish() {
        done_ = true;
        if (auto waiter = std::exchange(waiter_, {}))
            QTimer::singleShot(0, QCoreApplication::instance(), [waiter] { waiter.resume(); });
    }

    bool done_ = false;
    std::optional<std::any> value_;
    std::coroutine_handle<> waiter_;
};

} // namespace pelvora
