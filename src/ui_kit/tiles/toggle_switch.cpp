/*
 * Paints the switch from position_, a value that trails the checked state while the thumb slides.
 * A click ends in nextCheckState, which only emits a request; when the owner calls setChecked,
 * slideTo moves position_ to the new end and each step repaints.
 */
#include "ui_kit/tiles/toggle_switch.h"

#include "ui_kit/style/theme.h"

#include <QPainter>

namespace pelvora {

namespace {
constexpr int trackWidth = 36;
constexpr int trackHeight = 14;
constexpr int thumbDiameter = 20;
constexpr int slideMs = 150;
} // namespace

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    slide_.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        position_ = value.toDouble();
        update();
    });
    // setChecked already reaches slideTo through checkStateSet, which also works while signals are
    // blocked; a second call just carries on from the current position.
    connect(this, &QAbstractButton::toggled, this, [this](bool on) { slideTo(on ? 1.0 : 0.0); });
}

// 48 by 36. At either end the thumb reaches 3 past the track (radius 10, centre 7 in), within the
// 6 left on each side.
QSize ToggleSwitch::sizeHint() const {
    return {trackWidth + 12, thumbDiameter + 16};
}

// The base method would flip the checked state, so it is not called.
void ToggleSwitch::nextCheckState() {
    emit flipRequested(!isChecked());
}

void ToggleSwitch::checkStateSet() {
    slideTo(isChecked() ? 1.0 : 0.0);
}

bool ToggleSwitch::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

// Starts from where the thumb is now, so a change of mind at 0.4 slides back from 0.4 and does not
// jump to an end first.
void ToggleSwitch::slideTo(double target) {
    slide_.stop();
    const int ms = theme::motion::scaled(slideMs);
    // Without motion, or off screen, the thumb goes straight to its end, so a switch set up before
    // it is shown does not slide on opening.
    if (ms <= 0 || !isVisible()) {
        position_ = target;
        update();
        return;
    }
    slide_.setDuration(ms);
    slide_.setStartValue(position_);
    slide_.setEndValue(target);
    slide_.start();
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    const QRectF track(QPointF((width() - trackWidth) / 2.0, (height() - trackHeight) / 2.0),
                       QSizeF(trackWidth, trackHeight));

    const QColor onColor = theme::color(theme::colors::primary);
    QColor trackOff(0x9E, 0x9E, 0x9E);
    QColor trackOn = onColor;
    trackOn.setAlphaF(0.5);
    // The colours change at the halfway point; they are not blended along the slide.
    QColor trackColor = position_ >= 0.5 ? trackOn : trackOff;
    if (!enabled)
        trackColor = QColor(0, 0, 0, 0x1F);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, trackHeight / 2.0, trackHeight / 2.0);

    // Off at the start edge: the right in right to left.
    const double startX = track.left() + trackHeight / 2.0;
    const double endX = track.right() - trackHeight / 2.0;
    // At width 48 the centre runs from 13 to 35: position 0.25 gives 18.5 in left to right and
    // 29.5 in right to left.
    const double along = layoutDirection() == Qt::RightToLeft ? 1.0 - position_ : position_;
    const QPointF centre(startX + (endX - startX) * along, track.center().y());

    QColor thumb = position_ >= 0.5 ? onColor : QColor(0xFA, 0xFA, 0xFA);
    if (!enabled)
        thumb = QColor(0xBD, 0xBD, 0xBD);
    if (hasFocus()) {
        QColor ring = onColor;
        ring.setAlphaF(0.25);
        painter.setBrush(ring);
        painter.drawEllipse(centre, thumbDiameter / 2.0 + 6, thumbDiameter / 2.0 + 6);
    }
    // Painted over the focus ring and under the thumb, 1 lower, so that only a thin shadow shows.
    painter.setBrush(QColor(0, 0, 0, 0x30));
    painter.drawEllipse(centre + QPointF(0, 1), thumbDiameter / 2.0, thumbDiameter / 2.0);
    painter.setBrush(thumb);
    painter.drawEllipse(centre, thumbDiameter / 2.0, thumbDiameter / 2.0);
}

} // namespace pelvora
