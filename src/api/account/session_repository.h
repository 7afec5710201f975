#pragma once

#include "core/platform/push_messaging.h"
#include "model/account/user_session.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace pelvora {

// The user's signed-in devices. Also the registrar of this device's push token.
class SessionRepository : public PushTokenRegistrar {
public:
    // Current session first, then by sign-in, latest first (stale fallback).
    virtual QCoro::Task<QList<UserSession>> fetchSessions() = 0;
    virtual QCoro::Task<void> deleteSession(QString id) = 0;
    // Ends this device's session on the server.
    virtual QCoro::Task<void> signOutSession() = 0;
};

} // namespace pelvora
