#pragma once

#include "api/rest/unreadable_image_error.h"
#include "ui_kit/navigation/route_contracts.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QVariantAnimation;

namespace pelvora {

class CachedFileClient;
class CachedRemoteImage;
class ImageFilePicker;

enum class UploaderStatus { idle, picking, progressing };
QString uploaderStatusText(UploaderStatus status); // "UploaderStatus.idle" …

namespace upload_texts {
inline const QString unreadable = UnreadableImageError::defaultMessage;
// A picked file over ImageFilePicker::maxBytes, refused before it is read or decoded.
inline const QString tooLarge =
    QStringLiteral("حجم تصویر انتخاب‌شده بیش از ۲۰ مگابایت است.");
} // namespace upload_texts

// The upload step every form runs: shrinks the bytes on a worker into a small JPEG (UnreadableImageError
// when they are not a readable image), sends them, and answers the JPEG bytes.
using ImageSend = std::function<QCoro::Task<void>(QByteArray jpeg)>;
std::function<QCoro::Task<QByteArray>(QByteArray)> shrinkThenUpload(ImageSend send);

// The circular picture field of a form: shows the stored picture, picks an image file, hands it to the
// form's upload operation and shows the result, and removes the picture.
class ImageUploadField : public QWidget, public LeaveGuard {
    Q_OBJECT
public:
    static constexpr int side = 96;
    static constexpr int surfaceColorMs = 200;
    static constexpr int ringTurnMs = 1000;

    struct Options {
        QString label;
        std::optional<QString> initialUrl;
        std::function<QCoro::Task<QByteArray>(QByteArray)> upload;
        std::function<QCoro::Task<void>()> remove; // only for a record already on the server
        std::function<void(UploaderStatus)> onStatus;
        std::function<void(std::optional<QByteArray>)> onChange;
        bool readOnly = false;
        bool allowLeaveWhileBusy = false;
    };
    // Null `picker`: the platform's file dialog; null `files`: a stored picture is not loaded.
    explicit ImageUploadField(Options options, std::shared_ptr<ImageFilePicker> picker = nullptr,
                              std::shared_ptr<CachedFileClient> files = nullptr, QWidget* parent = nullptr);

    UploaderStatus status() const { return status_; }
    const std::optional<QByteArray>& bytes() const { return bytes_; }
    bool isLoading() const { return loading_; }
    bool isBusy() const;
    bool hasRemoveButton() const;
    bool hasTapSurface() const { return !options_.readOnly; }
    // How far the busy veil covers the surface now (0 none, 1 full); it follows the busy state over 200 ms.
    double veilLevel() const { return veilLevel_; }
    bool isRingShown() const { return loading_ || status_ == UploaderStatus::progressing; }
    // The ring turns while shown, unless animations are off.
    bool isRingSpinning() const;
    // The form rebuilt the field with an address where it had none.
    void setInitialUrl(std::optional<QString> url);

    bool allowsLeaving() const override;

    // A tap on the surface and on the corner button.
    QCoro::Task<void> pickAndUpload();
    QCoro::Task<void> removePicture();

    QSize sizeHint() const override { return {side, side}; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setStatus(UploaderStatus status);
    void showPicture();
    QRect removeButtonRect() const;
    // The cursor, the veil's fade and the ring's turn after a change of the busy state.
    void followBusyState();

    Options options_;
    std::shared_ptr<ImageFilePicker> picker_;
    std::shared_ptr<CachedFileClient> files_;
    UploaderStatus status_ = UploaderStatus::idle;
    std::optional<QString> url_;
    std::optional<QByteArray> bytes_;
    bool loading_ = false;
    bool addressTaken_ = false;
    CachedRemoteImage* image_ = nullptr;
    QWidget* surface_ = nullptr;
    QVariantAnimation* veilFade_;
    QVariantAnimation* ringTurn_;
    double veilLevel_ = 0;
    double veilTarget_ = 0;
    double ringAngle_ = 0;
};

} // namespace pelvora
