/*
 * Three small busy widgets, painted by hand with QPainter. The ring and the line each own a
 * BusyClock, made as a child so that Qt deletes it with the widget, and read its phase at paint
 * time to place the moving part. The indicator's clock follows show and hide events, while the
 * line's is started and stopped by its owner through setRunning(). The veil has no clock: it
 * paints one still gradient.
 */
#include "ui_kit/feedback/loading_views.h"

#include "ui_kit/style/busy_painting.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"

#include <QPainter>
#include <QRadialGradient>

namespace pelvora {

LoadingIndicator::LoadingIndicator(QWidget* parent) : QWidget(parent), clock_(new BusyClock(this)) {
    setObjectName(QStringLiteral("loadingIndicator"));
    setFixedSize(LoadingIndicator::sizeHint());
}

QSize LoadingIndicator::sizeHint() const {
    const int side = theme::metrics::loadingIndicatorSide;
    return {side, side};
}

void LoadingIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor primary = theme::color(theme::colors::primary);
    paintProgressRing(painter, rect(), theme::metrics::ringStroke, primary, clock_->phase());
    const int icon = theme::metrics::loadingIndicatorIcon;
    QRectF iconRect(0, 0, icon, icon);
    iconRect.moveCenter(QRectF(rect()).center());
    paintIcon(painter, iconRect, Icon::hourglassTop, primary);
}

void LoadingIndicator::showEvent(QShowEvent*) {
    clock_->setRunning(true);
}

void LoadingIndicator::hideEvent(QHideEvent*) {
    clock_->setRunning(false);
}

LoadingVeil::LoadingVeil(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("loadingVeil"));
    setFocusPolicy(Qt::NoFocus);
}

void LoadingVeil::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF box = rect();
    const double radius = std::min(box.width(), box.height()) / 2;
    if (radius <= 0)
        return;
    // In a 300 by 200 box the radius is 100: solid white up to 40 from the centre, then a fade
    // that ends at 100. The corners lie further out and keep the edge colour, since a gradient
    // pads beyond its last stop by default.
    QRadialGradient gradient(box.center(), radius);
    gradient.setColorAt(0.0, Qt::white);
    gradient.setColorAt(0.4, Qt::white);
    gradient.setColorAt(1.0, theme::color(theme::colors::veilEdge));
    painter.fillRect(box, gradient);
}

ProgressLine::ProgressLine(QWidget* parent) : QWidget(parent), clock_(new BusyClock(this)) {
    setObjectName(QStringLiteral("progressLine"));
    setFixedHeight(theme::metrics::progressLineHeight);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ProgressLine::setRunning(bool running) {
    clock_->setRunning(running);
    // Stopping needs the repaint as well: paintEvent() then draws nothing, which wipes the last
    // frame of the line.
    update();
}

bool ProgressLine::isRunning() const {
    return clock_->isRunning();
}

void ProgressLine::paintEvent(QPaintEvent*) {
    if (!clock_->isRunning())
        return;
    QPainter painter(this);
    paintProgressLine(painter, rect(), theme::color(theme::colors::primary), clock_->phase());
}

} // namespace pelvora
