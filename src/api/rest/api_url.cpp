/*
 * Builds request URLs as text from three parts: the normalised base, a path grown segment by
 * segment, and a query. The encoders share one percent-encoding loop and differ only in which
 * ASCII characters they keep. Encoding happens once, when a text enters a path or query, and the
 * joined text is then parsed as already encoded; encoding a value twice would turn "%20" into
 * "%2520".
 */
#include "api/rest/api_url.h"

#include <QByteArray>

namespace pelvora {

namespace {

const char hexDigits[] = "0123456789ABCDEF";

template <class Keep> QString percentEncode(const QString& text, Keep keep) {
    const QByteArray utf8 = text.toUtf8();
    QString out;
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        // Plain char may be signed, which would make bytes from 0x80 up negative and break the
        // range test and the table index. With the cast, "é" (bytes C3 A9) becomes "%C3%A9".
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80 && keep(static_cast<char>(b))) {
            out.append(QLatin1Char(static_cast<char>(b)));
        } else {
            out.append(QLatin1Char('%'));
            out.append(QLatin1Char(hexDigits[b >> 4]));
            out.append(QLatin1Char(hexDigits[b & 0xF]));
        }
    }
    return out;
}

bool isAsciiAlnum(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool isUnreserved(char c) {
    return isAsciiAlnum(c) || c == '-' || c == '_' || c == '.' || c == '~';
}

} // namespace

QString encodeQueryValue(const QString& text) {
    return percentEncode(text,
                         [](char c) { return isAsciiAlnum(c) || QByteArrayView("-_.!~*'()").contains(c); });
}

// Keeps more than encodeQueryValue does: {"a":1} becomes %7B%22a%22:1%7D here, while the other
// also turns the colon into %3A.
QString encodeRawQueryValue(const QString& text) {
    return percentEncode(
        text, [](char c) { return isUnreserved(c) || QByteArrayView("@!$'()*,;:/?").contains(c); });
}

QString encodePathSegment(const QString& text) {
    return percentEncode(text, isUnreserved);
}

// Works on a copy, so a common prefix can be extended several times. The literal is not encoded,
// so it must already be valid in a URL path.
ApiPath ApiPath::operator/(const char* literal) const {
    ApiPath p = *this;
    p.path_ += QLatin1Char('/') + QString::fromUtf8(literal);
    return p;
}

ApiPath ApiPath::operator/(qint64 id) const {
    ApiPath p = *this;
    p.path_ += QLatin1Char('/') + QString::number(id);
    return p;
}

ApiPath ApiPath::text(const QString& segment) const {
    ApiPath p = *this;
    p.path_ += QLatin1Char('/') + encodePathSegment(segment);
    return p;
}

ApiUrls::ApiUrls(QUrl apiBase) : base_(std::move(apiBase)) {
    // Paths are appended to this text, so a query or fragment left in it would swallow them.
    // Trailing slashes go because each segment brings its own: "/v1/" plus "/fund" gives
    // "/v1/fund".
    baseText_ = base_.toString(QUrl::FullyEncoded | QUrl::RemoveQuery | QUrl::RemoveFragment);
    while (baseText_.endsWith(QLatin1Char('/')))
        baseText_.chop(1);
}

QUrl ApiUrls::url(const ApiPath& path, const QString& encodedQuery) const {
    QString text = baseText_ + path.encoded();
    if (!encodedQuery.isEmpty())
        text += QLatin1Char('?') + encodedQuery;
    // StrictMode makes malformed text an invalid QUrl instead of repairing it.
    return QUrl::fromEncoded(text.toLatin1(), QUrl::StrictMode);
}

QUrl ApiUrls::listUrl(const ApiPath& path, const Json& filter, const Json& cursor) const {
    // Encoded values contain no "&" or "=", so the ones written here remain the only separators.
    const QString query =
        QStringLiteral("filters=") + encodeQueryValue(QString::fromUtf8(toJsonBytes(filter))) +
        QStringLiteral("&cursor=") + encodeQueryValue(QString::fromUtf8(toJsonBytes(cursor)));
    return url(path, query);
}

QUrl ApiUrls::statisticsUrl(const ApiPath& path, const Json& filter) const {
    return url(path / "statistics",
               QStringLiteral("filters=") + encodeQueryValue(QString::fromUtf8(toJsonBytes(filter))));
}

} // namespace pelvora
