#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace pelvora::test {

// The bytes of a square picture of one colour, `side` pixels wide, in `format` ("PNG", "JPEG").
inline QByteArray solidImageBytes(QRgb color, int side = 4, const char* format = "PNG") {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace pelvora::test
