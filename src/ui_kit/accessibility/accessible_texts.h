#pragma once

#include <QAccessible>
#include <QString>

class QWidget;

namespace pelvora {

// What a screen reader is given of a shown text: without the bidi controls (isolates, embeddings, marks)
// that only steer drawing, without the kashida that only stretches letters, its spaces folded.
QString accessibleText(const QString& shown);

// The control's accessible name and description, each through accessibleText.
void setAccessibleTexts(QWidget* widget, const QString& name, const QString& description = {});

// A role other than the one the control's class gives (a painted control, a check-able button that is a tab):
// the kit's accessible interfaces report it.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);

// The kit's accessible interfaces: every button (its role from what it does: a push, a toggle, a menu, a
// tab; its name and description without bidi controls, from its text or tool tip when it has none), labels,
// painted controls given a role, and the paged list's rows. Once per application, before the first screen.
void installKitAccessibility();

} // namespace pelvora
