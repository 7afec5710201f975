/*
 * Watches one view through an event filter and turns its pointer and touch events into a label
 * laid over the view's window. Entering the view or holding a touch leads to show(), which builds
 * the label on first use, places it and fades it in; leaving, releasing or pressing leads to
 * close(), directly or through hideTimer_. Open tooltips share one static list: show() hides the
 * other boxes but keeps their entries, which is how close() knows which box to bring back.
 */
#include "ui_kit/elements/app_tooltip.h"

#include "ui_kit/style/theme.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>

namespace pelvora {

namespace {
constexpr QRgb boxColor = 0xE6616161; // 0xFF616161 at 90 %
constexpr int longPressMs = 500;
constexpr int textPoint = 10;
QList<AppTooltip*>& opened() {
    static QList<AppTooltip*> list;
    return list;
}
} // namespace

AppTooltip::AppTooltip(const QString& message, QWidget* view, int verticalOffset)
    : QObject(view), message_(message), view_(view), offset_(verticalOffset) {
    hideTimer_.setSingleShot(true);
    hideTimer_.setInterval(hideAfterLeaveMs);
    connect(&hideTimer_, &QTimer::timeout, this, [this] { close(true); });
    pressTimer_.setSingleShot(true);
    pressTimer_.setInterval(longPressMs);
    connect(&pressTimer_, &QTimer::timeout, this, [this] {
        show();
        // The longer delay counts from the release: a touch held for 700 ms opens the box at 500
        // ms and closes it 2200 ms after it began.
        hideTimer_.setInterval(hideAfterPressMs);
    });
    if (view_)
        view_->installEventFilter(this);
}

AppTooltip::~AppTooltip() {
    // The list holds raw pointers, so the entry must go before the object does. The box is a child
    // of the window, not of the tooltip, hence the explicit delete; its QPointer is null if the
    // window went first.
    opened().removeAll(this);
    delete box_;
}

QList<AppTooltip*> AppTooltip::openTooltips() {
    return opened();
}

// A box that is fading out counts as closed although it is still visible, so a Leave or TouchEnd
// during the fade does not start the hide timer again.
bool AppTooltip::isShown() const {
    return box_ && box_->isVisible() && !fadeOut_;
}

QRect AppTooltip::boxGeometry() const {
    return box_ ? box_->geometry() : QRect();
}

void AppTooltip::show() {
    if (message_.isEmpty() || !view_ || !view_->window())
        return;
    hideTimer_.stop();
    if (fadeOut_) {
        fadeOut_->stop(); // deleted later; the box shows again in full
        fadeOut_ = nullptr;
        if (box_)
            box_->setGraphicsEffect(nullptr);
    }
    for (AppTooltip* other : opened())
        if (other != this && other->box_)
            other->box_->hide();
    if (!box_) {
        box_ = new QLabel(message_, view_->window());
        box_->setTextFormat(Qt::PlainText);
        // Pointer events over the box go to the widget beneath it, so the box does not take the
        // hover away from the view.
        box_->setAttribute(Qt::WA_TransparentForMouseEvents);
        box_->setContentsMargins(8, 4, 8, 4);
        QFont font(theme::fontFamily);
        font.setPointSize(textPoint);
        box_->setFont(font);
        const QColor c = QColor::fromRgba(boxColor);
        box_->setStyleSheet(QStringLiteral("background: rgba(%1,%2,%3,%4); color: white; border-radius: 4px;")
                                .arg(c.red())
                                .arg(c.green())
                                .arg(c.blue())
                                .arg(c.alpha()));
    }
    // Removing first moves a tooltip that is already listed to the end, so last() is the newest
    // and no entry appears twice.
    opened().removeAll(this);
    opened().append(this);
    place();
    box_->show();
    box_->raise();
    const int fade = theme::motion::scaled(fadeInMs);
    if (fade > 0) {
        auto* effect = new QGraphicsOpacityEffect(box_);
        box_->setGraphicsEffect(effect);
        auto* animation = new QPropertyAnimation(effect, "opacity", box_);
        animation->setDuration(fade);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

void AppTooltip::place() {
    QWidget* window = view_->window();
    box_->adjustSize();
    const QPoint topLeft = view_->mapTo(window, QPoint(0, 0));
    int x = topLeft.x() + (view_->width() - box_->width()) / 2;
    // The inner max keeps the upper bound at 0 or more, as std::clamp requires, when the box is
    // wider than the window.
    x = std::clamp(x, 0, std::max(0, window->width() - box_->width()));
    // The offset runs between the two centres. A view at y 100, 40 high, with offset 32 and a box
    // 24 high gives 100 + 20 + 32 - 12 = 140; in a window 150 high that ends at 164, so the box
    // goes to 100 + 20 - 32 - 12 = 76.
    int y = topLeft.y() + view_->height() / 2 + offset_ - box_->height() / 2;
    if (y + box_->height() > window->height())
        y = topLeft.y() + view_->height() / 2 - offset_ - box_->height() / 2; // no room below
    box_->move(x, std::max(0, y));
}

void AppTooltip::hide() {
    close(true);
}

void AppTooltip::close(bool restoreOther) {
    hideTimer_.stop();
    // Undoes the longer delay set by a long press, so the next hover closes quickly again.
    hideTimer_.setInterval(hideAfterLeaveMs);
    if (box_)
        fadeOutBox();
    const bool wasOpen = opened().removeAll(this) > 0;
    // Without wasOpen, a press on a view whose tooltip is not open would bring up another
    // tooltip's box.
    if (restoreOther && wasOpen && !opened().isEmpty()) {
        AppTooltip* last = opened().last();
        if (last->box_)
            last->box_->show();
    }
}

void AppTooltip::fadeOutBox() {
    const int fade = theme::motion::scaled(fadeOutMs);
    // A box already hidden by another tooltip, or a zero duration, needs no animation. A fade-out
    // already running is left to finish, so a second close() neither restarts it nor cuts it
    // short.
    if (fade <= 0 || !box_->isVisible() || fadeOut_) {
        if (!fadeOut_)
            box_->hide();
        return;
    }
    auto* effect = new QGraphicsOpacityEffect(box_);
    box_->setGraphicsEffect(effect); // replaces the fade-in's effect
    fadeOut_ = new QPropertyAnimation(effect, "opacity", box_);
    fadeOut_->setDuration(fade);
    fadeOut_->setStartValue(1.0);
    fadeOut_->setEndValue(0.0);
    fadeOut_->setEasingCurve(QEasingCurve::OutCubic);
    QPointer<QLabel> box = box_;
    connect(fadeOut_, &QAbstractAnimation::finished, box_, [box] {
        if (box) {
            box->hide();
            box->setGraphicsEffect(nullptr);
        }
    });
    fadeOut_->start(QAbstractAnimation::DeleteWhenStopped);
}

bool AppTooltip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_) {
        switch (event->type()) {
        case QEvent::Enter:
            hovered_ = true;
            show();
            break;
        case QEvent::Leave:
            hovered_ = false;
            if (isShown())
                hideTimer_.start();
            break;
        case QEvent::TouchBegin:
            pressTimer_.start();
            break;
        case QEvent::TouchEnd:
            pressTimer_.stop();
            if (isShown())
                hideTimer_.start();
            break;
        case QEvent::MouseButtonPress:
            close(true);
            break;
        case QEvent::Hide:
        case QEvent::Destroy:
            // The view itself is going away, so no earlier tooltip is brought back.
            close(false);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pelvora
