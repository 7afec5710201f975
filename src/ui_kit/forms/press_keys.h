#pragma once

#include <functional>

class QKeyEvent;
class QWidget;

namespace pelvora {

// The keys that press a focused control, as Qt's buttons take them: Space, Return and the keypad's Enter,
// with no Ctrl, Alt or Meta; for a field that opens a picker also F4 and Alt+Down, as a combo box does.
bool isPressKey(const QKeyEvent* event);

// A control drawn by its own code (a field that opens a picker, a tile, a chip) that opens what a click
// opens from the keyboard too: a press key on `target` while it has the focus runs `open` and is used (Space
// does not reach a read-only editor, Enter does not reach the form). `open` does not run while `target` is
// disabled. The watch is a child of `target`.
void openOnPressKeys(QWidget* target, std::function<void()> open);

// Return and the keypad's Enter press the focused push or tool button, as Space does (Qt leaves Enter to a
// dialog's default button only). Once per application; startAppStyle installs it.
void installEnterPressesButtons();

} // namespace pelvora
