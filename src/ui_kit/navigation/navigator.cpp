#include "ui_kit/navigation/navigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QResizeEvent>

namespace pelvora {

Navigator::Navigator(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("navigator"));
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
    // Escape reaches here when no widget of the route took it.
    Route* route = top();
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (route && route->kind() == RouteKind::dialog && route->isDismissible())
            close(route);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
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
        if (!route->isAncestorOf(QApplication::focusWidget()))
            route->setFocus();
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
