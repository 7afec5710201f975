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
#include "ui_kit/fields/wheel_number_picker.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/lists/chrome/fab_group.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QString>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <QWidgetAction>

#include <memory>
#include <optional>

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

// Waits for `find` to answer a widget (within the bound) and answers it; null when none comes.
template <class Find> auto waitForShown(Find find, int timeoutMs) -> decltype(find()) {
    decltype(find()) found = nullptr;
    spinUntil([&] { return (found = find()) != nullptr; }, timeoutMs);
    return found;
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
    QPointer<QAbstractButton> button = waitForShown([&] { return shownButton(root, text); }, timeoutMs);
    if (!button)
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
    QPointer<QLabel> label = waitForShown([&] { return shownLabel(root, text); }, timeoutMs);
    if (!label)
        return false;
    clickWidget(label);
    return true;
}

// The reachable form field under `root` labelled `label` (its label without " *"); null when there is none.
inline FormField* shownField(QWidget* root, const QString& label) {
    for (FormField* f : root->findChildren<FormField*>()) {
        QString shown = f->labelText();
        if (shown != label && shown.endsWith(QStringLiteral(" *")))
            shown.chop(2);
        if (shown == label && reachable(f))
            return f;
    }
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

// The text the field labelled `label` shows (its line or text editor's); empty when there is no such field.
// A picker's choice reaches its field only once the opener resumes after the picker's route has left:
//     QVERIFY(spinUntil([&] { return !shownFieldText(form, QStringLiteral("متقاضی")).isEmpty(); }));
inline QString shownFieldText(QWidget* root, const QString& label) {
    FormField* field = shownField(root, label);
    QWidget* editor = field ? textEditorOf(field) : nullptr;
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(editor))
        return plain->toPlainText();
    if (auto* rich = qobject_cast<QTextEdit*>(editor))
        return rich->toPlainText();
    return {};
}

// Clicks into the editor of the field labelled `label` (the focus moves there, as a user's click moves it);
// false when there is no such field or its editor did not take the focus.
inline bool clickField(QWidget* root, const QString& label, int timeoutMs = 15000) {
    QPointer<FormField> field = waitForShown([&] { return shownField(root, label); }, timeoutMs);
    if (!field)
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

// Pastes `text` into the focused widget as a user does: the text on the clipboard, then Ctrl+V.
inline void pasteText(const QString& text) {
    QApplication::clipboard()->setText(text);
    pressKey(Qt::Key_V, Qt::ControlModifier);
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
    return waitForShown([] { return openDialog<D>(); }, timeoutMs);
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

// Turns a number wheel to `value` with taps above or below its centre row, one value a tap; false when it
// does not get there.
inline bool turnWheelTo(WheelNumberPicker* wheel, int value) {
    for (int taps = 0; taps <= wheel->maximum() - wheel->minimum() && wheel->value() != value; ++taps) {
        if (!reachable(wheel))
            return false;
        const int centre = wheel->height() / 2;
        const int offset = WheelNumberPicker::itemHeight / 2 + 10;
        clickWidget(wheel,
                    QPoint(wheel->width() / 2, value < wheel->value() ? centre - offset : centre + offset));
        spinUntil([&] { return !wheel->isMoving(); }, 2000);
    }
    return wheel->value() == value;
}

// Clicks the round plus button of a list under `root` (its only add button); false when none is shown.
inline bool clickAddButton(QWidget* root, int timeoutMs = 15000) {
    QPointer<AddButton> button;
    const auto find = [&] {
        for (AddButton* b : root->findChildren<AddButton*>())
            if (reachable(b))
                return (button = b) != nullptr;
        return false;
    };
    if (!spinUntil(find, timeoutMs))
        return false;
    clickWidget(button);
    return true;
}

// Taps the field labelled `label` (a picker field: member, loan, date), which opens its picker; false when
// there is no such field.
inline bool tapField(QWidget* root, const QString& label, int timeoutMs = 15000) {
    QPointer<FormField> field = waitForShown([&] { return shownField(root, label); }, timeoutMs);
    if (!field)
        return false;
    QWidget* editor = textEditorOf(field);
    clickWidget(editor ? editor : field->editor());
    return true;
}

// The reachable line edit under `root` whose placeholder is `placeholder` (the fields that show no label, as
// on the sign-in screens); null when there is none.
inline QLineEdit* shownLineEdit(QWidget* root, const QString& placeholder) {
    for (QLineEdit* e : root->findChildren<QLineEdit*>())
        if (e->placeholderText() == placeholder && reachable(e))
            return e;
    return nullptr;
}

// Waits for the line edit showing `placeholder` and clicks into it; false when none comes or it did not take
// the focus.
inline bool clickLineEdit(QWidget* root, const QString& placeholder, int timeoutMs = 15000) {
    QPointer<QLineEdit> edit = waitForShown([&] { return shownLineEdit(root, placeholder); }, timeoutMs);
    if (!edit)
        return false;
    clickWidget(edit);
    return spinUntil([&] { return edit && edit->hasFocus(); }, 2000);
}

// Clicks the entry showing `text` in the open popup menu (the newest, when several are open): the entry's
// own widget, or the menu at the entry's place. False when no such menu entry comes.
inline bool chooseMenuEntry(const QString& text, int timeoutMs = 15000) {
    QPointer<QMenu> menu;
    QPointer<QAction> action;
    const auto find = [&] {
        menu = openDialog<QMenu>();
        if (!menu)
            return false;
        for (QAction* a : menu->actions())
            if (a->text() == text && a->isVisible() && a->isEnabled())
                return (action = a) != nullptr;
        return false;
    };
    if (!spinUntil(find, timeoutMs))
        return false;
    if (auto* widgetAction = qobject_cast<QWidgetAction*>(action.data());
        widgetAction && reachable(widgetAction->defaultWidget())) {
        clickWidget(widgetAction->defaultWidget());
        return true;
    }
    clickWidget(menu, menu->actionGeometry(action).center());
    return true;
}

// Clicks the button showing `button` under `root` and, in the menu it opens, the entry showing `entry`. A
// tool button's own menu runs an event loop inside the click, so the choice is queued before the click and
// made inside that loop (a menu that opens without one is chosen from the same way). False when the button or
// the entry does not come.
inline bool chooseFromButtonMenu(QWidget* root, const QString& button, const QString& entry,
                                 int timeoutMs = 15000) {
    QPointer<QAbstractButton> pressed = waitForShown([&] { return shownButton(root, button); }, timeoutMs);
    if (!pressed)
        return false;
    auto chosen = std::make_shared<std::optional<bool>>();
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [chosen, entry, timeoutMs] { *chosen = chooseMenuEntry(entry, timeoutMs); });
    clickWidget(pressed);
    return spinUntil([&] { return chosen->has_value(); }, timeoutMs + 1000) && **chosen;
}

// Chooses entry `index` of a combo box as the mouse does: a click opens its list, a click on the entry picks
// it. False when the list does not open or the entry is not taken.
inline bool chooseComboEntry(QComboBox* box, int index, int timeoutMs = 5000) {
    if (!reachable(box) || index < 0 || index >= box->count())
        return false;
    if (box->currentIndex() == index)
        return true;
    clickWidget(box);
    QAbstractItemView* list = box->view();
    if (!spinUntil([&] { return list->isVisible(); }, timeoutMs))
        return false;
    const QModelIndex item = box->model()->index(index, box->modelColumn(), box->rootModelIndex());
    list->scrollTo(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(item).center());
    return spinUntil([&] { return box->currentIndex() == index && !list->isVisible(); }, timeoutMs);
}

// Answers Qt's own print dialog as a user printing to a PDF file: the printer list set to its file entry (Qt
// puts "Print to File (PDF)" last) unless it is chosen, the output file's name typed over the one offered,
// then Enter. False when no print dialog comes, it offers no file output, or it does not close.
inline bool answerPrintDialogToFile(const QString& path, int timeoutMs = 15000) {
    QPointer<QPrintDialog> dialog = waitForDialog<QPrintDialog>(timeoutMs);
    if (!dialog)
        return false;
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!printers || !name || !chooseComboEntry(printers, printers->count() - 1))
        return false;
    if (!spinUntil([&] { return reachable(name); }, 2000))
        return false;
    clickWidget(name);
    spinUntil([&] { return name->hasFocus(); }, 2000);
    retypeText(path);
    pressKey(Qt::Key_Return);
    return spinUntil([&] { return !dialog || !dialog->isVisible(); }, timeoutMs);
}

// Closes the newest open dialog of type D (a print dialog, say) with Esc, as a user who changed their mind.
template <class D> bool cancelDialogWithEsc(int timeoutMs = 15000) {
    QPointer<D> dialog = waitForDialog<D>(timeoutMs);
    if (!dialog)
        return false;
    activateWindowOf(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    return spinUntil([&] { return !dialog || !dialog->isVisible(); }, timeoutMs);
}

} // namespace pelvora::test
