#pragma once

#include <QLatin1String>
#include <QString>

#include <memory>

#include <qcoro/qcorotask.h>

namespace pelvora {

class Preferences;

// The lock's brake on guessing. After `freeTries` wrong codes in a row every further try waits, 30 s after
// the last wrong code, doubling with each further wrong code up to 15 minutes. The count and the instant of
// the last wrong code are kept in the preferences (a restart does not lift a wait); a right code resets both.
// Time comes from Clock.
class PasscodeAttempts {
public:
    static constexpr int freeTries = 5;
    static constexpr int firstWaitSecs = 30;
    static constexpr int maxWaitSecs = 15 * 60;
    static constexpr QLatin1String failuresKey{"passcodeFailures"};
    static constexpr QLatin1String lastFailureKey{"passcodeLastFailure"}; // ms since the epoch, UTC

    // Without preferences the count lives in memory only.
    explicit PasscodeAttempts(std::shared_ptr<Preferences> preferences);

    // The wait that follows the given number of wrong codes in a row: 0 below freeTries.
    static int waitAfter(int failures);

    int failures() const;
    // Seconds left before the next try is taken; 0 when a try may be made now.
    int secondsToWait() const;

    QCoro::Task<void> recordFailure();
    QCoro::Task<void> reset();

private:
    std::shared_ptr<Preferences> preferences_;
    int memoryFailures_ = 0;
    qint64 memoryLastFailure_ = 0;
};

// A wait as "m:ss".
QString waitText(int seconds);

} // namespace pelvora
