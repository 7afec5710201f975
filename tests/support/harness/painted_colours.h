#pragma once

// What a widget paints, read from its picture as a user sees it: where it paints a colour (a painted button
// without a widget of its own, a label drawn in a warning colour).
//
//     const std::optional<QPoint> remove = paintedPoint(logoField, QColor(0xFF, 0x52, 0x52));
//     QVERIFY(remove);
//     clickWidget(logoField, *remove);

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include <optional>

namespace pelvora::test {

// The middle of the pixels `w` paints within `tolerance` (summed over the three channels) of `colour`, in
// the widget's coordinates; none when it paints no such pixel.
inline std::optional<QPoint> paintedPoint(QWidget* w, QColor colour, int tolerance = 24) {
    const QImage shown = w->grab().toImage();
    qint64 x = 0;
    qint64 y = 0;
    qint64 count = 0;
    for (int row = 0; row < shown.height(); ++row)
        for (int column = 0; column < shown.width(); ++column) {
            const QColor c = shown.pixelColor(column, row);
            if (qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green()) +
                    qAbs(c.blue() - colour.blue()) <=
                tolerance) {
                x += column;
                y += row;
                ++count;
            }
        }
    if (count == 0)
        return std::nullopt;
    const qreal scale = shown.devicePixelRatio();
    return QPoint(qRound(qreal(x) / qreal(count) / scale), qRound(qreal(y) / qreal(count) / scale));
}

} // namespace pelvora::test
