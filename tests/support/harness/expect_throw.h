#pragma once

#include "support/harness/run_task.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace pelvora::test {

namespace detail {
// The exception a task raised; std::runtime_error when it raised none.
template <typename T> std::exception_ptr failureOf(QCoro::Task<T> task) {
    std::exception_ptr error = taskError(std::move(task));
    if (!error)
        throw std::runtime_error("expected an exception, got none");
    return error;
}
} // namespace detail

// The exception of type E (or derived) a task raises; std::runtime_error when it raises none or another.
template <typename E, typename T> E expectThrow(QCoro::Task<T> task) {
    const std::exception_ptr error = detail::failureOf(std::move(task)); // outside the try: never caught as E
    try {
        std::rethrow_exception(error);
    } catch (const E& e) {
        return e;
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("unexpected exception: ") + typeid(e).name() + ": " + e.what());
    }
}

// The exception a task raises, of exactly type E (a derived type does not count).
template <typename E, typename T> E exactThrow(QCoro::Task<T> task) {
    const std::exception_ptr error = detail::failureOf(std::move(task)); // outside the try: never caught as E
    try {
        std::rethrow_exception(error);
    } catch (const E& e) {
        if (typeid(e) != typeid(E))
            throw std::runtime_error(std::string("exception of another type: ") + typeid(e).name());
        return e;
    }
}

} // namespace pelvora::test
