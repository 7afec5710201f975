#include "ui_kit/navigation/route.h"

#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/navigation/route_contracts.h"
#include "ui_kit/style/theme.h"

#include <QApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>

namespace pelvora {

Route::Route(Navigator* navigator, QWidget* content, RouteOptions options)
    : QWidget(navigator), options_(std::move(options)), content_(content) {
    setObjectName(options_.kind == RouteKind::dialog ? QStringLiteral("dialogRoute")
                                                     : QStringLiteral("pageRoute"));
    // It holds the focus a click leaves on its empty parts (keys still reach the page); Tab passes it by.
    setFocusPolicy(Qt::ClickFocus);
    if (options_.kind == RouteKind::dialog) {
        options_.fade = true;
        setAccessibleName(kit_texts::close); // the barrier: a tap on it closes the dialog
    } else {
        setAutoFillBackground(true);
    }
    content->setParent(this);
    content->installEventFilter(this);
    content->show();
}

Route::~Route() {
    // A route deleted by its parent without leaving (the window closing) still completes its outcome.
    mounted_ = false;
    outcome_->completeEmpty();
}

Route* Route::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* route = qobject_cast<Route*>(const_cast<QWidget*>(w)))
            return route;
    return nullptr;
}

Navigator* Route::navigator() const {
    return qobject_cast<Navigator*>(parentWidget());
}

bool Route::mayLeave() const {
    if (leaveGuard_ && !leaveGuard_())
        return false;
    if (!content_)
        return true;
    if (auto* guard = dynamic_cast<const LeaveGuard*>(content_.data()); guard && !guard->allowsLeaving())
        return false;
    const auto children = content_->findChildren<QWidget*>();
    for (const QWidget* child : children)
        if (auto* guard = dynamic_cast<const LeaveGuard*>(child); guard && !guard->allowsLeaving())
            return false;
    return true;
}

QRect Route::contentRect() const {
    if (options_.kind == RouteKind::page || !content_)
        return rect();
    const auto* overlay = dynamic_cast<const OverlayContent*>(content_.data());
    if (overlay && overlay->fillsWindow())
        return rect();
    const QRect available = availableRect();
    QSize size = overlay ? overlay->overlaySize(available.size()) : content_->sizeHint();
    size = size.boundedTo(available.size()).expandedTo(QSize(0, 0));
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(available.center());
    if (overlay && overlay->keepsTop() && keptTop_ && keptFor_ == available.size())
        placed.moveTop(
            std::min(*keptTop_, std::max(available.top(), available.bottom() + 1 - size.height())));
    return placed;
}

QRect Route::availableRect() const {
    const int margin = theme::metrics::dialogWindowMargin;
    return rect().adjusted(margin, margin, -margin, -margin);
}

void Route::layoutContent() {
    if (!content_)
        return;
    const QRect placed = contentRect();
    // A dialog that keeps its top takes it from its first placement on screen, and again after the window
    // changed size.
    const auto* overlay = dynamic_cast<const OverlayContent*>(content_.data());
    const QSize available = availableRect().size();
    if (options_.kind == RouteKind::dialog && overlay && overlay->keepsTop() && isVisible() &&
        (!keptTop_ || keptFor_ != available)) {
        keptTop_ = placed.top();
        keptFor_ = available;
    }
    content_->setGeometry(placed);
}

void Route::paintEvent(QPaintEvent*) {
    if (options_.kind != RouteKind::dialog)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), theme::color(theme::colors::barrier));
}

void Route::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutContent();
}

void Route::mousePressEvent(QMouseEvent* event) {
    // Presses that reach the route itself fell on the barrier or on a part of the dialog that ignores them.
    event->accept();
    if (options_.kind != RouteKind::dialog || !options_.dismissible || !mounted_)
        return;
    if (content_ && content_->geometry().contains(event->position().toPoint()))
        return;
    if (Navigator* nav = navigator())
        nav->close(this);
}

bool Route::eventFilter(QObject* watched, QEvent* event) {
    // The dialog's size follows its content.
    if (watched == content_ && (event->type() == QEvent::LayoutRequest))
        QTimer::singleShot(0, this, &Route::layoutContent);
    return QWidget::eventFilter(watched, event);
}

bool Route::focusNextPrevChild(bool next) {
    QWidget* from = QApplication::focusWidget();
    if (!from || !isAncestorOf(from))
        from = this;
    QWidget* candidate = from;
    // The focus chain runs through the whole window; take the next widget of this route that takes Tab focus.
    for (int guard = 0; guard < 10000; ++guard) {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (!candidate || candidate == from)
            break;
        // A widget that hands its focus to a proxy (a scroll area's viewport) is no stop of its own: its
        // proxy would take the focus back where it was.
        if (candidate != this && isAncestorOf(candidate) && (candidate->focusPolicy() & Qt::TabFocus) &&
            !candidate->focusProxy() && candidate->isEnabled() && candidate->isVisibleTo(this)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}

void Route::startOpening() {
    layoutContent();
    const int duration = options_.fade ? theme::motion::scaled(theme::motion::routeFade) : 0;
    if (duration <= 0) {
        QTimer::singleShot(0, this, &Route::finishOpening);
        return;
    }
    fadeEffect_ = new QGraphicsOpacityEffect(this);
    fadeEffect_->setOpacity(0);
    setGraphicsEffect(fadeEffect_);
    fade_ = new QVariantAnimation(this);
    fade_->setDuration(duration);
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);
    QEasingCurve easeOut(QEasingCurve::BezierSpline);
    easeOut.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    fade_->setEasingCurve(easeOut);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (fadeEffect_)
            fadeEffect_->setOpacity(value.toDouble());
    });
    connect(fade_, &QVariantAnimation::finished, this, &Route::finishOpening);
    fade_->start();
}

void Route::finishOpening() {
    if (fadeEffect_) {
        setGraphicsEffect(nullptr); // deletes the effect
        fadeEffect_ = nullptr;
    }
    if (mounted_ && options_.onOpened) {
        auto onOpened = std::move(options_.onOpened);
        onOpened();
    }
}

void Route::leave(std::optional<std::any> result) {
    if (!mounted_)
        return;
    mounted_ = false;
    if (fade_)
        fade_->stop();
    hide();
    emit left();
    outcome_->complete(std::move(result));
    deleteLater();
}

bool isMounted(const QWidget* widget) {
    if (!widget)
        return false;
    const Route* route = Route::of(widget);
    return !route || route->isMounted();
}

} // namespace pelvora
