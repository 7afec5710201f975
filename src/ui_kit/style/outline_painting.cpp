#include "ui_kit/style/outline_painting.h"

#include <QPainter>
#include <QRegion>

#include <algorithm>

namespace pelvora {

namespace {

// Below the span count at which the raster engine splits a blend over its threads.
constexpr int piece = 64;

} // namespace

void drawThinRoundedOutline(QPainter& painter, const QRect& box, int radius, const QColor& color) {
    if (box.isEmpty())
        return;
    radius = std::clamp(radius, 0, std::min(box.width(), box.height()) / 2);
    // The corners: the shape stroked, clipped to the squares where it is not straight (the pen's join at a
    // square corner).
    const int corner = radius + 1;
    painter.save();
    painter.setClipRegion(QRegion(box.left(), box.top(), corner, corner) +
                              QRegion(box.right() - corner + 1, box.top(), corner, corner) +
                              QRegion(box.left(), box.bottom() - corner + 1, corner, corner) +
                              QRegion(box.right() - corner + 1, box.bottom() - corner + 1, corner, corner),
                          Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.restore();
    // The straight edges: whole pixels, as the pen covers them.
    const int across = box.width() - 2 * corner;
    if (across > 0) {
        painter.fillRect(QRect(box.left() + corner, box.top(), across, 1), color);
        painter.fillRect(QRect(box.left() + corner, box.bottom(), across, 1), color);
    }
    for (int y = box.top() + corner; y <= box.bottom() - corner; y += piece) {
        const int height = std::min(piece, box.bottom() - corner - y + 1);
        painter.fillRect(QRect(box.left(), y, 1, height), color);
        painter.fillRect(QRect(box.right(), y, 1, height), color);
    }
}

} // namespace pelvora
