#include "ui_kit/navigation/navigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>

namespace pelvora {

namespace {

// The back input of a desktop: Escape, Alt+Left and the Back key.
bool isBackKey(const QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) ||
           (event->key() == Qt::Key_Left && modifiers == Qt::AltModifier) || event->key() == Qt::Key_Back;
}

} // namespace

Navigator::Navigator(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("navigator"));
    // The mouse's back button, wherever it is pressed in the window, and the back keys that reach the window
    // with no widget of a route focused.
    qApp->installEventFilter(this);
}

Navigator::~Navigator() {
    // Every route leaves: their awaiting coroutines resume empty and find their widgets gone.
    for (Route* route : std::exchange(routes_, {}))
        route->leave(std::nullopt);
}

Navigator* Navigator::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* navigator = qobject_cast<Navigator*>(const_cast<QWidget*>(w)))
            return navigator;
    return nullptr;
}

Route* Navigator::pushRoute(QWidget* content, RouteOptions options) {
    // The control that opened it (a field, a button) gets the focus back once the new route leaves.
    if (Route* under = top(); under && under->isAncestorOf(QApplication::focusWidget()))
        under->keptFocus_ = QApplication::focusWidget();
    auto* route = new Route(this, content, std::move(options));
    route->setGeometry(rect());
    routes_.append(route);
    route->show();
    route->raise();
    updateVisibility();
    route->startOpening();
    emit routesChanged();
    return route;
}

void Navigator::close(Route* route, std::optional<std::any> result) {
    if (!route || !routes_.removeOne(route))
        return;
    route->leave(std::move(result));
    updateVisibility();
    emit routesChanged();
}

void Navigator::pop(std::optional<std::any> result) {
    close(top(), std::move(result));
}

void Navigator::systemBack(bool escape) {
    Route* route = top();
    if (!route)
        return;
    if (route->kind() == RouteKind::dialog) {
        if (route->isDismissible())
            close(route);
        return;
    }
    if (escape && route->holdsOnEscape())
        return;
    // The first page is never left; its own back rule still runs (a tab goes back to the first one).
    if (routes_.size() == 1) {
        route->mayLeave();
        return;
    }
    maybePop();
}

bool Navigator::maybePop() {
    Route* route = top();
    if (!route || !route->mayLeave())
        return false;
    close(route);
    return true;
}

void Navigator::popToFirst() {
    while (routes_.size() > 1) {
        Route* route = routes_.takeLast();
        route->leave(std::nullopt);
    }
    updateVisibility();
    emit routesChanged();
}

Route* Navigator::replaceAll(QWidget* page, RouteOptions options) {
    // The new page is pushed first, so the window never shows an empty stack.
    QList<Route*> old = std::exchange(routes_, {});
    Route* route = pushRoute(page, std::move(options));
    for (Route* leaving : old)
        leaving->leave(std::nullopt);
    updateVisibility();
    emit routesChanged();
    return route;
}

void Navigator::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (Route* route : routes_)
        route->setGeometry(rect());
}

void Navigator::keyPressEvent(QKeyEvent* event) {
    // A back key reaches here when no widget of the route took it.
    if (isBackKey(event)) {
        event->accept();
        systemBack(event->key() == Qt::Key_Escape);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool Navigator::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window() || !isVisible())
        return false;
    if (type == QEvent::KeyPress) {
        // Only what reached the window itself: a focused widget of a route passes its keys through here.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (widget != window() || !isBackKey(key))
            return false;
        systemBack(key->key() == Qt::Key_Escape);
        return true;
    }
    if (static_cast<QMouseEvent*>(event)->button() != Qt::BackButton)
        return false;
    // The press goes back; its release goes with it.
    if (type == QEvent::MouseButtonPress)
        systemBack();
    return true;
}

void Navigator::updateVisibility() {
    // A page hides the pages under it (they stay built); dialogs leave what is under them visible.
    bool covered = false;
    for (auto it = routes_.rbegin(); it != routes_.rend(); ++it) {
        (*it)->setVisible(!covered);
        if ((*it)->kind() == RouteKind::page)
            covered = true;
    }
    if (Route* route = top()) {
        route->raise();
        if (!route->isAncestorOf(QApplication::focusWidget())) {
            QWidget* kept = route->keptFocus_;
            if (kept && route->isAncestorOf(kept) && kept->isVisibleTo(route) && kept->isEnabled())
                kept->setFocus(Qt::OtherFocusReason);
            else
                route->setFocus();
        }
    }
}

void closeCurrentRoute(const QWidget* widget) {
    Route* route = Route::of(widget);
    if (route && route->isMounted())
        route->navigator()->close(route);
}

void closeCurrentRouteWith(const QWidget* widget, std::any result) {
    Route* route = Route::of(widget);
    if (route && route->isMounted())
        route->navigator()->close(route, std::move(result));
}

bool maybeCloseCurrentRoute(const QWidget* widget) {
    Route* route = Route::of(widget);
    if (!route || !route->isMounted() || route->navigator()->top() != route)
        return false;
    return route->navigator()->maybePop();
}

} // namespace pelvora
