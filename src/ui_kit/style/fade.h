#pragma once

class QWidget;

namespace pelvora {

// Shows or hides `widget` with a 150 ms opacity fade (theme::motion::fade). A widget fading out keeps its
// place until the fade ends, then hides; a new call turns a running fade around from where it stands. The
// opacity effect stays on the widget and ends at 1 when shown, 0 when hidden. Without animations the change
// happens at once.
void fadeVisible(QWidget* widget, bool visible);

} // namespace pelvora
