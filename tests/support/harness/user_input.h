#pragma once

// Driving screens as a user does: key events into the focused widget, clicks on visible, enabled controls
// found by what they show, Qt's own file dialog typed into. No setText, no slot called directly.
//
//     QVERIFY(clickField(form, QStringLiteral("مبلغ وام")));
//     typeText(QStringLiteral("120000000"));
//     pressKey(Qt::Key_Tab);
//     QVERIFY(clickShown(form, QStringLiteral("ثبت")));
//     QVERIFY(saveThroughFileDialog(path));

#include "support/harness/spin_until.h"
#include "ui_kit/forms/form_field.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

namespace pelvora::test {

// Makes the window of `w` the active one (offscreen there is no window manager to do it), so that a click
// can move the focus and key events reach the focused widget.
inline void activateWindowOf(QWidget* w) {
    QWidget* window = w->window();
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
}

// Whether `w` and every widget above it are shown and enabled: what a user can reach.
inline bool reachable(const QWidget* w) {
    return w && w->isVisible() && w->isEnabled() && !w->visibleRegion().isEmpty();
}

// Clicks `w` at its centre (or at `at`) with the left button, as the mouse does.
inline void clickWidget(QWidget* w, QPoint at = {}) {
    activateWindowOf(w);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at.isNull() ? w->rect().center() : at);
}

// Whether a button shows `text`: its text, else its accessible name or tool tip (icon buttons).
inline bool buttonShows(const QAbstractButton* b, const QString& text) {
    return b->text() == text ||
           (b->text().isEmpty() && (b->accessibleName() == text || b->toolTip() == text));
}

// The first reachable button under `root` (its window, when root is null: every top-level window) that shows
// `text`; null when there is none.
inline QAbstractButton* shownButton(QWidget* root, const QString& text) {
    const QWidgetList roots = root ? QWidgetList{root} : QApplication::topLevelWidgets();
    for (QWidget* r : roots)
        for (QAbstractButton* b : r->findChildren<QAbstractButton*>())
            if (buttonShows(b, text) && reachable(b))
                return b;
    return nullptr;
}

// Waits for a reachable button showing `text` under `root` and clicks it; false when none comes.
inline bool clickShown(QWidget* root, const QString& text, int timeoutMs = 15000) {
    QPointer<QAbstractButton> button;
    if (!spinUntil([&] { return (button = shownButton(root, text)) != nullptr; }, timeoutMs))
        return false;
    clickWidget(button);
    return true;
}

// The reachable label under `root` that shows `text` (exactly); null when there is none.
inline QLabel* shownLabel(QWidget* root, const QString& text) {
    for (QLabel* l : root->findChildren<QLabel*>())
        if (l->text() == text && reachable(l))
            return l;
    return nullptr;
}

// Waits for a reachable label showing `text` and clicks it (rows, cards and text links that react to a
// press on their text).
inline bool clickLabel(QWidget* root, const QString& text, int timeoutMs = 15000) {
    QPointer<QLabel> label;
    if (!spinUntil([&] { return (label = shownLabel(root, text)) != nullptr; }, timeoutMs))
        return false;
    clickWidget(label);
    return true;
}

// The reachable form field under `root` labelled `label` (its label without " *"); null when there is none.
inline FormField* shownField(QWidget* root, const QString& label) {
    for (FormField* f : root->findChildren<FormField*>())
        if (f->labelText() == label && reachable(f))
            return f;
    return nullptr;
}

// The editor a user types into inside `field` (a line or text editor); null when it has none.
inline QWidget* textEditorOf(FormField* field) {
    QWidget* editor = field->editor();
    if (qobject_cast<QLineEdit*>(editor) || qobject_cast<QPlainTextEdit*>(editor) ||
        qobject_cast<QTextEdit*>(editor))
        return editor;
    if (auto* line = editor->findChild<QLineEdit*>())
        return line;
    if (auto* plain = editor->findChild<QPlainTextEdit*>())
        return plain;
    return editor->findChild<QTextEdit*>();
}

// Clicks into the editor of the field labelled `label` (the focus moves there, as a user's click moves it);
// false when there is no such field or its editor did not take the focus.
inline bool clickField(QWidget* root, const QString& label, int timeoutMs = 15000) {
    QPointer<FormField> field;
    if (!spinUntil([&] { return (field = shownField(root, label)) != nullptr; }, timeoutMs))
        return false;
    QWidget* editor = textEditorOf(field);
    if (!editor)
        editor = field->editor();
    clickWidget(editor);
    return spinUntil([&] { return editor && editor->hasFocus(); }, 2000);
}

// The widget that has the keyboard focus, or the active window when none has it.
inline QWidget* keyTarget() {
    if (QWidget* w = QApplication::focusWidget())
        return w;
    return QApplication::activeWindow();
}

// Types `text` into the focused widget, one key event a character, as a keyboard does: Latin letters and
// digits with their keys, every other character (Persian letters and digits, separators) with its text.
inline void typeText(const QString& text) {
    for (const QChar c : text) {
        QWidget* target = keyTarget();
        if (!target)
            return;
        const char16_t u = c.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == ' ')
            QTest::keyClick(target, char(u));
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Presses one key (Enter, Tab, Esc, Backspace…) in the focused widget.
inline void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    if (QWidget* target = keyTarget())
        QTest::keyClick(target, key, modifiers);
}

// Selects the whole text of the focused widget (Ctrl+A) and types `text` over it.
inline void retypeText(const QString& text) {
    pressKey(Qt::Key_A, Qt::ControlModifier);
    pressKey(Qt::Key_Backspace);
    typeText(text);
}

// Clicks into the field labelled `label`, selects what it holds and types `text`: a user filling a field.
inline bool fillField(QWidget* root, const QString& label, const QString& text) {
    if (!clickField(root, label))
        return false;
    retypeText(text);
    return true;
}

// The visible top-level dialog of type D (the newest, when several are open); null when none is open.
template <class D = QDialog> D* openDialog() {
    D* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<D*>(w); d && d->isVisible())
            found = d;
    return found;
}

// Waits for a visible top-level dialog of type D; null when none comes.
template <class D = QDialog> D* waitForDialog(int timeoutMs = 15000) {
    D* found = nullptr;
    spinUntil([&] { return (found = openDialog<D>()) != nullptr; }, timeoutMs);
    return found;
}

// Answers Qt's own file dialog (never the platform's) as a user does: the file name field gets `path`,
// typed, then Enter. False when no file dialog comes or it does not close.
inline bool answerFileDialog(const QString& path, int timeoutMs = 15000) {
    QPointer<QFileDialog> dialog = waitForDialog<QFileDialog>(timeoutMs);
    if (!dialog)
        return false;
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name || !reachable(name))
        return false;
    clickWidget(name);
    spinUntil([&] { return name->hasFocus(); }, 2000);
    retypeText(path);
    pressKey(Qt::Key_Return);
    return spinUntil([&] { return !dialog || !dialog->isVisible(); }, timeoutMs);
}

// Closes the open file dialog with Esc, as a user who changed their mind.
inline bool cancelFileDialog(int timeoutMs = 15000) {
    QPointer<QFileDialog> dialog = waitForDialog<QFileDialog>(timeoutMs);
    if (!dialog)
        return false;
    activateWindowOf(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    return spinUntil([&] { return !dialog || !dialog->isVisible(); }, timeoutMs);
}

} // namespace pelvora::test
