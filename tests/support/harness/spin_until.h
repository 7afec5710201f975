#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

namespace pelvora::test {

// Spins the event loop until the condition holds (or a bound passes); returns whether it holds. The bound is
// generous: under the sanitizers on a loaded two-core machine a server round trip can take seconds.
template <typename F> bool spinUntil(F condition, int timeoutMs = 15000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    return condition();
}

} // namespace pelvora::test
