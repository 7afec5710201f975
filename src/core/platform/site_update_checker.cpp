/*
 * Learns from a small JSON manifest on the product site whether a newer build is out. A check
 * waits for the first frame, tests the connection and the address, downloads and parses the
 * manifest, stores its version in the preferences, and only then signals the change and compares
 * build numbers. The stored version lets hasNewerVersion() answer without the network. Failed
 * steps surface as ConnectionException with a text for the user, which a silent check turns into
 * an absent answer. The answer of a check is meant for openDownloadAddress().
 */
#include "core/platform/site_update_checker.h"

#include "core/base/app_config.h"
#include "core/base/first_frame.h"
#include "core/net/api_exception.h"
#include "core/net/connectivity_monitor.h"
#include "core/net/network_access.h"
#include "core/net/plain_get.h"
#include "core/net/remote_url_policy.h"
#include "core/platform/url_opener.h"
#include "core/prefs/preference_keys.h"
#include "core/prefs/preferences.h"

#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>

#include <limits>

#include "core/base/json_kit.h"

namespace pelvora {

namespace {

const QString kNoConnection = QStringLiteral("لطفا دستگاه خود را به اینترنت متصل کنید.");
const QString kTimedOut = QStringLiteral("ارتباط با سرور برقرار نشد.");
const QString kFetchFailed = QStringLiteral("خطا در دریافت اطلاعات");
// Stands for a download address when the manifest gives none; openDownloadAddress() opens the site
// itself for it.
const QString kWeb = QStringLiteral("web");
// The preference that keeps the build number of the last manifest read.

qint64 parseBuildNumber(const QString& text) {
    // Eighteen digits always fit a qint64, so the conversion cannot overflow. Texts such as "1.2",
    // "-5" or an empty one give 0, and every positive manifest version is then newer.
    static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,18}$"));
    return decimal.match(text).hasMatch() ? text.toLongLong() : 0;
}

// The charset parameter of a Content-Type header; UTF-8 when there is none.
QByteArray manifestCharsetOf(const QByteArray& contentType) {
    for (const QByteArray& part : contentType.split(';')) {
        const QByteArray param = part.trimmed();
        if (param.toLower().startsWith("charset=")) {
            // For charset="UTF-8" the eight characters up to the equals sign are cut off, then the
            // quotes. The size test keeps a lone quote from counting as both the opening and the
            // closing one.
            QByteArray value = param.mid(8).trimmed();
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return "utf-8";
}

} // namespace

UpdateManifest parseManifest(const PlainGetReply& reply) {
    QStringDecoder decoder(manifestCharsetOf(reply.contentType).constData());
    if (!decoder.isValid())
        throw ConnectionException(kFetchFailed);
    // decode() returns a lazy result, and making a QString of it does the conversion. The error
    // flag is therefore meaningful only after this line.
    const QString text = decoder.decode(reply.body);
    if (decoder.hasError())
        throw ConnectionException(kFetchFailed);

    const QByteArray utf8 = text.toUtf8();
    Json doc;
    try {
        doc = parseJson(utf8);
    } catch (const ParseError&) {
        throw ConnectionException(kFetchFailed);
    }
    if (!doc.is_object())
        throw ConnectionException(kFetchFailed);
    const auto windows = doc.find("windows");
    if (windows == doc.end() || !windows->is_object())
        throw ConnectionException(kFetchFailed);
    const auto version = windows->find("version");
    // Accepts integers only: 57 passes, while 57.0 and "57" are refused.
    if (version == windows->end() || !version->is_number_integer())
        throw ConnectionException(kFetchFailed);
    // An unsigned value above the qint64 maximum would not keep its value in the conversion below.
    if (version->is_number_unsigned() &&
        version->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
        throw ConnectionException(kFetchFailed);

    UpdateManifest manifest;
    manifest.version = version->get<qint64>();
    const auto url = windows->find("url");
    // A missing or null address is allowed and leaves the field absent; one of another type
    // rejects the whole manifest.
    if (url != windows->end() && !url->is_null()) {
        if (!url->is_string())
            throw ConnectionException(kFetchFailed);
        manifest.url = QString::fromStdString(url->get<std::string>());
    }
    return manifest;
}

SiteUpdateChecker::SiteUpdateChecker(std::shared_ptr<Preferences> preferences,
                                     std::shared_ptr<ConnectivityMonitor> connectivity,
                                     const QString& buildNumber, QUrl siteUrl, QNetworkAccessManager* network,
                                     std::shared_ptr<UrlOpener> opener, std::chrono::milliseconds timeout,
                                     QObject* parent)
    : UpdateChecker(parent), preferences_(std::move(preferences)), connectivity_(std::move(connectivity)),
      buildNumber_(parseBuildNumber(buildNumber)), siteUrl_(std::move(siteUrl)),
      network_(network ? network : &networkAccessManager()), opener_(std::move(opener)), timeout_(timeout) {}

QUrl SiteUpdateChecker::manifestUrl() const {
    // The leading slash replaces any path of the site address instead of extending it.
    return siteUrl_.resolved(QUrl(QStringLiteral("/app/version.json")));
}

QCoro::Task<std::optional<QString>> SiteUpdateChecker::checkForUpdate(bool silent) {
    try {
        // Awaiting inside the try, rather than handing the task on, is what lets the catch below
        // see its errors.
        auto checking = check();
        co_return co_await std::move(checking);
    } catch (...) {
        if (silent)
            co_return std::nullopt;
        throw;
    }
}

QCoro::Task<std::optional<QString>> SiteUpdateChecker::check() {
    // The checker may be destroyed while this coroutine is suspended, so members are used after an
    // await only once this pointer has been tested.
    QPointer<SiteUpdateChecker> self(this);
    // The request starts the network stack, a name lookup and the TLS backend: not before the first frame.
    UntilFirstFrame firstFrame;
    co_await firstFrame;
    if (!self)
        throw ConnectionException(kFetchFailed);
    if (connectivity_ && !connectivity_->hasConnection())
        throw ConnectionException(kNoConnection);
    const QUrl url = manifestUrl();
    if (!isAllowedRemoteUrl(url))
        throw ConnectionException(kFetchFailed);

    // Copies held by the coroutine, so that the steps after the download need no member.
    const std::shared_ptr<Preferences> preferences = preferences_;
    const qint64 buildNumber = buildNumber_;

    PlainGetReply reply;
    try {
        auto fetching = plainGet(*network_, url, timeout_);
        reply = co_await std::move(fetching);
    } catch (const TransferError& e) {
        throw ConnectionException(e.timedOut ? kTimedOut : kFetchFailed);
    }
    if (reply.statusCode != 200)
        throw ConnectionException(kFetchFailed);
    const UpdateManifest manifest = parseManifest(reply);

    const QString key = QString(prefkey::lastVersion);
    // Kept for the rollback below. A stored value of another type counts as none, so the rollback
    // then removes the key.
    std::optional<qint64> previous;
    try {
        previous = preferences->getInt(key);
    } catch (const PreferenceTypeError&) {
    }
    // A flag, because the rollback must be awaited and that is not possible inside a catch block.
    bool stored = true;
    try {
        auto saving = preferences->setInt(key, manifest.version);
        co_await std::move(saving);
    } catch (...) {
        stored = false;
    }
    if (!stored) {
        // The store may have changed its memory copy before the write failed: put the old value back.
        try {
            auto restoring = previous ? preferences->setInt(key, *previous) : preferences->remove(key);
            co_await std::move(restoring);
        } catch (...) {
        }
        throw ConnectionException(kFetchFailed);
    }
    // Comes after the save, so slots that call hasNewerVersion() see the new number. No member is
    // used afterwards, since a slot might delete the checker.
    if (self)
        emit self->changed();

    // Build 56 against manifest 57 answers the address or "web"; build 57 against 57 answers
    // absent.
    if (buildNumber < manifest.version)
        co_return manifest.url.value_or(kWeb);
    co_return std::nullopt;
}

bool SiteUpdateChecker::hasNewerVersion() const {
    std::optional<qint64> last;
    try {
        last = preferences_->getInt(QString(prefkey::lastVersion));
    } catch (const PreferenceTypeError&) {
        last.reset();
    }
    // With nothing stored the comparison is against 0, which no build number is below.
    return buildNumber_ < last.value_or(0);
}

bool SiteUpdateChecker::openDownloadAddress(const QString& address) {
    if (!opener_)
        return false;
    if (address == kWeb)
        return siteUrl_.isValid() && isAllowedRemoteUrl(siteUrl_) && opener_->openUrl(siteUrl_);
    // Unlike the site address above, an address from the manifest gets no exception for http.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty())
        return false;
    return opener_->openUrl(url);
}

} // namespace pelvora
