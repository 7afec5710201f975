#pragma once

#include <QCoreApplication>
#include <QTimer>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

namespace pelvora::test {

// A result that a test settles by hand: tasks from wait() suspend until resolve() or reject(), and then
// resume from the event loop, as a network reply would.
template <typename T> class Pending {
public:
    void resolve(T value) {
        state_->value = std::move(value);
        settle();
    }
    template <typename E> void reject(E error) {
        state_->error = std::make_exception_ptr(std::move(error));
        settle();
    }
    bool isAwaited() const { return static_cast<bool>(state_->waiter); }

    QCoro::Task<T> wait() {
        auto state = state_;
        Awaiter settled{state};
        co_await settled;
        if (state->error)
            std::rethrow_exception(state->error);
        co_return T(*state->value);
    }
    QCoro::Task<void> waitVoid() {
        auto state = state_;
        Awaiter settled{state};
        co_await settled;
        if (state->error)
            std::rethrow_exception(state->error);
    }

private:
    struct State {
        std::optional<T> value;
        std::exception_ptr error;
        std::coroutine_handle<> waiter;
        bool settled = false;
    };
    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->settled; }
        void await_suspend(std::coroutine_handle<> handle) { state->waiter = handle; }
        void await_resume() const noexcept {}
    };
    void settle() {
        state_->settled = true;
        if (auto waiter = std::exchange(state_->waiter, {}))
            QTimer::singleShot(0, QCoreApplication::instance(), [waiter] { waiter.resume(); });
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace pelvora::test
