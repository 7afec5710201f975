/*
 * Draws indeterminate progress from a phase alone; the one state is the phase kept by a timer,
 * which steps it and asks its widget to repaint.
 */
#include "ui_kit/style/busy_painting.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <cmath>

namespace pelvora {

void paintProgressRing(QPainter& painter, const QRectF& rect, double stroke, const QColor& color,
                       double phase) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, stroke, Qt::SolidLine, Qt::FlatCap);
    painter.setPen(pen);
    // The pen is centred on its path, so half the stroke on each side must fit.
    const double side = std::min(rect.width(), rect.height()) - stroke;
    QRectF ring(0, 0, side, side);
    ring.moveCenter(rect.center());
    // The arc grows and shrinks while it turns, like the platform's indeterminate ring.
    const double sweep = 40 + 230 * (0.5 - 0.5 * std::cos(phase * 2 * M_PI));
    // Two whole turns per cycle, so the ring joins up where the phase wraps; at 0.5 the sweep is
    // 270 degrees.
    const double start = -phase * 720;
    painter.drawArc(ring, static_cast<int>(start * 16), static_cast<int>(-sweep * 16));
    painter.restore();
}

void paintProgressLine(QPainter& painter, const QRectF& rect, const QColor& color, double phase) {
    painter.save();
    QColor track = color;
    track.setAlphaF(0.25);
    painter.fillRect(rect, track);
    const double width = rect.width() * 0.4;
    // Starts and ends just outside: in a rectangle 100 wide the segment runs from -40 through 30
    // at half phase to 100.
    const double x = rect.left() - width + (rect.width() + width) * phase;
    painter.fillRect(QRectF(x, rect.top(), width, rect.height()).intersected(rect), color);
    painter.restore();
}

BusyClock::BusyClock(QWidget* widget) : QObject(widget), widget_(widget) {
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // A cycle takes 1400 ms of ticks; a stopped clock keeps its phase and goes on from there.
        phase_ = std::fmod(phase_ + 16.0 / 1400.0, 1.0);
        widget_->update();
    });
}

void BusyClock::setRunning(bool running) {
    if (running == timer_.isActive())
        return;
    if (running)
        timer_.start();
    else
        timer_.stop();
    widget_->update();
}

} // namespace pelvora
