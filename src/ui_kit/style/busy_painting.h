#pragma once

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QTimer>

class QPainter;
class QWidget;

namespace pelvora {

// An indeterminate progress ring: an arc of the given stroke that turns with `phase` (0 to 1, one turn).
void paintProgressRing(QPainter& painter, const QRectF& rect, double stroke, const QColor& color,
                       double phase);
// An indeterminate progress line: a segment that runs across the rectangle with `phase`, over a light track.
void paintProgressLine(QPainter& painter, const QRectF& rect, const QColor& color, double phase);

// Drives the phase of busy painting: while running it repaints the widget about 60 times a second.
class BusyClock : public QObject {
    Q_OBJECT
public:
    explicit BusyClock(QWidget* widget);
    void setRunning(bool running);
    bool isRunning() const { return timer_.isActive(); }
    double phase() const { return phase_; }

private:
    QWidget* widget_;
    QTimer timer_;
    double phase_ = 0.1;
};

} // namespace pelvora
