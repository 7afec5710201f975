#pragma once

#include "core/session/fund_permissions.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

// One element of the session token's claim `fun`.
struct TokenFundClaim {
    qint64 fundId = 0;           // i
    QString status;              // s, as the server gives it
    qint64 memberId = 0;         // m: the signed-in user's member id in the fund
    FundPermissions permissions; // p
    friend bool operator==(const TokenFundClaim&, const TokenFundClaim&) = default;
};
using FundClaims = QList<TokenFundClaim>;

// The payload of a JSON web token (its signature is not checked), or absent when it cannot be decoded.
std::optional<Json> decodeJwtPayload(const QString& token);
// Absent when the payload cannot be decoded or a claim has the wrong shape; empty without `fun`.
std::optional<FundClaims> fundClaimsOfToken(const QString& token);
// The user id carried in `jti` after its first 11 characters.
std::optional<qint64> userIdOfToken(const QString& token);

// A single-listener stream of claim lists. `listen` and `resume` deliver the current list; afterwards a list
// comes each time a token is saved and absent when it is deleted. A newer stream of the store closes this
// one.
class FundClaimStream : public QObject {
    Q_OBJECT
public:
    using Source = std::function<QCoro::Task<std::optional<FundClaims>>()>;
    explicit FundClaimStream(Source current) : current_(std::move(current)) {}

    void listen();
    void pause() { paused_ = true; }
    void resume();
    void cancel() { close(); }
    // Active: listened to, neither paused nor closed.
    bool isActive() const { return listening_ && !paused_ && !closed_; }
    bool isClosed() const { return closed_; }

    // Used by the store.
    void publish(const std::optional<FundClaims>& claims);
    void close();

signals:
    void claims(std::optional<pelvora::FundClaims> claims);
    void closed();

private:
    QCoro::Task<void> deliverCurrent();
    Source current_;
    bool listening_ = false;
    bool paused_ = false;
    bool closed_ = false;
};

// The session token: kept by the store's secure backend, and in memory once read or saved.
class SessionStore {
public:
    virtual ~SessionStore() = default;
    // Absent when nobody is signed in. A stored value that cannot be read or decoded counts as absent and is
    // deleted. Answered from memory after the first read; never throws.
    virtual QCoro::Task<std::optional<QString>> readJwt() = 0;
    // Failures are reported to the crash reporter, not raised.
    virtual QCoro::Task<void> saveJwt(QString token) = 0;
    virtual QCoro::Task<void> deleteJwt() = 0;
    // True when a token is stored (its text is not examined).
    virtual QCoro::Task<bool> hasStoredJwt() = 0;
    // A new stream of claim lists; the one handed out before is closed.
    virtual std::shared_ptr<FundClaimStream> fundClaimStream() = 0;

    // The number of the session: it moves on when one ends (sign-out calls endSession() before it clears
    // anything) and when one starts (a token saved where none was held). What a request of another session
    // brings back is not kept.
    quint64 sessionNumber() const { return sessionNumber_; }
    void endSession() { ++sessionNumber_; }

protected:
    void startSession() { ++sessionNumber_; }

private:
    quint64 sessionNumber_ = 0;
};

// The signed-in user's id from the token, or absent.
QCoro::Task<std::optional<qint64>> currentUserId(SessionStore& store);

} // namespace pelvora

Q_DECLARE_METATYPE(std::optional<pelvora::FundClaims>)
