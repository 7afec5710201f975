/*
 * Opens controls and clicks buttons from the keyboard through two event filters. One watches a
 * single target and runs its callback on the press keys; the other sits on the application and
 * turns Enter into a click of the focused push or tool button. Qt asks application filters before
 * an object's own, so on such a button Enter goes to the second filter even where a watch is
 * attached, while Space, F4 and Alt+Down still reach the watch.
 */
#include "ui_kit/forms/press_keys.h"
#include "ui_kit/accessibility/accessible_texts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

namespace pelvora {

namespace {

// A child of its target, so it goes when the target does; whatever the callback captures must stay
// valid that long.
class PressKeyWatch : public QObject {
public:
    PressKeyWatch(QWidget* target, std::function<void()> open)
        : QObject(target), target_(target), open_(std::move(open)) {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != target_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!isPressKey(key) || !target_->isEnabled())
            return false;
        event->accept();
        // A held key opens once. Its repeats are still swallowed, or they would reach the target
        // and perhaps its parents.
        if (!key->isAutoRepeat())
            open_();
        return true;
    }

private:
    QWidget* target_;
    std::function<void()> open_;
};

// Enter on the focused push or tool button clicks it.
class EnterOnButtons : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // Check boxes and radio buttons are QAbstractButtons too, but Enter passes them by, as it
        // does a disabled button.
        if (!button || (!qobject_cast<QPushButton*>(button) && !qobject_cast<QToolButton*>(button)) ||
            button != QApplication::focusWidget() || !button->isEnabled())
            return false;
        if (!key->isAutoRepeat())
            button->animateClick();
        return true;
    }
};

} // namespace

// Needs an existing QApplication, which owns the filter; later calls do nothing.
void installEnterPressesButtons() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    qApp->installEventFilter(new EnterOnButtons(qApp));
}

bool isPressKey(const QKeyEvent* event) {
    // Enter on the number pad carries KeypadModifier, so it is masked out before comparing.
    // Shift+Space and a plain Down don't match.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F4:
        return modifiers == Qt::NoModifier;
    case Qt::Key_Down:
        return modifiers == Qt::AltModifier;
    default:
        return false;
    }
}

// A role property must be set before this call to be kept. The filter installed last runs first,
// so a second call on the same target takes the press keys from the earlier callback.
void openOnPressKeys(QWidget* target, std::function<void()> open) {
    // A painted control that a press opens is a button to a screen reader; a read-only field that opens a
    // picker is a combo box (a choice from a list); an editable field keeps its role.
    if (!target->property("pelvoraAccessibleRole").isValid()) {
        if (const auto* line = qobject_cast<const QLineEdit*>(target)) {
            if (line->isReadOnly())
                setAccessibleRole(target, QAccessible::ComboBox);
        } else if (!qobject_cast<const QAbstractButton*>(target)) {
            setAccessibleRole(target, QAccessible::Button);
        }
    }
    new PressKeyWatch(target, std::move(open)); // owned by the target
}

} // namespace pelvora
