#pragma once

#include "ui_kit/navigation/route_outcome.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace pelvora {

class Navigator;

enum class RouteKind {
    page,   // fills the navigator; covers the pages below it
    dialog, // an overlay: the 54 % barrier over the routes below and the dialog centred on it
};

struct RouteOptions {
    RouteKind kind = RouteKind::page;
    bool fade = false;       // fade in (150 ms, ease-out); dialogs always fade in
    bool dismissible = true; // dialogs: a tap on the barrier and Escape close the route without a result
    std::function<void()> onOpened; // called once the opening transition has completed

    // A dialog route (fading in; dismissible unless told).
    static RouteOptions overlay(bool dismissible = true, std::function<void()> onOpened = {}) {
        return {RouteKind::dialog, true, dismissible, std::move(onOpened)};
    }
};

// One entry of the navigator's stack: the frame widget that holds its content. It is "mounted" from its push
// until it leaves the stack; the flag is cleared at once when it leaves (the widget itself is deleted later,
// from the event loop), so work that ends after its route left can ask isMounted() and do nothing.
class Route : public QWidget {
    Q_OBJECT
public:
    Route(Navigator* navigator, QWidget* content, RouteOptions options);
    ~Route() override;

    // The route that holds the widget (the nearest one up its parents), or null outside any route.
    static Route* of(const QWidget* widget);

    bool isMounted() const { return mounted_; }
    RouteKind kind() const { return options_.kind; }
    bool isDismissible() const { return options_.dismissible; }
    QWidget* content() const { return content_; }
    Navigator* navigator() const;
    const std::shared_ptr<RouteOutcome>& outcome() const { return outcome_; }

    // A page's own check before a guarded pop; every LeaveGuard widget inside is asked as well.
    void setLeaveGuard(std::function<bool()> guard) { leaveGuard_ = std::move(guard); }
    bool mayLeave() const;
    // A page that Escape does not leave while the check answers true (a form holding typed changes); its
    // back arrow still does, through the leave guard.
    void setEscapeHold(std::function<bool()> holds) { escapeHold_ = std::move(holds); }
    bool holdsOnEscape() const { return escapeHold_ && escapeHold_(); }

    // The rectangle the content takes inside the route.
    QRect contentRect() const;

signals:
    // Sent once, when the route has left the stack (isMounted() is already false).
    void left();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Shift+Tab cycle inside the route: the routes under it are out of reach.
    bool focusNextPrevChild(bool next) override;

private:
    friend class Navigator;
    void startOpening();
    void finishOpening();
    void leave(std::optional<std::any> result);
    void layoutContent();
    QRect availableRect() const;

    RouteOptions options_;
    QPointer<QWidget> content_;
    QPointer<QWidget> keptFocus_; // the focus when a route was pushed over this one
    std::shared_ptr<RouteOutcome> outcome_ = std::make_shared<RouteOutcome>();
    std::function<bool()> leaveGuard_;
    std::function<bool()> escapeHold_;
    bool mounted_ = true;
    QGraphicsOpacityEffect* fadeEffect_ = nullptr;
    QVariantAnimation* fade_ = nullptr;
    // The top a dialog that keeps its top was first shown at, and the room it was placed in then.
    std::optional<int> keptTop_;
    QSize keptFor_;
};

// Whether asynchronous work may still change the widget: it exists and its route (if any) is on the stack.
bool isMounted(const QWidget* widget);

} // namespace pelvora
