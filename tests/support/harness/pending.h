#pragma once

#include <QCoreApplication>
#include <QTimer>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelvora::test {

// A result that a test settles by hand: tasks from wait() suspend until resolve() or reject(), and then
// resume from the event loop, as a network reply would. Several calls may wait on one Pending (a fake's
// hold): each of them resumes.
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
    bool isAwaited() const { return !state_->waiters.empty(); }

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
        std::vector<std::coroutine_handle<>> waiters;
        bool settled = false;
    };
    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->settled; }
        void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
        void await_resume() const noexcept {}
    };
    void settle() {
        state_->settled = true;
        for (std::coroutine_handle<> waiter : std::exchange(state_->waiters, {}))
            QTimer::singleShot(0, QCoreApplication::instance(), [waiter] { waiter.resume(); });
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace pelvora::test
