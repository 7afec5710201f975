#pragma once

#include "core/base/clock.h"

namespace pelvora::test {

// A clock that stands still at a set instant; installed for the object's lifetime.
class TestClock : public Clock {
public:
    explicit TestClock(QDateTime now = QDateTime(QDate(2024, 3, 20), QTime(12, 0), Qt::UTC)) : now_(now) {
        Clock::install(this);
    }
    ~TestClock() override { Clock::install(nullptr); }
    QDateTime now() const override { return now_; }
    void set(const QDateTime& now) { now_ = now; }
    void advanceSecs(qint64 secs) { now_ = now_.addSecs(secs); }

private:
    QDateTime now_;
};

} // namespace pelvora::test
