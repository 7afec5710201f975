/*
 * Tells assistive technology what the kit's widgets are and what they say. A factory chooses an
 * interface class by the widget's type or, failing that, by a role stored on the widget as a
 * dynamic property; for anything else it returns null and leaves the object to Qt. The texts that
 * the classes here compose go through accessibleText, which removes direction marks and folds
 * white space, so that signs meant for painting do not disturb the speech.
 */
#include "ui_kit/accessibility/accessible_texts.h"

#include "ui_kit/accessibility/paged_rows_accessible.h"
#include "ui_kit/elements/animated_values.h"
#include "ui_kit/lists/paged_rows_view.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QWidget>

namespace pelvora {

namespace {

// Written by setAccessibleRole and read by givenRole. A dynamic property lets a widget carry a
// role without a subclass for it.
constexpr const char* roleProperty = "pelvoraAccessibleRole";

// Tatweel is counted in because it only stretches the join between letters: a word drawn longer
// with it is still the same word.
bool isSteeringMark(char16_t c) {
    switch (c) {
    case 0x061C: // ARABIC LETTER MARK
    case 0x0640: // ARABIC TATWEEL (kashida)
    case 0x200E: // LRM
    case 0x200F: // RLM
        return true;
    default:
        return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); // embeddings, isolates
    }
}

std::optional<QAccessible::Role> givenRole(const QObject* object) {
    const QVariant role = object->property(roleProperty);
    // No property means that no role was given, which differs from a stored role whose number
    // happens to be 0.
    if (!role.isValid())
        return std::nullopt;
    return QAccessible::Role(role.toInt());
}

QString withoutMnemonic(QString text) {
    // "&&" is a shown ampersand; a single "&" marks the mnemonic.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    // The pairs are already parked as \x01, so what is left here marks mnemonics: "Save && &Close"
    // ends as "Save & Close".
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

QString labelText(const QLabel* label) {
    // AutoText is settled by mightBeRichText, the test QLabel itself applies, so that a label
    // which renders its tags is not read out with them.
    return label->textFormat() == Qt::PlainText ||
                   (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()))
               ? label->text()
               : QTextDocumentFragment::fromHtml(label->text()).toPlainText();
}

// The texts a painted control shows, in their order: its labels and counted figures.
QString shownTexts(const QWidget* control) {
    QStringList texts;
    for (const QWidget* child : control->findChildren<QWidget*>()) {
        // Looks at the hidden state between the child and the control only. The control keeps its
        // name while it sits on a page that is not shown, but texts hidden inside it are left out.
        if (!child->isVisibleTo(control))
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(child))
            texts << labelText(label);
        else if (const auto* value = qobject_cast<const CountingValue*>(child))
            texts << value->shownText();
    }
    texts.removeAll(QString());
    return texts.join(QLatin1Char(' '));
}

// A button as what it does: a push, a toggle (check-able, not a check box), a menu, or the role it was given.
class KitButtonAccessible : public QAccessibleWidget {
public:
    explicit KitButtonAccessible(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QAccessible::Role role() const override {
        // A role given by setAccessibleRole wins over the type of the button and over its menu.
        if (const auto given = givenRole(object()))
            return *given;
        if (qobject_cast<QCheckBox*>(button()))
            return QAccessible::CheckBox;
        if (qobject_cast<QRadioButton*>(button()))
            return QAccessible::RadioButton;
        if (hasMenu())
            return QAccessible::ButtonMenu;
        return QAccessible::Button;
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (button()->isCheckable()) {
            state.checkable = true;
            state.checked = button()->isChecked();
        }
        state.pressed = button()->isDown();
        state.hasPopup = hasMenu();
        if (const auto* push = qobject_cast<QPushButton*>(button()))
            state.defaultButton = push->isDefault();
        return state;
    }
    QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Name: {
            // The first text that is not empty becomes the name: the accessible name, the caption,
            // then the tooltip, which is what names a button with only an icon.
            QString name = widget()->accessibleName();
            if (name.isEmpty())
                name = withoutMnemonic(button()->text());
            if (name.isEmpty())
                name = widget()->toolTip();
            return accessibleText(name);
        }
        case QAccessible::Description: {
            // A tooltip that already serves as the name is not repeated as the description. The
            // second comparison uses the cleaned text, because the name is cleaned too and a raw
            // tooltip could differ from it by a direction mark alone.
            QString description = widget()->accessibleDescription();
            if (description.isEmpty() && widget()->toolTip() != text(QAccessible::Name))
                description = widget()->toolTip();
            const QString clean = accessibleText(description);
            return clean == text(QAccessible::Name) ? QString() : clean;
        }
        case QAccessible::Accelerator:
            return button()->shortcut().toString(QKeySequence::NativeText);
        default:
            return QAccessibleWidget::text(kind);
        }
    }
    QStringList actionNames() const override {
        if (!widget()->isEnabled())
            return {};
        if (hasMenu())
            return {showMenuAction()};
        if (button()->isCheckable())
            return {toggleAction(), pressAction()};
        return {pressAction()};
    }
    void doAction(const QString& action) override {
        if (!widget()->isEnabled())
            return;
        if (action == showMenuAction()) {
            // QAbstractButton has no showMenu, so the two types that can hold a menu are tried in
            // turn, the same two as in hasMenu.
            if (auto* tool = qobject_cast<QToolButton*>(button()))
                tool->showMenu();
            else if (auto* push = qobject_cast<QPushButton*>(button()))
                push->showMenu();
        } else if (action == pressAction() || action == toggleAction()) {
            // Serves both actions, since click() toggles a checkable button and emits the signals
            // a mouse click would.
            button()->click();
        }
    }
    QStringList keyBindingsForAction(const QString&) const override {
        const QString key = text(QAccessible::Accelerator);
        return key.isEmpty() ? QStringList() : QStringList{key};
    }

private:
    // The constructor accepts nothing but a QAbstractButton, which is why the unchecked cast
    // holds.
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(object()); }
    bool hasMenu() const {
        if (const auto* tool = qobject_cast<const QToolButton*>(button()))
            return tool->menu() != nullptr;
        if (const auto* push = qobject_cast<const QPushButton*>(button()))
            return push->menu() != nullptr;
        return false;
    }
};

// A label: its shown text, plain and without bidi controls.
class KitLabelAccessible : public QAccessibleWidget {
public:
    explicit KitLabelAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QAccessible::Role role() const override { return givenRole(object()).value_or(QAccessible::StaticText); }
    QString text(QAccessible::Text kind) const override {
        const auto* label = static_cast<const QLabel*>(object());
        switch (kind) {
        case QAccessible::Name: {
            const QString name = label->accessibleName();
            return accessibleText(name.isEmpty() ? labelText(label) : name);
        }
        case QAccessible::Description:
            return accessibleText(label->accessibleDescription().isEmpty() ? label->toolTip()
                                                                           : label->accessibleDescription());
        default:
            return QAccessibleWidget::text(kind);
        }
    }
};

// A figure that counts to its value: the text it shows.
class KitValueAccessible : public QAccessibleWidget {
public:
    explicit KitValueAccessible(CountingValue* value) : QAccessibleWidget(value, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        // The figure is read at each request, so the name follows the count while it runs.
        if (kind == QAccessible::Name)
            return accessibleText(static_cast<const CountingValue*>(object())->shownText());
        return QAccessibleWidget::text(kind);
    }
};

// A control drawn by its own code, given a role: a press (Space, as its keys take it) is its action; the
// property "accessibleChecked" gives its tick. Without a name of its own it is named by the texts it shows.
class KitRoleAccessible : public QAccessibleWidget {
public:
    KitRoleAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const QVariant checked = object()->property("accessibleChecked");
        // Without the property the control is not reported as checkable at all; with it set to
        // false, it is reported as checkable and unticked.
        if (checked.isValid()) {
            state.checkable = true;
            state.checked = checked.toBool();
        }
        // A line edit given the combo box role is announced as opening a popup; with another role
        // it only reports whether it can be edited.
        if (const auto* line = qobject_cast<const QLineEdit*>(object())) {
            state.readOnly = line->isReadOnly();
            state.hasPopup = role() == QAccessible::ComboBox;
        }
        return state;
    }
    QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Name:
            return accessibleText(widget()->accessibleName().isEmpty() ? shownTexts(widget())
                                                                       : widget()->accessibleName());
        case QAccessible::Description:
            return accessibleText(widget()->accessibleDescription().isEmpty()
                                      ? widget()->toolTip()
                                      : widget()->accessibleDescription());
        case QAccessible::Value:
            // What is typed in a line edit is its value and not part of its name, which shownTexts
            // gathers from child labels and counting figures.
            if (const auto* line = qobject_cast<const QLineEdit*>(object()))
                return accessibleText(line->text());
            return {};
        default:
            return QAccessibleWidget::text(kind);
        }
    }
    QStringList actionNames() const override {
        return widget()->isEnabled() ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString& action) override {
        if (action != pressAction() || !widget()->isEnabled())
            return;
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack. No key release follows, so the control has to act on the press.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(widget(), &press);
    }
};

QAccessibleInterface* kitAccessibleFactory(const QString&, QObject* object) {
    // The class name is ignored, because the casts below recognise subclasses as well.
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (auto* view = qobject_cast<PagedRowsView*>(widget))
        return new PagedRowsAccessible(view);
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return new KitButtonAccessible(button);
    if (auto* label = qobject_cast<QLabel*>(widget))
        return new KitLabelAccessible(label);
    if (auto* value = qobject_cast<CountingValue*>(widget))
        return new KitValueAccessible(value);
    // Comes after the types, so a button or label with a given role keeps its own class, which
    // looks the role up itself.
    if (const auto role = givenRole(widget))
        return new KitRoleAccessible(widget, *role);
    return nullptr;
}

} // namespace

QString accessibleText(const QString& shown) {
    QString text;
    text.reserve(shown.size());
    bool space = false;
    for (const QChar c : shown) {
        if (isSteeringMark(c.unicode()))
            continue;
        // The zero-width non-joiner, 0x200C, belongs to the spelling of Persian words and is kept.
        // White space is only remembered here and written before the next kept character, so runs
        // shrink to one space and both ends are trimmed: "  a \n b " gives "a b". A skipped mark
        // inside a run does not split it.
        if (c.isSpace() && c.unicode() != 0x200C) {
            space = !text.isEmpty();
            continue;
        }
        if (space)
            text.append(QLatin1Char(' '));
        space = false;
        text.append(c);
    }
    return text;
}

void setAccessibleTexts(QWidget* widget, const QString& name, const QString& description) {
    // The texts are stored already cleaned, so Qt's own interfaces, used for widgets the factory
    // passes over, read them clean as well.
    widget->setAccessibleName(accessibleText(name));
    widget->setAccessibleDescription(accessibleText(description));
}

void setAccessibleRole(QWidget* widget, QAccessible::Role role) {
    // Stored before the query that follows, which may itself create the interface: the factory
    // then finds the role in place.
    widget->setProperty(roleProperty, int(role));
    // An interface made before (by an event of the widget's construction) is made again with the role.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
        made && made->role() != role)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void installKitAccessibility() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Interfaces Qt has already created stay as they are, so this belongs before the widgets are
    // first asked for theirs.
    QAccessible::installFactory(kitAccessibleFactory);
}

} // namespace pelvora
