/*
 * Holds the session token in memory over a slower backend and tells the claim stream about saves
 * and deletions. Each backend operation copies the shared handles it needs before suspending and
 * checks the shared alive flag before touching members again, since the store may be destroyed
 * meanwhile. The generation counter lets a slow read notice that a save or deletion finished
 * first.
 */
#include "core/session/secure_session_store.h"

#include "core/base/crash_reporter.h"
#include "core/session/token_backend.h"

#include <QStringDecoder>

namespace pelvora {

namespace {
// Not a secret: the mask only keeps the token from being read at a glance.
constexpr char kMask = 0x5a;

// XOR with the same mask undoes itself, so one function serves both directions: 0x41 becomes 0x1b,
// and 0x1b becomes 0x41 again.
QByteArray xorMask(QByteArray bytes) {
    for (auto& b : bytes)
        b = static_cast<char>(b ^ kMask);
    return bytes;
}
} // namespace

SecureSessionStore::SecureSessionStore(std::shared_ptr<TokenBackend> backend,
                                       std::shared_ptr<CrashReporter> crashReporter)
    : backend_(std::move(backend)), crashReporter_(std::move(crashReporter)) {}

// Suspended coroutines share the flag and return once they see it false. Closing the stream also
// drops its source, which captures this object.
SecureSessionStore::~SecureSessionStore() {
    *alive_ = false;
    if (stream_)
        stream_->close();
}

QByteArray SecureSessionStore::obfuscate(const QString& token) {
    return xorMask(token.toUtf8()).toBase64();
}

std::optional<QString> SecureSessionStore::deobfuscate(const QByteArray& stored) {
    // Aborting on errors rejects malformed Base64 as a whole; the default decoding would skip
    // invalid characters and yield a different token.
    const auto decoded = QByteArray::fromBase64Encoding(stored, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString token = utf8.decode(xorMask(*decoded));
    // An empty token counts as undecodable, so readJwt() removes it from the backend.
    if (utf8.hasError() || token.isEmpty())
        return std::nullopt;
    return token;
}

QCoro::Task<std::optional<QString>> SecureSessionStore::readJwt() {
    if (token_)
        co_return std::optional<QString>(token_); // a copy: co_return of an lvalue moves from it
    auto alive = alive_;
    auto backend = backend_;
    const auto generation = generation_;
    std::optional<QByteArray> stored;
    bool unreadable = false;
    try {
        auto reading = backend->readToken();
        stored = co_await std::move(reading);
    } catch (const std::exception&) {
        // Only a flag is set, because the deletion has to be awaited and a handler cannot do that.
        unreadable = true;
    }
    // Must come before the generation check, which already reads a member.
    if (!*alive)
        co_return std::nullopt;
    if (generation != generation_)                // saved or deleted meanwhile: that answer is newer
        co_return std::optional<QString>(token_); // a copy: co_return of an lvalue moves from it
    std::optional<QString> token;
    if (stored)
        token = deobfuscate(*stored);
    // A backend that simply holds nothing does not enter here; it is remembered below as a known
    // absence.
    if (!token && (stored || unreadable)) {
        // Unreadable or undecodable: nobody is signed in, and the value goes.
        auto deleting = deleteJwt();
        co_await std::move(deleting);
        co_return std::nullopt;
    }
    stored_ = token.has_value();
    token_ = token;
    co_return token;
}

QCoro::Task<void> SecureSessionStore::saveJwt(QString token) {
    auto alive = alive_;
    auto backend = backend_;
    auto reporter = crashReporter_;
    bool ok = true;
    try {
        auto writing = backend->writeToken(obfuscate(token));
        co_await std::move(writing);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!*alive)
        co_return;
    // Counted for a failed write too, since the memory copy changes either way and a pending read
    // must not overwrite it.
    ++generation_;
    if (ok) {
        // Replacing a token that is already in memory continues the session; a new one starts only
        // from an empty memory copy.
        if (!token_)
            startSession();
        // Set before publishing, so a listener that reads the token while handling the claims gets
        // the new one.
        token_ = token;
        stored_ = true;
        if (hasClaimListener())
            publish(fundClaimsOfToken(token));
        co_return;
    }
    // After a failed write neither the old nor the new token stays in memory, and listeners are
    // told that there are no claims.
    token_.reset();
    stored_.reset(); // the backend may still hold the previous value
    if (hasClaimListener())
        publish(std::nullopt);
    if (reporter) {
        auto reporting = reporter->reportError(ReportedError::label(QStringLiteral("saveJwt error")));
        co_await std::move(reporting);
    }
}

QCoro::Task<void> SecureSessionStore::deleteJwt() {
    auto alive = alive_;
    auto backend = backend_;
    auto reporter = crashReporter_;
    bool ok = true;
    try {
        auto removing = backend->removeToken();
        co_await std::move(removing);
    } catch (const std::exception&) {
        ok = false;
    }
    // Uses only the local copies, so it can run before the alive check.
    if (!ok && reporter) {
        auto reporting = reporter->reportError(ReportedError::label(QStringLiteral("deleteJwt error")));
        co_await std::move(reporting);
    }
    if (!*alive)
        co_return;
    ++generation_;
    token_.reset();
    // A failed removal leaves the presence unknown, and the next hasStoredJwt() asks the backend
    // again.
    stored_ = ok ? std::optional<bool>(false) : std::nullopt;
    if (hasClaimListener())
        publish(std::nullopt);
}

QCoro::Task<bool> SecureSessionStore::hasStoredJwt() {
    if (token_)
        co_return true;
    if (stored_)
        co_return *stored_;
    auto alive = alive_;
    auto backend = backend_;
    const auto generation = generation_;
    bool present = false;
    try {
        auto reading = backend->readToken();
        // Checks presence without decoding: a damaged value counts as stored until readJwt()
        // deletes it.
        present = (co_await std::move(reading)).has_value();
    } catch (const std::exception&) {
        present = false;
    }
    // Not remembered when a save or deletion finished during the read, as those have already set
    // the newer state.
    if (*alive && generation == generation_)
        stored_ = present;
    co_return present;
}

std::shared_ptr<FundClaimStream> SecureSessionStore::fundClaimStream() {
    // The store feeds one stream at a time; asking for another closes the previous one.
    if (stream_)
        stream_->close();
    // The stream is closed by the destructor, so the source never outlives the store.
    stream_ = std::make_shared<FundClaimStream>([this] { return currentClaims(); });
    return stream_;
}

QCoro::Task<std::optional<FundClaims>> SecureSessionStore::currentClaims() {
    auto reading = readJwt();
    const auto token = co_await std::move(reading);
    if (!token)
        co_return std::nullopt;
    co_return fundClaimsOfToken(*token);
}

bool SecureSessionStore::hasClaimListener() const {
    return stream_ && stream_->isActive();
}

void SecureSessionStore::publish(const std::optional<FundClaims>& claims) {
    if (stream_) {
        auto stream = stream_; // a listener may ask for a new stream while handling the value
        stream->publish(claims);
    }
}

} // namespace pelvora
