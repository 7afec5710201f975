#pragma once

#include "core/session/session_store.h"

#include <memory>

namespace pelvora {

class CrashReporter;
class TokenBackend;

// The session store over a TokenBackend (the OS credential store, or the owner-only file where there is
// none). The stored form is the token's UTF-8 bytes XOR-ed with a fixed mask, in Base64: an obfuscation, not
// encryption, which anyone with this program's source undoes. What protects the token is the credential
// store, or the file's mode 0600 (its owner alone reads it).
class SecureSessionStore : public SessionStore {
public:
    SecureSessionStore(std::shared_ptr<TokenBackend> backend,
                       std::shared_ptr<CrashReporter> crashReporter); // reporter may be null
    ~SecureSessionStore() override;

    QCoro::Task<std::optional<QString>> readJwt() override;
    QCoro::Task<void> saveJwt(QString token) override;
    QCoro::Task<void> deleteJwt() override;
    QCoro::Task<bool> hasStoredJwt() override;
    std::shared_ptr<FundClaimStream> fundClaimStream() override;

    static QByteArray obfuscate(const QString& token);
    // Absent when the text is not Base64 or not UTF-8 once the mask is undone.
    static std::optional<QString> deobfuscate(const QByteArray& stored);

private:
    bool hasClaimListener() const;
    void publish(const std::optional<FundClaims>& claims);
    QCoro::Task<std::optional<FundClaims>> currentClaims();

    std::shared_ptr<TokenBackend> backend_;
    std::shared_ptr<CrashReporter> crashReporter_;
    std::optional<QString> token_; // the memory copy
    std::optional<bool> stored_;   // whether the backend holds a value, once known
    quint64 generation_ = 0;       // bumped by every save and delete
    std::shared_ptr<FundClaimStream> stream_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace pelvora
