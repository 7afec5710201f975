/*
 * Reads the signed-in sessions of a reply and puts them in order. parseUserSessions checks that
 * each element is an object, hands it to parseUserSession and sorts at the end; one bad element
 * fails the whole list. Both Unix times go through jalaliFromUnixSeconds, which reports an
 * unusable value as a ParseError naming its key.
 */
#include "model/account/user_session.h"

#include <QDateTime>

#include <algorithm>
#include <stdexcept>

namespace pelvora {

namespace {
constexpr qint64 maxEpochMs = 8'640'000'000'000'000LL;
}

JalaliDate jalaliFromUnixSeconds(qint64 seconds, const char* key) {
    // Compared in seconds, before the multiplication by 1000 below, which could otherwise overflow
    // qint64: the limit is 8,640,000,000,000 seconds either way.
    if (seconds > maxEpochMs / 1000 || seconds < -maxEpochMs / 1000)
        throw ParseError(std::string("'") + key + "' is out of range");
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(seconds * 1000, Qt::LocalTime);
    if (!local.isValid())
        throw ParseError(std::string("'") + key + "' is out of range");
    // A time that QDateTime accepts can still lie outside the calendar; turning that into
    // ParseError leaves callers one kind of failure to handle.
    try {
        return jalaliFromLocal(local);
    } catch (const std::out_of_range&) {
        throw ParseError(std::string("'") + key + "' is out of the calendar's range");
    }
}

UserSession parseUserSession(const Json& object) {
    UserSession s;
    s.id = required<QString>(object, "id");
    s.ip = required<QString>(object, "ip");
    s.platform = required<QString>(object, "platform");
    s.appVersion = required<QString>(object, "appVersion");
    s.login = jalaliFromUnixSeconds(required<qint64>(object, "login"), "login");
    s.lastActivity = jalaliFromUnixSeconds(required<qint64>(object, "lastActivity"), "lastActivity");
    s.current = optional<bool>(object, "current").value_or(false);
    return s;
}

void sortSessions(QList<UserSession>& sessions) {
    // Stable, so sessions with the same flag and login time keep the reply's order.
    std::stable_sort(sessions.begin(), sessions.end(), [](const UserSession& a, const UserSession& b) {
        if (a.current != b.current)
            return a.current;
        return a.login > b.login;
    });
}

QList<UserSession> parseUserSessions(const Json& data) {
    const Json& list = requiredArray(data, "sessions");
    QList<UserSession> sessions;
    sessions.reserve(static_cast<qsizetype>(list.size()));
    for (const Json& item : list) {
        if (!item.is_object())
            throw ParseError("a session is not an object");
        sessions.append(parseUserSession(item));
    }
    sortSessions(sessions);
    return sessions;
}

} // namespace pelvora
