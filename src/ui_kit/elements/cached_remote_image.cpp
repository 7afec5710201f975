/*
 * Loads pictures in two steps, first the stored copy and then the fresh file, for a single widget
 * and for a cache shared by many views. In the widget, setSource() resets the state and starts
 * load(), which records what arrives and calls rebuild() to swap in a new Avatar. The shared cache
 * has no widgets of its own: bytes() starts a load on first use, and the ready signal tells views
 * to ask again.
 */
#include "ui_kit/elements/cached_remote_image.h"

#include "api/funds/bank_repository.h"
#include "core/base/di_container.h"
#include "core/client/cached_file_client.h"
#include "core/net/api_exception.h"
#include "ui_kit/elements/avatar.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/style/theme.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QResizeEvent>

namespace pelvora {

namespace {
constexpr int crossFadeMs = 500;
} // namespace

PictureSources PictureSources::fromContainer() {
    DiContainer& c = DiContainer::instance();
    // The image cache is handed out as a raw pointer, so it must outlive its users; the other two
    // share ownership.
    return {c.tryGet<RemoteImageCache>().get(), c.tryGet<BankRepository>(), c.tryGet<CachedFileClient>()};
}

CachedRemoteImage::CachedRemoteImage(std::optional<QString> url, std::optional<QByteArray> bytes,
                                     ShownBytesListener listener, PlaceholderFactory placeholder,
                                     std::shared_ptr<CachedFileClient> client, QWidget* parent)
    : QWidget(parent), listener_(std::move(listener)), placeholder_(std::move(placeholder)),
      client_(std::move(client)) {
    setSource(std::move(url), std::move(bytes));
}

void CachedRemoteImage::setSource(std::optional<QString> url, std::optional<QByteArray> bytes) {
    const bool first = shown_ == nullptr;
    if (!url || url->isEmpty()) {
        url_.reset();
        cached_ = std::move(bytes);
        fresh_.reset();
        showDirectly_ = true;
        rebuild();
        return;
    }
    // On a repeated call with an address already set, the bytes are ignored too. Clearing the
    // address first resets url_, after which a new one loads.
    if (!first && url_)
        return; // one address to another is not followed
    url_ = url;
    cached_.reset();
    fresh_.reset();
    showDirectly_ = false;
    // Both byte members were just cleared, so this shows the placeholder until load() finds
    // something.
    rebuild();
    runGuarded(this, load(*url), QStringLiteral("remote image"));
}

// The address is taken by value because the coroutine may go on after the caller's string is gone.
// The local copy of the client keeps it alive across the suspensions.
QCoro::Task<void> CachedRemoteImage::load(QString url) {
    if (!client_)
        co_return;
    std::shared_ptr<CachedFileClient> client = client_;
    auto reading = client->readCachedFileBytes(url);
    auto guardedReading = guarded(this, std::move(reading));
    // The outer optional tells whether the guarded read gave a result at all; if not, no member is
    // touched. The inner one tells whether a stored copy exists.
    std::optional<std::optional<QByteArray>> cached = co_await std::move(guardedReading);
    if (!cached)
        co_return;
    cached_ = *cached;
    if (cached_)
        rebuild();
    try {
        auto fetching = client->fetchCachedFileBytes(url);
        auto guardedFetching = guarded(this, std::move(fetching));
        std::optional<std::optional<QByteArray>> fetched = co_await std::move(guardedFetching);
        if (!fetched)
            co_return;
        const std::optional<QByteArray>& fresh = *fetched;
        if (fresh) {
            fresh_ = fresh;
            rebuild();
            if (listener_)
                listener_(fresh);
            co_return;
        }
        if (cached_) {
            // An empty array, unlike an unset optional, marks the file as gone, and shownLayer()
            // turns it into the placeholder. Without a cached picture the placeholder is already
            // up, so no rebuild is needed.
            fresh_ = QByteArray(); // the server no longer has the file
            rebuild();
        }
        if (listener_)
            listener_(std::nullopt);
    } catch (const ApiException&) {
        // Offline or refused: the cached picture stays. Transfer failures are ApiExceptions too.
        if (listener_)
            listener_(cached_);
    }
}

CachedRemoteImage::Layer CachedRemoteImage::shownLayer() const {
    if (showDirectly_)
        return cached_ && !cached_->isEmpty() ? Layer::given : Layer::placeholder;
    // Must come before the plain fresh_ test, which would report the empty marker as a fresh
    // picture.
    if (fresh_ && fresh_->isEmpty())
        return Layer::placeholder;
    if (fresh_)
        return Layer::fresh;
    return cached_ ? Layer::cached : Layer::placeholder;
}

void CachedRemoteImage::rebuild() {
    // A new placeholder is made each time because the Avatar takes ownership of it and deletes it
    // along with itself.
    QWidget* placeholder = placeholder_ ? placeholder_() : nullptr;
    Avatar* next = nullptr;
    if (showDirectly_)
        next = Avatar::shownAtOnce(cached_, placeholder, this);
    else if (shownLayer() == Layer::placeholder)
        next = new Avatar(std::nullopt, std::nullopt, placeholder, true, this);
    else
        next = new Avatar(cached_, fresh_, placeholder, false, this);
    next->setGeometry(rect());
    // A child created after its parent became visible stays hidden until it is shown explicitly.
    next->show();
    QWidget* previous = shown_;
    shown_ = next;
    // The first view and directly given bytes have nothing to cross-fade from or should appear at
    // once, so the old view, if any, is deleted immediately.
    const int duration = showDirectly_ || !previous ? 0 : theme::motion::scaled(crossFadeMs);
    if (duration <= 0) {
        delete previous;
        return;
    }
    // The new view fades in over the old one, which goes once it is covered.
    auto* effect = new QGraphicsOpacityEffect(next);
    effect->setOpacity(0);
    next->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", next);
    fade->setDuration(duration);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    QPointer<QWidget> old(previous);
    connect(fade, &QPropertyAnimation::finished, next, [old, next] {
        delete old.data();
        next->setGraphicsEffect(nullptr);
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void CachedRemoteImage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (shown_)
        shown_->setGeometry(rect());
}

RemoteImageCache::RemoteImageCache(std::shared_ptr<CachedFileClient> client, QObject* parent)
    : QObject(parent), client_(std::move(client)) {}

std::optional<QByteArray> RemoteImageCache::bytes(const QString& url) {
    if (url.isEmpty())
        return std::nullopt;
    if (!bytes_.contains(url)) {
        // The entry is made before the load starts: its presence marks the address as requested,
        // so repeated calls from repaints start no second load. Inserting it afterwards could
        // overwrite bytes the load had already stored.
        bytes_.insert(url, std::nullopt);
        runGuarded(nullptr, load(url), QStringLiteral("remote image cache"));
    }
    return bytes_.value(url);
}

QCoro::Task<void> RemoteImageCache::load(QString url) {
    // No signal is sent here; bytes() returns none and isLoaded() is already true.
    if (!client_) {
        done_.insert(url, true);
        co_return;
    }
    // The load is started without an owner, so the cache may be destroyed while it waits; self is
    // checked after each wait before members are used.
    QPointer<RemoteImageCache> self(this);
    std::shared_ptr<CachedFileClient> client = client_;
    auto reading = client->readCachedFileBytes(url);
    std::optional<QByteArray> cached = co_await std::move(reading);
    if (!self)
        co_return;
    if (cached) {
        self->bytes_.insert(url, cached);
        // done_ is not set yet, so views can show the stored copy while isLoaded() still reports
        // false.
        emit self->ready(url);
    }
    try {
        auto fetching = client->fetchCachedFileBytes(url);
        std::optional<QByteArray> fresh = co_await std::move(fetching);
        if (!self)
            co_return;
        self->bytes_.insert(url, fresh); // none: the server no longer has the file
        // Marked before the signal, so a view that reacts by calling isLoaded() gets the final
        // answer.
        self->done_.insert(url, true);
        emit self->ready(url);
    } catch (const ApiException&) {
        if (!self)
            co_return;
        self->done_.insert(url, true); // the cached copy (if any) stays
        emit self->ready(url);         // a view still waiting shows its placeholder
    }
}

} // namespace pelvora
