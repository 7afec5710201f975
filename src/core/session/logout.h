#pragma once

#include <QList>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace pelvora {

class CrashReporter;
class LocalStore;
class SessionStore;

// What sign-out asks of the user's local choices in the preferences store (UserLocalData in api/account).
class UserPrefsClearer {
public:
    virtual ~UserPrefsClearer() = default;
    virtual QCoro::Task<void> clearUserPrefs() = 0;
};

// What sign-out asks of push messaging, where there is any (none on this platform).
class PushSignOut {
public:
    virtual ~PushSignOut() = default;
    virtual QCoro::Task<void> deletePushToken() = 0;
    // Started without waiting; the new token moves the topics to the visitor set.
    virtual QCoro::Task<void> fetchPushToken() = 0;
};

// The one sign-out sequence.
class Logout {
public:
    Logout(std::shared_ptr<SessionStore> sessionStore, std::shared_ptr<UserPrefsClearer> userLocalData,
           std::shared_ptr<LocalStore> localStore,      // may be null
           std::shared_ptr<PushSignOut> push = nullptr, // null on this platform
           std::shared_ptr<CrashReporter> crashReporter = nullptr);
    virtual ~Logout() = default;

    // False when nobody was signed in (nothing done). Otherwise ends the session (SessionStore::endSession),
    // then clears the response cache, the user's choices and the token, in that order, then the push
    // registration; true. A failure to clear the cache or the choices does not stop the sequence (the token
    // is deleted whatever else fails): it is reported to the crash reporter at the end, with the step as
    // hint, and never raised.
    virtual QCoro::Task<bool> logout();

    // The sign-out of a session that the server refused (a 401 that survived the resends): logout(), then,
    // when it did sign out, each listener once, in the order they were added. A second refusal that finds
    // nobody signed in tells nobody. Never raises.
    QCoro::Task<bool> logoutRefusedSession();

    // Forgets user data that another service holds in memory; run after the token is deleted.
    void addMemoryClearer(std::function<void()> clear) { memoryClearers_.append(std::move(clear)); }
    // Told after logoutRefusedSession() signed out (the program replaces its screens with the sign-in page).
    void addRefusedSessionListener(std::function<void()> listener) {
        refusedListeners_.append(std::move(listener));
    }

private:
    std::shared_ptr<SessionStore> sessionStore_;
    std::shared_ptr<UserPrefsClearer> userLocalData_;
    std::shared_ptr<LocalStore> localStore_;
    std::shared_ptr<PushSignOut> push_;
    std::shared_ptr<CrashReporter> crashReporter_;
    QList<std::function<void()>> memoryClearers_;
    QList<std::function<void()>> refusedListeners_;
};

} // namespace pelvora
