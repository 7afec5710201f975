/*
 * Carries image bytes through decoding, scaling, flattening and JPEG encoding. A failed step gives
 * a null image or an empty byte array, which becomes an empty optional at the end. The background
 * variant runs the same function on a worker thread; coveringSource is separate geometry for
 * drawing.
 */
#include "core/base/image_compress.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <cmath>

namespace pelvora {

namespace {

constexpr int kLargeSide = 256;
constexpr int kSmallSide = 8;

// For a 1000 x 300 picture, 300 * 256 / 1000 = 76.8 gives 77. For 10000 x 8 the height would round
// from 0.2 to 0, so it is raised to 1.
int scaledSide(int side, int givenTarget, int givenSource) {
    const long long n = std::llround(static_cast<double>(side) * givenTarget / givenSource);
    return static_cast<int>(std::max(1LL, n));
}

// Each target pixel takes the source pixel at its scaled coordinate, truncated.
QImage scaleNearest(const QImage& source, QSize target) {
    if (source.size() == target)
        return source;
    // Both formats store a pixel as one 32-bit QRgb, which the casts of the scan lines below
    // depend on.
    const QImage src =
        source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QImage out(target, src.format());
    if (out.isNull())
        return out;
    // 64-bit, so the products cannot overflow an int. Shrinking 1000 columns to 256, the last one
    // reads 255 * 1000 / 256 = 996, inside the source.
    const qint64 sw = src.width(), sh = src.height(), tw = target.width(), th = target.height();
    for (int y = 0; y < th; ++y) {
        const auto* srcLine = reinterpret_cast<const QRgb*>(src.constScanLine(static_cast<int>(y * sh / th)));
        auto* outLine = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < tw; ++x)
            outLine[x] = srcLine[x * sw / tw];
    }
    return out;
}

// JPEG has no transparency: transparent pixels are laid on white (not on black).
QImage onWhite(const QImage& image) {
    if (!image.hasAlphaChannel())
        return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

QByteArray encodeJpeg(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", quality))
        return {};
    return bytes;
}

} // namespace

QRectF coveringSource(QSizeF picture, QSizeF box) {
    if (picture.isEmpty() || box.isEmpty())
        return QRectF(QPointF(0, 0), picture);
    // A 400 x 300 picture and a 100 x 100 box give a 300 x 300 part, centred at x = 50, y = 0.
    const QSizeF part = box.scaled(picture, Qt::KeepAspectRatio);
    return QRectF((picture.width() - part.width()) / 2, (picture.height() - part.height()) / 2, part.width(),
                  part.height());
}

QSize uploadImageSize(QSize source) {
    const int w = source.width(), h = source.height();
    if (w <= 0 || h <= 0)
        return source;
    // A side below 8 decides before a side above 256 does: 2000 x 4 becomes 4000 x 8, so the
    // longer side can end up beyond 256.
    if (w >= kSmallSide && h >= kSmallSide) {
        if (w <= kLargeSide && h <= kLargeSide)
            return source;
        if (w < h)
            return {scaledSide(w, kLargeSide, h), kLargeSide};
        return {kLargeSide, scaledSide(h, kLargeSide, w)};
    }
    if (h < w)
        return {scaledSide(w, kSmallSide, h), kSmallSide};
    return {kSmallSide, scaledSide(h, kSmallSide, w)};
}

std::optional<QByteArray> compressImageForUpload(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoDetectImageFormat(true);
    reader.setAutoTransform(true); // the picture's EXIF orientation
    const QImage decoded = reader.read();
    if (decoded.isNull())
        return std::nullopt;

    // A null image from scaling has no alpha channel, so it passes through onWhite unchanged and
    // is caught by the check below.
    const QImage scaled = onWhite(scaleNearest(decoded, uploadImageSize(decoded.size())));
    if (scaled.isNull())
        return std::nullopt;
    int quality = 90;
    QByteArray jpeg = encodeJpeg(scaled, quality);
    // Quality 10 is the last one tried, and its result is returned even when it is over the limit.
    // A failed encoding is empty, which also ends the loop.
    while (jpeg.size() > kUploadImageByteLimit && quality - 10 >= 10) {
        quality -= 10;
        jpeg = encodeJpeg(scaled, quality);
    }
    if (jpeg.isEmpty())
        return std::nullopt;
    return jpeg;
}

QCoro::Task<std::optional<QByteArray>> compressImageForUploadInBackground(QByteArray bytes) {
    // The bytes move into the worker's function, so the caller's buffer need not outlive the call.
    QFuture<std::optional<QByteArray>> future =
        QtConcurrent::run([data = std::move(bytes)]() { return compressImageForUpload(data); });
    co_return co_await future;
}

} // namespace pelvora
