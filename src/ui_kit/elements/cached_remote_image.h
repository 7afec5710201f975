#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

class Avatar;
class BankRepository;
class CachedFileClient;
class RemoteImageCache;

// Where the kit's pictures come from: the picture cache of list rows and account icons, the stored bank list
// of the bank logos and the cached file client of single pictures. A null one loads nothing: its placeholder
// (or the broken-logo icon) shows.
struct PictureSources {
    RemoteImageCache* images = nullptr;
    std::shared_ptr<BankRepository> banks = nullptr;
    std::shared_ptr<CachedFileClient> files = nullptr;

    // The registered ones; null for those not registered.
    static PictureSources fromContainer();
};

// The bytes finally shown: the fresh file, or the cached copy when the fetch failed; none for no file.
using ShownBytesListener = std::function<void(std::optional<QByteArray>)>;

// A picture from the server through the response cache: the cached copy fades in first, then the fresh one
// over it; when the server no longer has the file it fades to the placeholder.
class CachedRemoteImage : public QWidget {
    Q_OBJECT
public:
    enum class Layer { placeholder, cached, fresh, given };

    // Makes the view under the pictures (none: the grey circle); called again on each rebuild.
    using PlaceholderFactory = std::function<QWidget*()>;

    // `client` null: nothing is loaded (the placeholder, or the given bytes, stay).
    CachedRemoteImage(std::optional<QString> url, std::optional<QByteArray> bytes = std::nullopt,
                      ShownBytesListener listener = {}, PlaceholderFactory placeholder = {},
                      std::shared_ptr<CachedFileClient> client = nullptr, QWidget* parent = nullptr);

    // New parameters: a change to no address shows the bytes at once; from none to an address loads it; a
    // change from one address to another is not followed.
    void setSource(std::optional<QString> url, std::optional<QByteArray> bytes = std::nullopt);

    // What the element shows now.
    Layer shownLayer() const;
    QSize sizeHint() const override { return {48, 48}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<void> load(QString url);
    void rebuild();

    std::optional<QString> url_;
    std::optional<QByteArray> cached_;
    std::optional<QByteArray> fresh_;
    bool showDirectly_ = true;
    ShownBytesListener listener_;
    PlaceholderFactory placeholder_;
    std::shared_ptr<CachedFileClient> client_;
    QPointer<QWidget> shown_;
};

// The pictures of list rows, shared by the delegates of a window: each address is loaded once (cached copy,
// then the fresh file) and `ready` tells the model which address can be repainted.
class RemoteImageCache : public QObject {
    Q_OBJECT
public:
    // `client` null: every address is done at once, without bytes. The program registers one cache over its
    // cached file client.
    explicit RemoteImageCache(std::shared_ptr<CachedFileClient> client, QObject* parent = nullptr);

    // The bytes known for an address (starting its load on first use); none while loading or without a file.
    std::optional<QByteArray> bytes(const QString& url);
    bool isLoaded(const QString& url) const { return done_.contains(url); }

signals:
    void ready(const QString& url);

private:
    QCoro::Task<void> load(QString url);

    std::shared_ptr<CachedFileClient> client_;
    QHash<QString, std::optional<QByteArray>> bytes_;
    QHash<QString, bool> done_;
};

} // namespace pelvora
