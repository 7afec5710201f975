// The session token as it comes back from the credential store or the token file (Base64 of the masked
// UTF-8 bytes), and a token text itself, through the payload and claim readers.

#include "fuzz_input.h"

#include "core/session/secure_session_store.h"

namespace {

void readToken(const QString& token) {
    using namespace pelvora;
    if (const auto payload = decodeJwtPayload(token))
        (void)toJsonBytes(*payload);
    if (const auto claims = fundClaimsOfToken(token))
        for (const TokenFundClaim& claim : *claims)
            (void)toJsonBytes(toJson(claim.permissions));
    (void)userIdOfToken(token);
}

} // namespace

PELVORA_FUZZ_TARGET(stored_token) {
    using namespace pelvora;
    const QByteArray stored = fuzz::bytesOf(data, size);
    if (const std::optional<QString> token = SecureSessionStore::deobfuscate(stored))
        readToken(*token);
    readToken(QString::fromUtf8(stored));
    return 0;
}
