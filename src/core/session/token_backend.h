#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

namespace pelvora {

// A failure of the place where the session token is kept.
class TokenBackendError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the stored form of the session token lives. Every operation throws TokenBackendError on failure.
class TokenBackend {
public:
    virtual ~TokenBackend() = default;
    virtual QCoro::Task<std::optional<QByteArray>> readToken() = 0;
    virtual QCoro::Task<void> writeToken(QByteArray stored) = 0;
    virtual QCoro::Task<void> removeToken() = 0;
};

// Whether a D-Bus session bus can be reached at all: always true where the credential stores do not use one
// (Windows, macOS). False only when the bus has no address, no per-user socket and no X display to be
// started on.
bool sessionBusPossible();

// The OS credential store through QtKeychain. A job that does not answer within timeoutMs fails with
// KeychainUnavailable, as does a missing backend (no secret service, or no session bus to reach one on).
class KeychainTokenBackend : public TokenBackend {
public:
    class Unavailable : public TokenBackendError {
    public:
        using TokenBackendError::TokenBackendError;
    };
    explicit KeychainTokenBackend(QString service, QString key = QStringLiteral("jwt"), int timeoutMs = 3000);
    QCoro::Task<std::optional<QByteArray>> readToken() override;
    QCoro::Task<void> writeToken(QByteArray stored) override;
    QCoro::Task<void> removeToken() override;

private:
    QString service_, key_;
    int timeoutMs_;
};

// A file readable and writable by its owner alone (0600), written atomically. The mode is the protection: the
// stored form (SecureSessionStore::obfuscate) is only masked, not encrypted.
class FileTokenBackend : public TokenBackend {
public:
    explicit FileTokenBackend(QString path) : path_(std::move(path)) {}
    QCoro::Task<std::optional<QByteArray>> readToken() override;
    QCoro::Task<void> writeToken(QByteArray stored) override;
    QCoro::Task<void> removeToken() override;
    const QString& path() const { return path_; }

private:
    QString path_;
};

// The credential store while it answers, else the fallback (the file) for the rest of the run. A read asks
// the credential store first and the file after it: a token found only in the file is moved into the
// credential store when that takes it. A left-over copy that cannot be removed is left for a later attempt;
// it never costs the copy that was read or written.
class FallbackTokenBackend : public TokenBackend {
public:
    FallbackTokenBackend(std::shared_ptr<TokenBackend> primary, std::shared_ptr<TokenBackend> fallback)
        : primary_(std::move(primary)), fallback_(std::move(fallback)) {}
    QCoro::Task<std::optional<QByteArray>> readToken() override;
    QCoro::Task<void> writeToken(QByteArray stored) override;
    // Removes every copy it can reach; throws the first failure after trying both.
    QCoro::Task<void> removeToken() override;
    bool usesFallback() const { return primaryUnavailable_; }

private:
    QCoro::Task<std::optional<QByteArray>> readFallbackAndMove();
    QCoro::Task<void> removeFallbackQuietly();

    std::shared_ptr<TokenBackend> primary_;
    std::shared_ptr<TokenBackend> fallback_;
    bool primaryUnavailable_ = false;
};

// The production backend: the OS credential store, else the file "session-token" in the data folder.
std::shared_ptr<TokenBackend> makeDefaultTokenBackend(const QString& dataDir);

} // namespace pelvora
