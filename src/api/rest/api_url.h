#pragma once

#include "core/base/json_kit.h"
#include "model/funds/fund_id.h"

#include <QString>
#include <QUrl>
#include <QtGlobal>

namespace pelvora {

// Percent-encoding of a list or statistics query value: every byte of the UTF-8 form other than ASCII
// letters, digits and - _ . ! ~ * ' ( ) as "%" and two upper-case hex digits (a space is %20).
QString encodeQueryValue(const QString& text);

// For the two reads that put raw JSON in the query: the characters a query allows stay, except those that
// would split or end it ("&", "+", "=", "#") and "%" itself; everything else is percent-encoded from UTF-8.
QString encodeRawQueryValue(const QString& text);

// One path segment built from a text id, percent-encoded (nothing of it can add a segment or a query).
QString encodePathSegment(const QString& text);

// A path below the API base ("/v1"), built segment by segment:
//   ApiPath("fund") / fundId / "account"  ->  "/fund/7/account"
// Literal segments are trusted constants; ids are written in decimal; texts go through text().
class ApiPath {
public:
    ApiPath() = default;
    explicit ApiPath(const char* literal) { *this = *this / literal; }

    ApiPath operator/(const char* literal) const;
    ApiPath operator/(qint64 id) const;
    ApiPath operator/(int id) const { return *this / static_cast<qint64>(id); }
    ApiPath operator/(FundId id) const { return *this / id.value(); }
    // A segment from a text id, percent-encoded.
    ApiPath text(const QString& segment) const;

    const QString& encoded() const { return path_; }

private:
    QString path_;
};

// Builds every request URL: the API base (ending in /v1), the path, and an already-encoded query.
class ApiUrls {
public:
    explicit ApiUrls(QUrl apiBase);

    QUrl url(const ApiPath& path, const QString& encodedQuery = QString()) const;
    // path?filters=<filter>&cursor=<cursor>, both JSON texts through encodeQueryValue.
    QUrl listUrl(const ApiPath& path, const Json& filter, const Json& cursor) const;
    // path/statistics?filters=<filter>.
    QUrl statisticsUrl(const ApiPath& path, const Json& filter) const;

    const QUrl& base() const { return base_; }

private:
    QUrl base_;
    QString baseText_; // fully encoded, without a trailing "/"
};

} // namespace pelvora
