#pragma once

#include "api/account/session_use_cases.h"
#include "model/account/user_session.h"

#include <QFrame>
#include <QList>
#include <QWidget>

#include <memory>

#include <qcoro/qcorotask.h>

class QPushButton;
class QVBoxLayout;

namespace pelvora {

class FutureLoaderBase;

// One signed-in device: platform, app version, first and last sign-in, IP, and the sign-out button (or
// "دستگاه کنونی" for this device). Every server text is shown as plain text.
class SessionCard : public QFrame {
    Q_OBJECT
public:
    explicit SessionCard(UserSession session, QWidget* parent = nullptr);
    const UserSession& session() const { return session_; }
    QPushButton* actionButton() const { return action_; }

signals:
    void endRequested();

private:
    UserSession session_;
    QPushButton* action_;
};

struct ActiveSessionsUseCases {
    GetUserSessionsUseCase getSessions;
    EndUserSessionUseCase endSession;
    // The registered ones of DiContainer; throws DiError when one is not registered.
    static ActiveSessionsUseCases fromContainer();
};

// "ورودهای فعال": the user's sessions, this device first, others by sign-in, newest first; another device's
// session can be ended (a 404 counts as ended). The list is loaded once and changed in place.
class ActiveSessionsScreen : public QWidget {
    Q_OBJECT
public:
    explicit ActiveSessionsScreen(const ActiveSessionsUseCases& useCases, QWidget* parent = nullptr);

    QList<SessionCard*> cards() const;
    FutureLoaderBase* loader() const { return loader_; }

private:
    QWidget* buildList(const QList<UserSession>& sessions);
    QCoro::Task<void> endSession(QPointer<SessionCard> card);

    std::shared_ptr<GetUserSessionsUseCase> getSessions_;
    std::shared_ptr<EndUserSessionUseCase> endSession_;
    FutureLoaderBase* loader_ = nullptr;
};

} // namespace pelvora
