#pragma once

#include "support/harness/kit_window.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/navigation/route.h"

#include <QPointer>
#include <QWidget>

namespace pelvora::test {

// How a screen goes while one of its actions waits: its route closed alone (what it opened stays on the
// stack, to end later), or every route replaced by a new page (a sign-out, a 401).
enum class ScreenEnd { closed, replaced };

// Ends the screen as `how` says and runs the event loop until it is deleted; returns whether it was.
inline bool endScreen(KitWindow& kit, QWidget* screen, ScreenEnd how) {
    QPointer<QWidget> watched(screen);
    if (how == ScreenEnd::closed)
        kit.navigator->close(Route::of(screen));
    else
        kit.navigator->replaceAll(new QWidget);
    KitWindow::settle();
    return watched.isNull();
}

} // namespace pelvora::test
