#pragma once

#include <QtGlobal>

#include <qcoro/qcorotask.h>

namespace pelvora {

// Runs a task without waiting for it. Its failure is dropped: callers pass tasks that handle their own.
inline void startDetached(QCoro::Task<void> task) {
    // A dropped QCoro task runs on to its end and frees itself.
    auto runner = [](QCoro::Task<void> t) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (...) {
        }
    };
    auto running = runner(std::move(task));
    Q_UNUSED(running);
}

} // namespace pelvora
