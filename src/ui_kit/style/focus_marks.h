#pragma once

class QPainter;
class QRect;
class QWidget;

namespace pelvora {

// The focus mark of every control, as desktops show it: while the keyboard drives (from a key press to the
// next mouse press) a ring of theme::colors::focusRing is drawn around the focused widget, above the window's
// other widgets and cut where the widget is scrolled out. A widget that marks a part of itself (a list its
// current row) carries the property "ownFocusMark" and gets no ring. startAppStyle installs it.
void installFocusMarks();

// Whether the marks are shown now (installed and the keyboard drives).
bool focusMarksShown();

// The ring inside `rect` (two pixels of focusRing, one of focusRingInner inside them).
void paintFocusMark(QPainter& painter, const QRect& rect);

// The ring's widget while one is shown (tests and pictures), else null.
QWidget* focusMarkWidget();

} // namespace pelvora
