/*
 * Extracts fund claims and the user id from a JWT's payload, and delivers claims to listeners
 * through a stream. Malformed tokens give an absent result instead of an exception. The stream
 * reads its source when listening starts or resumes, receives later values through publish(), and
 * cannot be reopened after close().
 */
#include "core/session/session_store.h"

#include <QPointer>
#include <QStringDecoder>

#include "core/net/fire_and_forget.h"

namespace pelvora {

std::optional<Json> decodeJwtPayload(const QString& token) {
    const auto parts = token.split(QLatin1Char('.'));
    // Splitting keeps empty parts, so "a..c" passes this test and is caught by the empty-payload
    // test below.
    if (parts.size() != 3)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(
        parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || parts[1].isEmpty())
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(*decoded);
    if (utf8.hasError())
        return std::nullopt;
    try {
        Json payload = parseJson(text.toUtf8());
        // Valid JSON need not be an object: a payload of 5 parses but is rejected here.
        if (!payload.is_object())
            return std::nullopt;
        return payload;
    } catch (const ParseError&) {
        return std::nullopt;
    }
}

std::optional<FundClaims> fundClaimsOfToken(const QString& token) {
    const auto payload = decodeJwtPayload(token);
    if (!payload)
        return std::nullopt;
    FundClaims claims;
    const auto it = payload->find("fun");
    // A readable token without funds gives an empty list, which differs from the absent result of
    // a malformed one.
    if (it == payload->end() || it->is_null())
        return claims;
    try {
        if (!it->is_array())
            return std::nullopt;
        for (const auto& element : *it) {
            TokenFundClaim claim;
            claim.fundId = required<qint64>(element, "i");
            claim.status = required<QString>(element, "s");
            claim.memberId = required<qint64>(element, "m");
            claim.permissions = parseFundPermissions(requiredObject(element, "p"));
            claims.append(std::move(claim));
        }
    } catch (const ParseError&) {
        // One bad element discards the whole list, so callers never get a partial set of funds.
        return std::nullopt;
    }
    return claims;
}

std::optional<qint64> userIdOfToken(const QString& token) {
    const auto payload = decodeJwtPayload(token);
    if (!payload)
        return std::nullopt;
    const auto it = payload->find("jti");
    if (it == payload->end() || !it->is_string())
        return std::nullopt;
    const QString jti = QString::fromStdString(it->get<std::string>());
    // The first 11 characters are skipped and at least one must follow: 11 characters plus "42"
    // give 42, while 11 alone give nothing.
    if (jti.size() <= 11)
        return std::nullopt;
    const QString rest = jti.mid(11);
    // Rules out signs and spaces, which toLongLong() would accept. Overflow is left to its ok
    // flag: 9223372036854775808 gives no id.
    for (const QChar c : rest)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qint64 id = rest.toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

void FundClaimStream::listen() {
    if (closed_ || listening_)
        return;
    listening_ = true;
    // While paused nothing is read; resume() makes that first delivery instead.
    if (!paused_)
        fireAndForget(deliverCurrent(), QStringLiteral("fundClaimStream"));
}

void FundClaimStream::resume() {
    if (!paused_)
        return;
    // Cleared before the delivery starts, which emits only if the stream is active.
    paused_ = false;
    if (listening_ && !closed_)
        fireAndForget(deliverCurrent(), QStringLiteral("fundClaimStream"));
}

QCoro::Task<void> FundClaimStream::deliverCurrent() {
    // Becomes null if the stream is destroyed during the read. The source is copied as well,
    // because close() clears the member.
    QPointer<FundClaimStream> self(this);
    auto source = current_;
    if (!source)
        co_return;
    auto reading = source();
    const auto value = co_await std::move(reading);
    if (self && isActive())
        emit claims(value);
}

void FundClaimStream::publish(const std::optional<FundClaims>& value) {
    if (isActive())
        emit claims(value);
}

void FundClaimStream::close() {
    if (closed_)
        return;
    // Set before the signal, so a slot that calls close() again returns at once.
    closed_ = true;
    current_ = nullptr;
    emit closed();
}

QCoro::Task<std::optional<qint64>> currentUserId(SessionStore& store) {
    auto reading = store.readJwt();
    const auto token = co_await std::move(reading);
    if (!token)
        co_return std::nullopt;
    co_return userIdOfToken(*token);
}

} // namespace pelvora
