/*
 * Counts wrong passcodes in a row and works out how long the next try must wait. recordFailure()
 * stores the count and the time, secondsToWait() derives the remaining wait from both on each
 * call, and reset() clears them. No timer runs here, so a caller that shows a countdown has to ask
 * again.
 */
#include "features/account/passcode/passcode_attempts.h"

#include "core/base/clock.h"
#include "core/prefs/preferences.h"

#include <algorithm>

namespace pelvora {

namespace {

// A value of another type (a hand-edited file) reads as absent.
std::optional<qint64> readInt(const Preferences& preferences, const QString& key) {
    try {
        return preferences.getInt(key);
    } catch (const PreferenceTypeError&) {
        return std::nullopt;
    }
}

} // namespace

PasscodeAttempts::PasscodeAttempts(std::shared_ptr<Preferences> preferences)
    : preferences_(std::move(preferences)) {}

int PasscodeAttempts::waitAfter(int failures) {
    if (failures < freeTries)
        return 0;
    const int doublings = failures - freeTries;
    // With 5 free tries, failures 5, 6, 7, 8 and 9 give 30, 60, 120, 240 and 480 s, and the tenth
    // gives the cap of 900 s. Returning early also keeps large counts out of the shift below.
    if (doublings >= 5) // 30 s · 2^5 is already past the cap
        return maxWaitSecs;
    return std::min(firstWaitSecs << doublings, maxWaitSecs);
}

int PasscodeAttempts::failures() const {
    if (!preferences_)
        return memoryFailures_;
    const qint64 stored = readInt(*preferences_, failuresKey).value_or(0);
    // Clamping in 64 bits first makes the cast to int lossless, and a negative stored count reads
    // as 0.
    return static_cast<int>(std::clamp<qint64>(stored, 0, 1000));
}

int PasscodeAttempts::secondsToWait() const {
    const int wait = waitAfter(failures());
    if (wait == 0)
        return 0;
    const qint64 last =
        preferences_ ? readInt(*preferences_, lastFailureKey).value_or(0) : memoryLastFailure_;
    const qint64 now = Clock::instance().now().toMSecsSinceEpoch();
    // A clock set back before the last wrong code does not shorten the wait.
    const qint64 elapsedMs = std::max<qint64>(0, now - last);
    const qint64 leftMs = qint64(wait) * 1000 - elapsedMs;
    if (leftMs <= 0)
        return 0;
    // Rounds up, so 0 is returned only once the wait is really over: after 5 failures and 12,400
    // ms, 17,600 ms are left, which gives 18.
    return static_cast<int>(std::min<qint64>((leftMs + 999) / 1000, wait));
}

QCoro::Task<void> PasscodeAttempts::recordFailure() {
    const int count = failures() + 1;
    const qint64 now = Clock::instance().now().toMSecsSinceEpoch();
    if (!preferences_) {
        memoryFailures_ = count;
        memoryLastFailure_ = now;
        co_return;
    }
    // The time is written before the count, so a raised count is not paired with the time of an
    // earlier failure if the second write does not happen.
    auto writingTime = preferences_->setInt(lastFailureKey, now);
    co_await std::move(writingTime);
    auto writingCount = preferences_->setInt(failuresKey, count);
    co_await std::move(writingCount);
}

QCoro::Task<void> PasscodeAttempts::reset() {
    memoryFailures_ = 0;
    memoryLastFailure_ = 0;
    if (!preferences_)
        co_return;
    // The count goes first: once it is gone, failures() reads 0 and a leftover time causes no
    // wait.
    if (preferences_->contains(failuresKey)) {
        auto removingCount = preferences_->remove(failuresKey);
        co_await std::move(removingCount);
    }
    if (preferences_->contains(lastFailureKey)) {
        auto removingTime = preferences_->remove(lastFailureKey);
        co_await std::move(removingTime);
    }
}

QString waitText(int seconds) {
    seconds = std::max(seconds, 0);
    // The seconds are padded to two digits: 65 gives "1:05" and 900 gives "15:00".
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace pelvora
