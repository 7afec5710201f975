/*
 * Decides which button Enter presses in a form or dialog, and orders and moves the Tab focus. An
 * application-wide event filter records where each key press was first sent; pressOnEnter later
 * asks it for that widget while handling the same event. watchKeyTargets has to run before the key
 * press, otherwise the current focus widget is used instead. The Tab helpers work on Qt's focus
 * chain and share no state with the Enter part.
 */
#include "ui_kit/forms/enter_key.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QRadioButton>
#include <QWidget>

namespace pelvora {

namespace {

// Shift and the keypad flag are masked out, so Shift+Enter counts as Enter while Ctrl+Enter
// doesn't.
bool isEnter(const QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

// QObject::receivers is protected; a member pointer named through a subclass may call it on any object.
struct SignalReceivers : QObject {
    static int of(const QObject* object, const char* signal) {
        return (object->*(&SignalReceivers::receivers))(signal);
    }
};

// A line edit whose screen acts on its returnPressed (a search, the next field) has taken Enter itself.
bool enterTakenByField(const QWidget* focused) {
    const auto* edit = qobject_cast<const QLineEdit*>(focused);
    return edit && SignalReceivers::of(edit, SIGNAL(returnPressed())) > 0;
}

// Accepts a null button and answers false. The scope is compared separately because isAncestorOf
// doesn't count a widget as its own ancestor.
bool pressable(const QAbstractButton* button, const QWidget* scope) {
    return button && button->isEnabled() && button->isVisibleTo(scope->window()) &&
           (button == scope || scope->isAncestorOf(button));
}

// Sees a key press at each widget it climbs through; the first of them is where it was sent.
class KeyTargets : public QObject {
public:
    using QObject::QObject;

    // The event is only compared by address, not read. A target destroyed meanwhile comes back as
    // null through its QPointer.
    QWidget* targetOf(const QEvent* event) const { return event == event_ ? target_.data() : nullptr; }

protected:
    // Qt offers an ignored key press to the parent with the same event object, and this filter
    // sees each stop. For a line edit in a form in a dialog, target_ stays the line edit while
    // step_ climbs. It returns false throughout, so it holds back no key.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        // The address alone isn't enough, since a later event may reuse it; the widget must also
        // be the parent of the previous stop.
        const bool climbing = event == event_ && step_ && widget == step_->parentWidget();
        if (!climbing)
            target_ = widget;
        event_ = event;
        step_ = widget;
        return false;
    }

private:
    const QEvent* event_ = nullptr;
    QPointer<QWidget> target_;
    QPointer<QWidget> step_;
};

QPointer<KeyTargets>& keyTargets() {
    // The application owns the filter. When it is deleted the pointer turns null, so
    // watchKeyTargets can install a new one.
    static QPointer<KeyTargets> targets;
    return targets;
}

QWidget* keyTarget(const QKeyEvent* event) {
    const QPointer<KeyTargets>& targets = keyTargets();
    QWidget* target = targets ? targets->targetOf(event) : nullptr;
    return target ? target : QApplication::focusWidget();
}

} // namespace

void watchKeyTargets() {
    QPointer<KeyTargets>& targets = keyTargets();
    if (targets || !qApp)
        return;
    targets = new KeyTargets(qApp);
    qApp->installEventFilter(targets);
}

bool pressOnEnter(QKeyEvent* event, QWidget* scope, QAbstractButton* primary) {
    if (!isEnter(event))
        return false;
    QWidget* target = keyTarget(event);
    // Left unused, so that Enter doesn't trigger the field's own action and the primary button
    // together.
    if (enterTakenByField(target))
        return false;
    // Held down, Enter would press again and again.
    if (event->isAutoRepeat()) {
        event->accept();
        return true;
    }
    auto* button = qobject_cast<QAbstractButton*>(target);
    // Enter on a check box or radio button goes to the primary button rather than toggling it.
    if (button && (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)))
        button = nullptr;
    QAbstractButton* pressed = pressable(button, scope) ? button : primary;
    // Checked again because the fallback may itself be null, disabled, hidden or outside the
    // scope.
    if (!pressable(pressed, scope))
        return false;
    event->accept();
    pressed->click();
    return true;
}

// Links each Tab-focusable widget to the one before it, across roots as well: with a and b under
// the first root and c under the second, the links are a to b, then b to c. Null roots are
// skipped.
void chainTabOrder(const QList<QWidget*>& widgets) {
    QWidget* previous = nullptr;
    for (QWidget* root : widgets) {
        if (!root)
            continue;
        QList<QWidget*> inOrder{root};
        inOrder += root->findChildren<QWidget*>();
        for (QWidget* widget : inOrder) {
            // A popup of a combo box is a window of its own.
            if (!(widget->focusPolicy() & Qt::TabFocus) || widget->window() != root->window())
                continue;
            if (previous)
                QWidget::setTabOrder(previous, widget);
            previous = widget;
        }
    }
}

QList<QWidget*> tabStopsIn(const QWidget* scope) {
    QList<QWidget*> stops;
    // The focus chain is a ring through the whole window, so the walk ends when it is back at the
    // scope.
    for (QWidget* w = scope->nextInFocusChain(); w && w != scope; w = w->nextInFocusChain())
        if (scope->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
            w->isEnabled() && w->isVisibleTo(scope))
            stops.append(w);
    return stops;
}

bool moveFocusWithin(const QWidget* scope, bool next) {
    const QList<QWidget*> stops = tabStopsIn(scope);
    if (stops.isEmpty())
        return false;
    const qsizetype count = stops.size();
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    // Adding count - 1 is a step back without a negative remainder. With four stops, back from 0
    // gives 3 and forward from 3 gives 0; a focus outside the list has index -1 and enters at an
    // end.
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    stops[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace pelvora
