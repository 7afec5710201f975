/*
 * Paints up to two decoded pictures clipped to a centred circle, the second over the first. The
 * constructor decodes the bytes once and starts the fades; each fade writes its layer's opacity
 * and asks for a repaint, and paintEvent() reads both opacities. Painting and placeholder geometry
 * both use square(), so they stay aligned at each size.
 */
#include "ui_kit/elements/avatar.h"

#include "core/base/image_compress.h"
#include "ui_kit/style/theme.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

namespace pelvora {

namespace {
constexpr QRgb placeholderFill = 0xFFF0F0F0;

// Missing, empty and undecodable bytes all end as a null image, which the fades and the painting
// skip.
QImage decoded(const std::optional<QByteArray>& bytes) {
    if (!bytes || bytes->isEmpty())
        return {};
    return QImage::fromData(*bytes);
}
} // namespace

void paintPlaceholderCircle(QPainter& painter, const QRectF& box) {
    painter.setPen(QPen(theme::color(theme::colors::divider), 1));
    painter.setBrush(theme::color(placeholderFill));
    // The half-pixel inset keeps the 1 wide pen, which is centred on its path, inside the box.
    painter.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
}

Avatar* Avatar::shownAtOnce(const std::optional<QByteArray>& bytes, QWidget* placeholder, QWidget* parent) {
    return new Avatar(bytes, std::nullopt, placeholder, true, parent);
}

Avatar::Avatar(const std::optional<QByteArray>& first, const std::optional<QByteArray>& second,
               QWidget* placeholder, bool showAtOnce, QWidget* parent)
    : QWidget(parent), first_(decoded(first)), second_(decoded(second)), placeholder_(placeholder) {
    if (placeholder_) {
        placeholder_->setParent(this);
        placeholder_->setAttribute(Qt::WA_TransparentForMouseEvents);
        placeholder_->lower();
    }
    // showAtOnce affects only the first picture; a second one fades in either way.
    if (!showAtOnce && !first_.isNull())
        fade(firstOpacity_, fadeInMs);
    if (!second_.isNull())
        fade(secondOpacity_, fadeInMs);
}

// The animation keeps a reference to the opacity, so it must be a member of this widget, which
// also owns the animation. With a zero duration nothing starts and the opacity keeps its initial
// 1, so the picture appears in full.
QVariantAnimation* Avatar::fade(double& opacity, int ms) {
    const int duration = theme::motion::scaled(ms);
    if (duration <= 0)
        return nullptr;
    opacity = 0;
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(duration);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // The curve starts slowly: halfway through, the opacity is 0.5 cubed, or 0.125.
    animation->setEasingCurve(QEasingCurve::InCubic);
    connect(animation, &QVariantAnimation::valueChanged, this, [this, &opacity](const QVariant& v) {
        opacity = v.toDouble();
        update();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

QRect Avatar::square() const {
    const int side = std::min(width(), height());
    // A 100×60 widget gives a square of side 60 at (20, 0).
    return QRect((width() - side) / 2, (height() - side) / 2, side, side);
}

void Avatar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (placeholder_)
        placeholder_->setGeometry(square());
}

void Avatar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect box = square();
    if (!placeholder_)
        paintPlaceholderCircle(painter, box);
    QPainterPath circle;
    circle.addEllipse(QRectF(box));
    // Set after the default circle is painted, so the clip applies to the pictures alone.
    painter.setClipPath(circle);
    auto drawCovering = [&](const QImage& image, double opacity) {
        if (image.isNull() || opacity <= 0)
            return;
        painter.setOpacity(opacity);
        painter.drawImage(QRectF(box).translated(1, 1), image, coveringSource(image.size(), box.size()));
    };
    drawCovering(first_, firstOpacity_);
    drawCovering(second_, secondOpacity_);
}

} // namespace pelvora
