#pragma once

#include "support/harness/kit_window.h"
#include "support/harness/pending.h"
#include "support/harness/spin_until.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/navigation/route.h"

#include <QPointer>
#include <QTest>
#include <QWidget>

#include <initializer_list>
#include <utility>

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

// The rows of a lifetime table: every action with both ends and its wait ending well or badly, in the columns
// `column` (the action), "end" and "succeeds".
template <typename Action>
void addLifetimeRows(const char* column, std::initializer_list<std::pair<Action, const char*>> actions) {
    QTest::addColumn<Action>(column);
    QTest::addColumn<ScreenEnd>("end");
    QTest::addColumn<bool>("succeeds");
    for (const auto& [action, name] : actions)
        for (ScreenEnd end : {ScreenEnd::closed, ScreenEnd::replaced})
            for (bool succeeds : {true, false})
                QTest::addRow("%s, %s, %s", name, end == ScreenEnd::closed ? "closed" : "replaced",
                              succeeds ? "done" : "failed")
                    << action << end << succeeds;
}

// Runs what an ended wait queued: resumptions from the event loop, deferred messages and deletions.
inline void settleAfterWait() {
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(1);
        KitWindow::settle();
    }
}

// Ends the screen as `how` says once `call` waits, then answers the wait (true, or `failure`) and runs what
// that queued; returns whether the screen was deleted before the answer.
template <typename Failure>
bool endScreenWhileWaiting(KitWindow& kit, QWidget* screen, ScreenEnd how, Pending<bool>& call, bool succeeds,
                           Failure failure) {
    if (!spinUntil([&call] { return call.isAwaited(); }))
        return false;
    const bool ended = endScreen(kit, screen, how);
    if (succeeds)
        call.resolve(true);
    else
        call.reject(std::move(failure));
    settleAfterWait();
    return ended;
}

// Ends the screen as `how` says while `hold` may hold one of its calls, lets the call go and closes what the
// screen opened; returns whether the screen was deleted.
inline bool endScreenThenRelease(KitWindow& kit, QPointer<QWidget> screen, ScreenEnd how,
                                 Pending<bool>& hold) {
    KitWindow::settle();
    if (screen)
        endScreen(kit, screen, how);
    const bool ended = spinUntil([&screen] { return screen.isNull(); });
    hold.resolve(true);
    settleAfterWait();
    kit.navigator->popToFirst();
    KitWindow::settle();
    return ended;
}

} // namespace pelvora::test
