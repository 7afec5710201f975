#pragma once

// What a widget paints, read from its picture as a user sees it: where it paints a colour (a painted button
// without a widget of its own, a label drawn in a warning colour).
//
//     const std::optional<QPoint> remove = paintedPoint(logoField, QColor(0xFF, 0x52, 0x52));
//     QVERIFY(remove);
//     clickWidget(logoField, *remove);

#include "support/harness/kit_window.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QTest>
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

// Why the white icon of a button on a bar of `barColour` does not show under the mouse (the mouse moved onto
// it): its corner is not the bar's colour, it is hidden in white (a white panel) or nothing is tinted around
// it; empty when the icon shows in a tint.
inline QString iconHiddenUnderTheMouse(QWidget* bar, QWidget* button, QColor barColour) {
    QTest::mouseMove(button, button->rect().center());
    KitWindow::settle();
    if (!button->underMouse())
        return QStringLiteral("not under the mouse");
    const QImage image = bar->grab(button->geometry()).toImage();
    const QColor corner = image.pixelColor(1, 1);
    if (corner != barColour)
        return QStringLiteral("corner ") + corner.name();
    int white = 0;
    int tinted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            white += c == Qt::white;
            tinted += c != Qt::white && c != barColour;
        }
    if (white <= 20 || white >= image.width() * image.height() / 3)
        return QStringLiteral("%1 white pixels").arg(white);
    return tinted > 0 ? QString() : QStringLiteral("no tint");
}

} // namespace pelvora::test
