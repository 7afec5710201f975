#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSize>

#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

// The largest JPEG that is accepted without trying a lower quality.
inline constexpr qsizetype kUploadImageByteLimit = 81'920;

// The size an image of `source` pixels is scaled to before upload: unchanged when both sides are 8..256;
// otherwise the longer side becomes 256, or, with a side below 8, the shorter side becomes 8. The other
// side keeps the proportions, rounded, and never drops to 0.
QSize uploadImageSize(QSize source);

// Shrinks the bytes of any readable image file into a small JPEG: scaled (nearest neighbour) to
// uploadImageSize, encoded at quality 90, then 80, 70 … 10 while the result exceeds kUploadImageByteLimit.
// Nothing when the bytes are not a readable image. Pure; safe on any thread.
std::optional<QByteArray> compressImageForUpload(const QByteArray& bytes);

// The same on a background worker.
QCoro::Task<std::optional<QByteArray>> compressImageForUploadInBackground(QByteArray bytes);

// The centred part of a picture of `picture` pixels that covers a box of `box` (the box's proportions, as
// large as the picture holds): drawn into the box, it costs what the box does, whatever the picture's shape.
QRectF coveringSource(QSizeF picture, QSizeF box);

} // namespace pelvora
