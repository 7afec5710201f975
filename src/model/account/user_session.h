#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/jalali_date.h"

#include <QList>
#include <QString>

namespace pelvora {

// One signed-in device of the user.
struct UserSession {
    QString id;
    QString ip;
    QString platform;
    QString appVersion;
    JalaliDate login;        // local date-time
    JalaliDate lastActivity; // local date-time
    bool current = false;
};

// "login" and "lastActivity" are Unix times in seconds, taken in the machine's local time.
UserSession parseUserSession(const Json& object);
// Seconds since the epoch as a local Jalali date-time; ParseError beyond ±8.64e15 milliseconds.
JalaliDate jalaliFromUnixSeconds(qint64 seconds, const char* key);
// The current session first, then the others by `login`, the latest first.
void sortSessions(QList<UserSession>& sessions);
// The list under "sessions" of a reply's data, sorted.
QList<UserSession> parseUserSessions(const Json& data);

} // namespace pelvora
