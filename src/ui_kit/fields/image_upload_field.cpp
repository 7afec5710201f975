/*
 * A round picture field that loads, picks, uploads and removes one image. The picture lives in a
 * child widget that is rebuilt on each status change, and a surface above it paints the veil,
 * label, ring and remove button from the field's state. A tap starts a coroutine that moves the
 * status away from idle and back, and any busy state blocks further taps. The coroutines change
 * bytes_ and url_ first and let the return to idle draw the result. After each await they test a
 * QPointer, because the form may have closed.
 */
#include "ui_kit/fields/image_upload_field.h"

#include "core/base/image_compress.h"
#include "core/net/api_exception.h"
#include "ui_kit/elements/cached_remote_image.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/feedback/report_api_error.h"
#include "ui_kit/fields/file_picker.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVariantAnimation>

#include <exception>

namespace pelvora {

namespace {
constexpr QRgb veil = 0x3DFFFFFF;
constexpr QRgb removeColor = 0xFFFF5252;
constexpr QRgb removeBusyColor = 0xFFFF8A80;
constexpr int removeSide = 32;
constexpr int addIconSize = 32;

// The layers over the picture: the tap surface with its icon and label, the veil, the progress ring and the
// corner button. Taps go to the field.
class UploadSurface : public QWidget {
public:
    explicit UploadSurface(ImageUploadField* field, std::function<void(QPainter&)> paint)
        : QWidget(field), paint_(std::move(paint)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paint_(painter);
    }

private:
    std::function<void(QPainter&)> paint_;
};
} // namespace

QString uploaderStatusText(UploaderStatus status) {
    switch (status) {
    case UploaderStatus::idle:
        return QStringLiteral("UploaderStatus.idle");
    case UploaderStatus::picking:
        return QStringLiteral("UploaderStatus.picking");
    case UploaderStatus::progressing:
        return QStringLiteral("UploaderStatus.progressing");
    }
    return {};
}

// Wraps a send function so that the picture is compressed first. The result is the JPEG that was
// sent, not the picked file, so the field shows what was uploaded.
std::function<QCoro::Task<QByteArray>(QByteArray)> shrinkThenUpload(ImageSend send) {
    return [send = std::move(send)](QByteArray bytes) -> QCoro::Task<QByteArray> {
        // The send function is copied into the frame: the returned function may go before the task ends.
        ImageSend sending = send;
        auto shrinking = compressImageForUploadInBackground(std::move(bytes));
        std::optional<QByteArray> jpeg = co_await std::move(shrinking);
        // Ends the task before anything is sent; pickAndUpload() catches this type and shows its
        // message.
        if (!jpeg)
            throw UnreadableImageError();
        auto sent = sending(*jpeg);
        // The send is awaited before the JPEG is returned, so a failed send throws and the caller
        // never takes the picture as uploaded.
        co_await std::move(sent);
        co_return *jpeg;
    };
}

ImageUploadField::ImageUploadField(Options options, std::shared_ptr<ImageFilePicker> picker,
                                   std::shared_ptr<CachedFileClient> files, QWidget* parent)
    : QWidget(parent), options_(std::move(options)),
      picker_(picker ? std::move(picker) : std::make_shared<DialogImageFilePicker>()),
      files_(std::move(files)), veilFade_(new QVariantAnimation(this)),
      ringTurn_(new QVariantAnimation(this)) {
    setFixedSize(side, side);
    // surface_ is set only later in the constructor, so both animation handlers test it.
    connect(veilFade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        veilLevel_ = value.toDouble();
        if (surface_)
            surface_->update();
    });
    ringTurn_->setStartValue(0.0);
    ringTurn_->setEndValue(360.0);
    ringTurn_->setLoopCount(-1);
    connect(ringTurn_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        ringAngle_ = value.toDouble();
        if (surface_)
            surface_->update();
    });
    // A field with an address starts out busy and stays so until the image widget delivers, which
    // keeps taps from racing with the first load.
    if (options_.initialUrl && !options_.initialUrl->isEmpty()) {
        url_ = options_.initialUrl;
        loading_ = true;
        addressTaken_ = true;
    }
    showPicture();
    auto* surface = new UploadSurface(this, [this](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        const bool busy = isBusy();
        if (!options_.readOnly) {
            if (veilLevel_ > 0) {
                QPainterPath circle;
                circle.addEllipse(box);
                QColor cover = theme::color(veil);
                // The fade level scales the veil's own alpha, so at level 0.5 it is drawn at half
                // its full strength.
                cover.setAlphaF(cover.alphaF() * veilLevel_);
                painter.fillPath(circle, cover);
            }
            // The icon and label invite a tap only when there is no picture and none on its way,
            // so they do not flash up during the first load.
            if (!bytes_ && !loading_) {
                const QColor ink =
                    theme::color(busy ? theme::colors::disabled : theme::colors::secondaryText);
                paintIcon(painter, QRectF((side - addIconSize) / 2.0, 18, addIconSize, addIconSize),
                          Icon::upload, ink);
                QFont font = theme::text::body.font();
                font.setPixelSize(16);
                painter.setFont(font);
                painter.setPen(ink);
                painter.drawText(QRectF(0, 52, side, 26), Qt::AlignCenter, options_.label);
            }
        }
        if (isRingShown()) {
            painter.setPen(QPen(theme::color(theme::colors::primary), theme::metrics::ringStroke));
            painter.setBrush(Qt::NoBrush);
            // QPainter counts in sixteenths of a degree, counterclockwise from three o'clock.
            // Angle 0 gives 90 * 16 = 1440, the top; angle 90 gives 0, the right side, so a
            // growing angle turns clockwise. The negative span draws three quarters of the circle.
            const int start = qRound((90 - ringAngle_) * 16);
            painter.drawArc(QRectF(side / 2.0 - 14, side / 2.0 - 14, 28, 28), start, -270 * 16);
        }
        if (hasRemoveButton()) {
            const QRectF button = removeButtonRect();
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme::color(busy ? removeBusyColor : removeColor));
            painter.drawEllipse(button);
            paintIcon(painter, button.adjusted(4, 4, -4, -4), Icon::clear, Qt::white);
        }
    });
    surface_ = surface;
    surface->setGeometry(rect());
    surface->raise();
    followBusyState();
}

// A disabled field counts as busy too, so one test covers the veil, the cursor and the refusal of
// taps.
bool ImageUploadField::isBusy() const {
    return !isEnabled() || loading_ || status_ != UploaderStatus::idle;
}

// Empty bytes count as no picture here, so there is nothing to remove.
bool ImageUploadField::hasRemoveButton() const {
    return bytes_ && !bytes_->isEmpty() && !options_.readOnly;
}

// Painting and the tap test share this rectangle, so the drawn button and the area that reacts
// cannot drift apart.
QRect ImageUploadField::removeButtonRect() const {
    // The upper corner at the end of the reading direction.
    const int x = layoutDirection() == Qt::RightToLeft ? 0 : side - removeSide;
    return QRect(x, 0, removeSide, removeSide);
}

// An open file dialog always holds the user here, while an upload or removal does so unless the
// options allow leaving. Loading the first picture does not count, as it leaves the status at
// idle.
bool ImageUploadField::allowsLeaving() const {
    switch (status_) {
    case UploaderStatus::idle:
        return true;
    case UploaderStatus::picking:
        return false;
    case UploaderStatus::progressing:
        return options_.allowLeaveWhileBusy;
    }
    return true;
}

// Takes an address that arrives after construction, once. The flag stays set after a removal, so a
// form that passes the old address again does not bring the removed picture back.
void ImageUploadField::setInitialUrl(std::optional<QString> url) {
    if (addressTaken_ || bytes_ || !url || url->isEmpty())
        return; // one address to another is not followed
    addressTaken_ = true;
    url_ = url;
    loading_ = true;
    showPicture();
}

// Replaces the image widget. An address takes precedence over bytes, so code that sets new bytes
// must also reset url_ or the old address would be loaded again.
void ImageUploadField::showPicture() {
    delete image_;
    if (url_) {
        QPointer<ImageUploadField> self(this);
        image_ = new CachedRemoteImage(
            url_, std::nullopt,
            [self](std::optional<QByteArray> bytes) {
                if (!self)
                    return;
                // A load that delivers none leaves the field without a picture and no longer
                // loading, so the upload icon appears. Only a repaint follows: showPicture() would
                // delete the image widget whose callback is running.
                self->bytes_ = std::move(bytes);
                self->loading_ = false;
                self->url_.reset(); // delivered: later rebuilds show the bytes
                self->followBusyState();
                self->update();
                for (QWidget* child : self->findChildren<QWidget*>())
                    child->update();
            },
            {}, files_, this);
    } else {
        image_ = new CachedRemoteImage(std::nullopt, bytes_, {}, {}, files_, this);
    }
    image_->setGeometry(rect());
    // A new child lies above its siblings, so it is lowered to keep the surface on top. It also
    // needs show(), since a child added to a visible parent stays hidden.
    image_->lower();
    image_->show();
    followBusyState();
    update();
    for (QWidget* child : findChildren<QWidget*>())
        child->update();
}

// The status is stored first because the next two calls read it. The listener comes last and finds
// the field already redrawn. Rebuilding the picture here is what makes bytes changed by an upload
// or a removal visible.
void ImageUploadField::setStatus(UploaderStatus status) {
    status_ = status;
    followBusyState();
    showPicture();
    if (options_.onStatus)
        options_.onStatus(status);
}

bool ImageUploadField::isRingSpinning() const {
    return ringTurn_->state() == QAbstractAnimation::Running;
}

// Brings cursor, veil and ring in line with the current state. It can be called repeatedly: the
// veil restarts only when its target changes, and a ring that is turning keeps its angle.
void ImageUploadField::followBusyState() {
    if (!options_.readOnly)
        setCursor(isBusy() ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
    const double target = isBusy() && !options_.readOnly ? 1.0 : 0.0;
    if (target != veilTarget_) {
        veilTarget_ = target;
        veilFade_->stop();
        const int fade = theme::motion::scaled(surfaceColorMs);
        // With no fade time the level jumps to its target and no animation asks for a repaint, so
        // that is left to the callers.
        if (fade <= 0) {
            veilLevel_ = target;
        } else {
            veilFade_->setDuration(fade);
            // Starts from the level reached so far: a fade turned back at 0.4 runs from 0.4 and
            // does not jump.
            veilFade_->setStartValue(veilLevel_);
            veilFade_->setEndValue(target);
            veilFade_->start();
        }
    }
    const int turn = theme::motion::scaled(ringTurnMs);
    if (isRingShown() && turn > 0) {
        if (!isRingSpinning()) {
            ringTurn_->setDuration(turn);
            ringTurn_->start();
        }
    } else {
        ringTurn_->stop();
        ringAngle_ = 0;
    }
}

void ImageUploadField::changeEvent(QEvent* event) {
    // isBusy() depends on the enabled state, which Qt also changes when a parent is disabled, so
    // veil and cursor are worked out again here.
    if (event->type() == QEvent::EnabledChange) {
        followBusyState();
        update();
    }
    QWidget::changeEvent(event);
}

void ImageUploadField::mouseReleaseEvent(QMouseEvent* event) {
    if (options_.readOnly || event->button() != Qt::LeftButton || isBusy())
        return;
    // The corner is tested first. A tap elsewhere on an existing picture picks a replacement for
    // it.
    if (hasRemoveButton() && removeButtonRect().contains(event->pos())) {
        runGuarded(this, removePicture(), QStringLiteral("remove picture"));
        return;
    }
    runGuarded(this, pickAndUpload(), QStringLiteral("upload picture"));
}

QCoro::Task<void> ImageUploadField::pickAndUpload() {
    if (isBusy() || options_.readOnly)
        co_return;
    QPointer<ImageUploadField> self(this);
    // The picker and the upload function are copied into the frame, because the field and its
    // options may be gone before the awaited work ends.
    std::shared_ptr<ImageFilePicker> picker = picker_;
    auto upload = options_.upload;
    setStatus(UploaderStatus::picking);
    std::optional<PickedFile> picked;
    std::exception_ptr failure;
    try {
        auto picking = picker->pickImage(this);
        picked = co_await std::move(picking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // The status returns to idle before the error goes on; otherwise the field would stay busy and
    // refuse further taps.
    if (failure) {
        self->setStatus(UploaderStatus::idle);
        std::rethrow_exception(failure);
    }
    // No file, an empty file or no upload function ends quietly. A file that is too large also has
    // empty bytes, so it is let through to its own message below.
    if (!picked || !upload || (!picked->tooLarge && picked->bytes.isEmpty())) {
        self->setStatus(UploaderStatus::idle); // cancelled
        co_return;
    }
    if (picked->tooLarge) {
        showErrorSnackBar(self, upload_texts::tooLarge);
        self->setStatus(UploaderStatus::idle);
        co_return;
    }
    self->setStatus(UploaderStatus::progressing);
    // A failed upload leaves bytes_ untouched, so the earlier picture is shown again.
    try {
        auto uploading = upload(picked->bytes);
        QByteArray shown = co_await std::move(uploading);
        if (!self)
            co_return; // the form closed: nothing changes
        self->bytes_ = shown;
        self->url_.reset();
        // The listener runs while the status is still progressing; idle follows below.
        if (self->options_.onChange)
            self->options_.onChange(shown);
    } catch (const UnreadableImageError& unreadable) {
        if (self)
            showErrorSnackBar(self, unreadable.message);
    } catch (const ApiException& error) {
        if (self)
            reportApiError(error, self);
    } catch (...) {
        failure = std::current_exception();
    }
    // Tested again because the field may have gone during a failed upload or in the listener's own
    // call.
    if (!self)
        co_return;
    self->setStatus(UploaderStatus::idle);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> ImageUploadField::removePicture() {
    if (isBusy() || options_.readOnly || !bytes_)
        co_return;
    QPointer<ImageUploadField> self(this);
    if (!options_.remove) {
        // Not on the server yet: nothing to call.
        bytes_.reset();
        url_.reset();
        // The status never leaves idle on this path, so setStatus() does not redraw the picture
        // and it is done directly.
        showPicture();
        if (options_.onChange)
            options_.onChange(std::nullopt);
        co_return;
    }
    auto remove = options_.remove;
    setStatus(UploaderStatus::progressing);
    std::exception_ptr failure;
    try {
        auto removing = remove();
        co_await std::move(removing);
        if (!self)
            co_return;
        // The picture is dropped only after the remove call has succeeded; an error leaves it in
        // place.
        self->bytes_.reset();
        self->url_.reset();
        if (self->options_.onChange)
            self->options_.onChange(std::nullopt);
    } catch (const ApiException& error) {
        if (self)
            reportApiError(error, self);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    self->setStatus(UploaderStatus::idle);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace pelvora
