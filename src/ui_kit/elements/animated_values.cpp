/*
 * Draws values that move: numbers counting to a target, a bar that grows or shrinks, and pulsing
 * loading dots. Each widget has a QVariantAnimation that writes the current value into a member
 * and calls update(), and paintEvent draws from that member alone. The counting widgets share one
 * base for timing and painting, and subclasses supply the text and, for money, the colour.
 * Durations of the counts and the bar pass through theme::motion::scaled, and a result of zero or
 * less makes them jump straight to the end.
 */
#include "ui_kit/elements/animated_values.h"

#include "core/l10n/money.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace pelvora {

namespace animated {
QString moneyText(double value, Currency currency, bool counting) {
    auto rials = static_cast<qint64>(std::llround(value));
    // The remainder keeps the sign of the amount, so 1239 becomes 1230 and -1239 becomes -1230.
    // Once counting ends this is skipped and the exact rials are formatted.
    if (counting && currency == Currency::toman)
        rials -= rials % 10; // toward zero, whole tomans
    return formatMoney(currency, rials);
}

QString countText(double value, bool grouped) {
    const auto whole = static_cast<qint64>(std::llround(value));
    return grouped ? formatFaInteger(whole) : QString::number(whole);
}

// Shifts a sine wave from -1..1 to 0..1. Each dot runs 0.2 of a cycle behind the one before: dot 0
// is full at t = 0.25, dot 1 at 0.45. The wave has period 1, so the loop from t = 1 back to 0
// shows no jump.
double dotScale(double t, int index) {
    return (std::sin(2 * std::numbers::pi * (t - 0.2 * index)) + 1) / 2;
}

void paintLoadingDots(QPainter& painter, const QRectF& box, const QColor& color, double t, bool rightToLeft) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // In a 28 by 14 box a full dot is 7 across and the slots are about 9.33 wide, which puts the
    // centres near 4.67, 14 and 23.33 from the starting side.
    const double full = 0.5 * box.height();
    const double slot = box.width() / 3.0;
    for (int i = 0; i < 3; ++i) {
        const double cx = rightToLeft ? box.right() - slot * (i + 0.5) : box.left() + slot * (i + 0.5);
        const double d = full * dotScale(t, i);
        painter.drawEllipse(QPointF(cx, box.center().y()), d / 2, d / 2);
    }
    painter.restore();
}
} // namespace animated

CountingValue::CountingValue(qint64 target, const theme::TextStyle& style, QWidget* parent)
    : QWidget(parent), style_(style), target_(target), animation_(new QVariantAnimation(this)) {
    setFont(style_.font());
    animation_->setEasingCurve(QEasingCurve::Linear);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        value_ = v.toDouble();
        update();
    });
    // The animation is no longer running when this arrives, so isCounting() is false and the
    // repaint shows the final text, with the value set exactly to the target.
    connect(animation_, &QVariantAnimation::finished, this, [this] {
        value_ = static_cast<double>(target_);
        update();
    });
    target_ = target + 1; // differs, so the first count always runs
    // Safe to call before the subclass is built only because it schedules repaints: shownText() is
    // still pure virtual at this point, so nothing reached from here may call it.
    setTarget(target);
}

void CountingValue::setTarget(qint64 target) {
    // Setting the same target again must not restart a count that is already under way.
    if (target == target_)
        return;
    target_ = target;
    animation_->stop();
    const int duration = theme::motion::scaled(animated::countMs);
    if (duration <= 0) {
        value_ = static_cast<double>(target_);
        update();
        return;
    }
    animation_->setDuration(duration);
    // Starts from what is shown, not from the old target: a count from 0 to 1000 redirected at 400
    // carries on from 400.
    animation_->setStartValue(value_);
    animation_->setEndValue(static_cast<double>(target_));
    animation_->start();
}

bool CountingValue::isCounting() const {
    return animation_->state() == QAbstractAnimation::Running;
}

QSize CountingValue::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(shownText()) + 4, metrics.height()};
}

void CountingValue::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(textColor());
    // AlignAbsolute keeps left as left; without it Qt would mirror the alignment in a
    // right-to-left layout.
    painter.drawText(rect(), static_cast<int>(alignment_ | Qt::AlignAbsolute) | Qt::TextSingleLine,
                     shownText());
}

AnimatedMoneyText::AnimatedMoneyText(qint64 rials, const theme::TextStyle& style, Currency currency,
                                     QWidget* parent)
    : CountingValue(rials, style, parent), currency_(currency) {
    update();
}

QString AnimatedMoneyText::shownText() const {
    return animated::moneyText(shownValue(), currency_, isCounting());
}

QColor AnimatedMoneyText::textColor() const {
    // Rounds as the text does, so -0.4 counts as zero and is not painted red.
    return std::llround(shownValue()) < 0 ? QColor::fromRgba(animated::negative) : style_.qcolor();
}

AnimatedCountText::AnimatedCountText(qint64 count, bool grouped, Qt::Alignment alignment,
                                     const theme::TextStyle& style, QWidget* parent)
    : CountingValue(count, style, parent), grouped_(grouped) {
    // Set in the body because the member belongs to the base class. Vertical centring is added, so
    // callers need give only the horizontal part.
    alignment_ = alignment | Qt::AlignVCenter;
}

QString AnimatedCountText::shownText() const {
    return animated::countText(shownValue(), grouped_);
}

// Starts at its end state, full or empty, without animating; only a later setOn() moves it.
AnimatedBar::AnimatedBar(bool on, QColor color, int thickness, int durationMs, QWidget* parent)
    : QWidget(parent), on_(on), color_(std::move(color)), thickness_(thickness), durationMs_(durationMs),
      progress_(on ? 1 : 0), animation_(new QVariantAnimation(this)) {
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        progress_ = v.toDouble();
        update();
    });
}

void AnimatedBar::setOn(bool on) {
    if (on == on_)
        return;
    on_ = on;
    animation_->stop();
    const double target = on ? 1 : 0;
    const int duration = theme::motion::scaled(durationMs_);
    if (duration <= 0) {
        progress_ = target;
        update();
        return;
    }
    animation_->setDuration(duration);
    // A change of direction midway continues from the current length, and still takes the whole
    // duration for the shorter way.
    animation_->setStartValue(progress_);
    animation_->setEndValue(target);
    animation_->start();
}

void AnimatedBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Centres the line: a 16 wide widget with thickness 10 starts it at 3.
    const double x = (width() - thickness_) / 2.0;
    painter.fillRect(QRectF(x, 0, thickness_, height() * progress_), color_);
}

LoadingDotsIndicator::LoadingDotsIndicator(QColor color, int size, int cycleMs, QWidget* parent)
    : QWidget(parent), color_(std::move(color)), size_(size), animation_(new QVariantAnimation(this)) {
    // Keeps the two-to-one box that paintLoadingDots lays its dots out for.
    setFixedSize(2 * size_, size_);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    // Keeps the endless loop on a positive duration even when cycleMs is zero or negative.
    animation_->setDuration(std::max(1, cycleMs));
    animation_->setLoopCount(-1);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        t_ = v.toDouble();
        update();
    });
}

void LoadingDotsIndicator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Probes whether motion is enabled at all. If not, the dots stand still at the last t_, which
    // is 0 at first.
    if (theme::motion::scaled(1000) > 0)
        animation_->start();
}

void LoadingDotsIndicator::hideEvent(QHideEvent* event) {
    // Stops the endless loop while hidden, so it causes no timer work; the next show starts the
    // cycle afresh.
    animation_->stop();
    QWidget::hideEvent(event);
}

void LoadingDotsIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    animated::paintLoadingDots(painter, QRectF(rect()), color_, t_, layoutDirection() == Qt::RightToLeft);
}

} // namespace pelvora
