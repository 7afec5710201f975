#pragma once

#include "core/platform/update_checker.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace pelvora {

class ConnectivityMonitor;
class Preferences;
class UrlOpener;
struct PlainGetReply;

// What the manifest says: the newest build's number and its download address.
struct UpdateManifest {
    qint64 version = 0;
    std::optional<QString> url;
};
// Reads the manifest reply (its body decoded by the charset its Content-Type names). Throws
// ConnectionException("خطا در دریافت اطلاعات") for anything but the expected document.
UpdateManifest parseManifest(const PlainGetReply& reply);

// The manifest "/app/version.json" on the product site: {"windows": {"version": 57, "url": "https://…"}}.
// Keeps the last version read in the preference "lastVersion". A check made while the program's first frame
// is on its way starts once that frame is painted.
class SiteUpdateChecker : public UpdateChecker {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{15000};

    // `buildNumber` is the running build's number as text; anything but a decimal integer counts as 0.
    // `network` (null: the process-wide manager) must outlive this object. The manifest is read only from an
    // https site (or loopback http).
    SiteUpdateChecker(std::shared_ptr<Preferences> preferences,
                      std::shared_ptr<ConnectivityMonitor> connectivity, const QString& buildNumber,
                      QUrl siteUrl, QNetworkAccessManager* network, std::shared_ptr<UrlOpener> opener,
                      std::chrono::milliseconds timeout = kDefaultTimeout, QObject* parent = nullptr);

    QCoro::Task<std::optional<QString>> checkForUpdate(bool silent = false) override;
    bool hasNewerVersion() const override;
    bool openDownloadAddress(const QString& address) override;

    qint64 buildNumber() const { return buildNumber_; }
    QUrl manifestUrl() const;

private:
    QCoro::Task<std::optional<QString>> check();

    std::shared_ptr<Preferences> preferences_;
    std::shared_ptr<ConnectivityMonitor> connectivity_;
    qint64 buildNumber_;
    QUrl siteUrl_;
    QNetworkAccessManager* network_;
    std::shared_ptr<UrlOpener> opener_;
    std::chrono::milliseconds timeout_;
};

} // namespace pelvora
