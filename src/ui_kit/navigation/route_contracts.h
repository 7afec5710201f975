#pragma once

#include <QSize>

namespace pelvora {

// A widget inside a route that may refuse leaving it (a busy save button). The route asks every such widget
// it holds before a guarded pop (back button, back key, Escape on a page's dialog).
class LeaveGuard {
public:
    virtual ~LeaveGuard() = default;
    virtual bool allowsLeaving() const = 0;
};

// The content of an overlay dialog route that chooses its own size. `available` is the window less the
// route's margins; the route centres the returned size. Without it the route uses the content's size hint.
class OverlayContent {
public:
    virtual ~OverlayContent() = default;
    virtual QSize overlaySize(QSize available) const = 0;
    // Whether the dialog fills the window: no margins around it, square corners.
    virtual bool fillsWindow() const { return false; }
    // Whether the dialog's top edge stays where it stands when its height changes (it grows and shrinks at
    // the bottom, and moves up only as far as the window asks); centred again when the window changes size.
    virtual bool keepsTop() const { return false; }
};

} // namespace pelvora
