/*
 * Lets synchronous test code wait for a coroutine. A driver coroutine awaits the task and writes
 * its outcome into locals of runTask, which spins the event loop until the done flag is set, then
 * returns the value or rethrows the exception. taskError wraps runTask and hands back whatever it
 * threw.
 */
#pragma once

#include "support/harness/spin_until.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include <qcoro/qcorotask.h>

namespace pelvora::test {

namespace detail {
template <typename T>
QCoro::Task<void> drive(QCoro::Task<T> task, std::optional<T>* value, std::exception_ptr* error, bool* done) {
    // The exception is stored rather than let out, so done is set on failure too and the wait ends
    // then instead of at the timeout.
    try {
        *value = co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
}
inline QCoro::Task<void> driveVoid(QCoro::Task<void> task, std::exception_ptr* error, bool* done) {
    try {
        co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
}
inline void spin(const bool& done, int timeoutMs) {
    if (!spinUntil([&done] { return done; }, timeoutMs))
        throw std::runtime_error("task did not finish in time");
}
} // namespace detail

// Drives a coroutine to its end inside a bounded event loop: returns its value or rethrows its exception.
template <typename T> T runTask(QCoro::Task<T> task, int timeoutMs = 20000) {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    auto driver = detail::drive<T>(std::move(task), &value, &error, &done);
    detail::spin(done, timeoutMs);
    // Checked before the value, which stays empty when the task threw.
    if (error)
        std::rethrow_exception(error);
    return std::move(*value);
}

// A separate overload, because std::optional<void> cannot exist.
inline void runTask(QCoro::Task<void> task, int timeoutMs = 20000) {
    std::exception_ptr error;
    bool done = false;
    auto driver = detail::driveVoid(std::move(task), &error, &done);
    detail::spin(done, timeoutMs);
    if (error)
        std::rethrow_exception(error);
}

// The exception a task raises, or nullptr when it completes.
template <typename T> std::exception_ptr taskError(QCoro::Task<T> task, int timeoutMs = 20000) {
    try {
        if constexpr (std::is_void_v<T>)
            runTask(std::move(task), timeoutMs);
        else
            (void)runTask<T>(std::move(task), timeoutMs);
    } catch (...) {
        // A timeout lands here too, as the std::runtime_error from spin.
        return std::current_exception();
    }
    return nullptr;
}

} // namespace pelvora::test
