#pragma once

#include <QList>

class QAbstractButton;
class QKeyEvent;
class QWidget;

namespace pelvora {

// Enter (Return or the keypad's Enter, no Ctrl, Alt or Meta) that reached a form or a dialog because the
// widget it was sent to left it: a multi-line field takes it as a line break and never gets here. A push
// button that got the key is pressed itself; otherwise `primary`, when shown and enabled under `scope`.
// Answers whether the key was used (then it is accepted).
bool pressOnEnter(QKeyEvent* event, QWidget* scope, QAbstractButton* primary);

// Notes which widget each key press is sent to, before it travels up to a form or a dialog: the focused
// widget as a rule, but not when the focus moved meanwhile (a button disabled while it works hands it on).
// Called by each scope that uses pressOnEnter; the first call installs the watch for the application.
void watchKeyTargets();

// The Tab order of `widgets`' focusable widgets (each with its descendants, in their order), one after the
// other: the reading order when `widgets` are given in it.
void chainTabOrder(const QList<QWidget*>& widgets);

// The Tab stops under `scope` in the focus chain's order: shown, enabled, taking Tab focus, no focus proxy.
QList<QWidget*> tabStopsIn(const QWidget* scope);

// Moves the focus to the next (or previous) Tab stop under `scope`, round from the last to the first; the
// first (or last) when the focus is elsewhere. False when `scope` has none.
bool moveFocusWithin(const QWidget* scope, bool next);

} // namespace pelvora
