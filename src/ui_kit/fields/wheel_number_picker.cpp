/*
 * Paints a drum of numbers and turns it by pointer, mouse wheel and keys. The state is a
 * fractional row, position_, with its nearest row kept in centreRow_; after construction both
 * change only through setPosition, fed by the drag and by the animation. Gestures pick a target
 * row and hand it to moveToRow, which animates or jumps there and ends in settled. Rows of a
 * wrapping drum may run below zero or past the count, and valueAtRow folds them back to a value.
 * WheelRow lays several drums side by side under a fading overlay.
 */
#include "ui_kit/fields/wheel_number_picker.h"

#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace pelvora {

namespace {
constexpr QRgb selectionLine = 0xFF9E9E9E;
constexpr int selectionLineWidth = 2;
constexpr double tapSlop = 4; // a press that moves less than this is a tap
constexpr theme::TextStyle wheelText{18, QFont::Normal, theme::colors::text, 1.0};
} // namespace

// A maximum below the minimum is raised to it, so count() is at least 1 and the modulo in
// valueAtRow has no zero divisor.
WheelNumberPicker::WheelNumberPicker(int minimum, int maximum, int initial, bool wrap, QWidget* parent)
    : QWidget(parent), minimum_(minimum), maximum_(std::max(minimum, maximum)), wrap_(wrap),
      style_(wheelText), animation_(new QVariantAnimation(this)) {
    // Positions are rows, not values: 5 in a range of 1 to 12 starts at row 4. Both fields are set
    // directly, so construction emits no valueChanged.
    const int start = std::clamp(initial, minimum_, maximum_) - minimum_;
    position_ = start;
    centreRow_ = start;
    setFocusPolicy(Qt::StrongFocus);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setPosition(v.toDouble()); });
    connect(animation_, &QVariantAnimation::finished, this, &WheelNumberPicker::settled);
    setMinimumHeight(WheelRow::rowHeight);
    updateCursor();
}

void WheelNumberPicker::setTextStyle(const theme::TextStyle& style) {
    style_ = style;
    update();
}

int WheelNumberPicker::valueAtRow(long long row) const {
    const long long n = count();
    // C++ gives a negative remainder for a negative row, hence the second fold. With 12 values
    // from 1, row -1 gives -1, then 11, which is value 12.
    const long long inCycle = ((row % n) + n) % n;
    return minimum_ + static_cast<int>(inCycle);
}

int WheelNumberPicker::value() const {
    return valueAtRow(centreRow_);
}

// Without wrap-around the first and last rows are hard limits, for a drag too; a wrapping drum may
// turn without bound.
double WheelNumberPicker::clampPosition(double position) const {
    if (wrap_)
        return position;
    return std::clamp(position, 0.0, static_cast<double>(count() - 1));
}

// The single path for turning the drum. It repaints on each call but emits valueChanged only when
// the nearest row shows another value, so a long move reports the values it passes, not each
// frame.
void WheelNumberPicker::setPosition(double position) {
    position_ = clampPosition(position);
    const auto row = static_cast<long long>(std::llround(position_));
    update();
    if (row == centreRow_)
        return;
    // Rows can differ while the value stays the same, as on a wrapping drum with one value, so the
    // values are compared as well.
    const int before = value();
    centreRow_ = row;
    if (value() != before)
        emit valueChanged(value());
}

void WheelNumberPicker::moveToRow(double row) {
    animation_->stop();
    row = clampPosition(row);
    const int duration = theme::motion::scaled(moveMs);
    // A scaled duration of zero or less jumps to the row. No animation finishes then, so settled
    // is emitted here.
    if (duration <= 0) {
        setPosition(row);
        emit settled();
        return;
    }
    animation_->setDuration(duration);
    // Starting from the current fractional position lets a new move take over from an interrupted
    // one without a jump.
    animation_->setStartValue(position_);
    animation_->setEndValue(row);
    animation_->start();
}

void WheelNumberPicker::animateTo(int target) {
    target = std::clamp(target, minimum_, maximum_) - minimum_;
    long long row = target;
    if (wrap_) {
        const long long n = count();
        // Division rounded down, so that negative rows find their own cycle. With 12 values and
        // centre row -1 the cycle is -1, and target 11 gives -12 + 11 = -1, the row already shown;
        // plain division would give cycle 0 and a whole extra turn.
        const long long cycle = centreRow_ >= 0 ? centreRow_ / n : -((-centreRow_ + n - 1) / n);
        row = cycle * n + target;
    }
    moveToRow(static_cast<double>(row));
}

void WheelNumberPicker::step(int direction) {
    // During an animated move the step counts from that move's end, so quick steps add up: three
    // forward from row 4 end at row 7 even if the first is still running.
    const long long from = isMoving() ? std::llround(animation_->endValue().toDouble()) : centreRow_;
    const long long row = from + (direction < 0 ? -1 : 1);
    if (!wrap_ && (row < 0 || row >= count()))
        return;
    moveToRow(static_cast<double>(row));
}

// Position and centre row already agree on the nearest row, so the rounding changes no value. It
// emits no settled either.
void WheelNumberPicker::stop() {
    animation_->stop();
    dragging_ = false;
    setPosition(std::round(position_));
}

bool WheelNumberPicker::isMoving() const {
    return animation_->state() == QAbstractAnimation::Running || dragging_;
}

void WheelNumberPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double centre = height() / 2.0;
    const double radius = height() * diameterRatio / 2.0;
    QFont font = style_.font();
    const QColor textColor = isEnabled() ? style_.qcolor() : theme::color(theme::colors::disabled);
    // Number of rows from the centre to the drum's horizon, a quarter turn away, plus one spare
    // for a fractional position. At height 140 the radius is 87.5, the quarter arc about 137
    // pixels, and the reach 3 + 1 = 4.
    const int reach = static_cast<int>(std::ceil(radius * M_PI / 2 / itemHeight)) + 1;
    const auto first = static_cast<long long>(std::floor(position_)) - reach;
    for (long long row = first; row <= first + 2LL * reach + 1; ++row) {
        if (!wrap_ && (row < 0 || row >= count()))
            continue;
        const double arc =
            (static_cast<double>(row) - position_) * itemHeight; // distance along the drum's surface
        const double angle = arc / radius;
        // Rows a quarter turn or more away are on the back of the drum.
        if (std::abs(angle) >= M_PI / 2)
            continue;
        // The sine places the row and the cosine flattens and fades it. At height 140 the row next
        // to the centre has an angle of 50 / 87.5 = 0.57, so it sits about 47 pixels away, at 84
        // percent height and 90 percent opacity.
        const double y = centre + radius * std::sin(angle);
        const double squeeze = std::cos(angle);
        painter.save();
        painter.translate(width() / 2.0, y);
        painter.scale(1.0, squeeze);
        QColor c = textColor;
        c.setAlphaF(static_cast<float>(c.alphaF() * (0.35 + 0.65 * squeeze)));
        painter.setPen(c);
        painter.setFont(font);
        const QRectF box(-width() / 2.0, -itemHeight / 2.0, width(), itemHeight);
        painter.drawText(box, Qt::AlignCenter, QString::number(valueAtRow(row)));
        painter.restore();
    }
    // The selection overlay: a line above and below the centre row.
    painter.setPen(QPen(theme::color(selectionLine), selectionLineWidth));
    const double top = centre - itemHeight / 2.0;
    const double bottom = centre + itemHeight / 2.0;
    painter.drawLine(QPointF(0, top), QPointF(width(), top));
    painter.drawLine(QPointF(0, bottom), QPointF(width(), bottom));
}

void WheelNumberPicker::mousePressEvent(QMouseEvent* event) {
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    // A press catches a turning drum where it is, possibly between two rows; the release brings it
    // back onto a row.
    animation_->stop();
    dragging_ = true;
    dragMoved_ = false;
    pressY_ = event->position().y();
    pressPosition_ = position_;
}

void WheelNumberPicker::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_)
        return;
    const double dy = event->position().y() - pressY_;
    // Once past the slop the press stays a drag until release, even if the pointer returns to
    // where it began.
    if (std::abs(dy) >= tapSlop)
        dragMoved_ = true;
    // Measured from the press rather than the last event, so no error builds up. Pressed at row 5
    // and pulled down 75 pixels, the drum is at 5 - 75 / 50 = 3.5.
    if (dragMoved_)
        setPosition(pressPosition_ - dy / itemHeight);
}

void WheelNumberPicker::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton)
        return;
    // Cleared before step() is called: while it is set, isMoving() is true and step() would count
    // from the last animation's end value instead of the centre row.
    dragging_ = false;
    if (dragMoved_) {
        moveToRow(std::round(position_));
        return;
    }
    const double y = event->position().y();
    // At height 140 the centre row spans 45 to 95. A tap above it steps back, one below steps
    // forward, and one inside only settles the drum on its nearest row.
    const double centreTop = height() / 2.0 - itemHeight / 2.0;
    if (y < centreTop)
        step(-1);
    else if (y > centreTop + itemHeight)
        step(+1);
    else
        moveToRow(std::round(position_));
}

void WheelNumberPicker::wheelEvent(QWheelEvent* event) {
    if (!isEnabled())
        return;
    // Only the sign counts, so each event moves one row however large its delta. A purely
    // horizontal turn moves nothing but is still accepted.
    const int dy = event->angleDelta().y();
    if (dy != 0)
        step(dy > 0 ? -1 : +1);
    event->accept();
}

void WheelNumberPicker::keyPressEvent(QKeyEvent* event) {
    // Keypad arrows carry KeypadModifier, so that one is let through; other combinations go to the
    // base class, which passes them on to the parent.
    if (!isEnabled() || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
        step(-1);
        break;
    case Qt::Key_Down:
        step(+1);
        break;
    case Qt::Key_PageUp:
        // A wrapping drum takes the value five rows away through the fold, while one with ends
        // stops at its limit: from 3 in 1 to 12 it goes to 1.
        animateTo(wrap_ ? valueAtRow(centreRow_ - 5) : std::max(minimum_, value() - 5));
        break;
    case Qt::Key_PageDown:
        animateTo(wrap_ ? valueAtRow(centreRow_ + 5) : std::min(maximum_, value() + 5));
        break;
    case Qt::Key_Home:
        animateTo(minimum_);
        break;
    case Qt::Key_End:
        animateTo(maximum_);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void WheelNumberPicker::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        // Ends a running move or drag, so a disabled drum doesn't rest between two rows or keep
        // turning.
        if (!isEnabled())
            stop();
        updateCursor();
        update();
    }
    QWidget::changeEvent(event);
}

void WheelNumberPicker::updateCursor() {
    setCursor(isEnabled() ? Qt::SizeVerCursor : Qt::ForbiddenCursor);
}

namespace {
class WheelFade : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // At the row height of 140 each band is 21 pixels high.
        const double edge = height() * 0.15;
        const QColor white = theme::color(theme::colors::white);
        QColor clear = white;
        clear.setAlpha(0);
        QLinearGradient top(0, 0, 0, edge);
        top.setColorAt(0, white);
        top.setColorAt(1, clear);
        painter.fillRect(QRectF(0, 0, width(), edge), top);
        QLinearGradient bottom(0, height() - edge, 0, height());
        bottom.setColorAt(0, clear);
        bottom.setColorAt(1, white);
        painter.fillRect(QRectF(0, height() - edge, width(), edge), bottom);
    }
};
} // namespace

WheelRow::WheelRow(QWidget* parent) : QWidget(parent) {
    // The fade first (null while it is being added): the wheels added later are raised under it.
    fade_ = new WheelFade(this);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    setFixedHeight(rowHeight);
    // The fade covers the wheels, so without this it would receive their presses and drags.
    fade_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WheelRow::childEvent(QChildEvent* event) {
    QWidget::childEvent(event);
    // Qt stacks a new child on top of its siblings, which would put it over the fade.
    if (fade_ && event->added() && event->child() != fade_)
        fade_->raise();
}

void WheelRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The fade isn't in the layout, so its size has to follow the row by hand.
    fade_->setGeometry(rect());
    fade_->raise();
}

} // namespace pelvora
