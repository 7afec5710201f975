/*
 * Fades a widget through an opacity effect that it leaves on the widget, so the effect's opacity
 * carries over from one call to the next. The animation is a child of that effect, found again by
 * its object name.
 */
#include "ui_kit/style/fade.h"

#include "ui_kit/style/theme.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QWidget>

namespace pelvora {

namespace {

const char* const kFadeName = "visibilityFade";

} // namespace

void fadeVisible(QWidget* widget, bool visible) {
    if (!widget)
        return;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        if (widget->graphicsEffect()) { // another effect is not replaced: no fade
            widget->setVisible(visible);
            return;
        }
        effect = new QGraphicsOpacityEffect(widget);
        effect->setOpacity(widget->isHidden() ? 0.0 : 1.0);
        widget->setGraphicsEffect(effect);
    }
    auto* running = effect->findChild<QPropertyAnimation*>(QLatin1String(kFadeName));
    if (running) {
        // Without the connection to hide, a stopped fade-out cannot hide a widget that is being
        // shown again.
        QObject::disconnect(running, nullptr, widget, nullptr);
        running->stop();
        delete running;
    }
    // If hidden by other means it may still hold opacity 1, yet it has to fade in from nothing.
    if (widget->isHidden())
        effect->setOpacity(0.0);
    const qreal target = visible ? 1.0 : 0.0;
    const int duration = theme::motion::scaled(theme::motion::fade);
    if (duration <= 0 || effect->opacity() == target || (!visible && widget->isHidden())) {
        effect->setOpacity(target);
        widget->setVisible(visible);
        return;
    }
    widget->show();
    auto* animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setObjectName(QLatin1String(kFadeName));
    // Turned around at 0.4, the widget goes from 0.4 to 1, over the full duration.
    animation->setStartValue(effect->opacity());
    animation->setEndValue(target);
    animation->setDuration(duration);
    if (!visible)
        QObject::connect(animation, &QPropertyAnimation::finished, widget, &QWidget::hide);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace pelvora
