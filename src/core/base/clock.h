#pragma once

#include <QDateTime>

namespace pelvora {

// The source of "now"; tests install a fixed one.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0; // an instant, in UTC

    static const Clock& instance();
    // Replaces the process clock (nullptr restores the system clock). The caller keeps ownership.
    static void install(const Clock* clock);
};

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
};

} // namespace pelvora
