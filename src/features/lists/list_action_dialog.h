#pragma once

#include "features/lists/list_rules.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/dialogs/menu_dialog.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

namespace pelvora {

// A confirmation asked by a fund list: a dialog of the type with the title, the message (plain text) and two
// actions, the confirming one and "انصراف". With an action the confirming button is an AsyncTextButton that
// awaits it: done, the dialog closes with true; a failure is reported by the button and the dialog stays
// open. Without one, the button closes with true at once.
struct ListActionDialogSetup {
    DialogType type = DialogType::danger;
    QString title;
    QString message;
    QString confirmLabel;
    std::function<QCoro::Task<void>()> action = {};
    bool cancellable = true; // false: the confirming button alone (a dialog that only tells)
};

class ListActionDialog : public AppDialog {
    Q_OBJECT
public:
    using Result = bool;
    explicit ListActionDialog(ListActionDialogSetup setup, QWidget* parent = nullptr);
    QAbstractButton* confirmButton() const { return confirm_; }

private:
    QCoro::Task<void> runThenClose(std::function<QCoro::Task<void>()> action);

    QAbstractButton* confirm_;
};

// Shows the dialog and waits: true when it closed confirmed, false when dismissed or cancelled.
QCoro::Task<bool> confirmListAction(const QWidget* context, ListActionDialogSetup setup);

// The menu item of a standard row entry: its title, its icon and colour ("حذف" in red).
MenuDialogItem rowMenuItem(RowMenuEntry entry);
// The standard row menu (standardRowMenu) as the entries of chooseFromMenu.
QList<TypedMenuEntry<RowMenuEntry>> standardRowMenuItems(AccessLevel level, bool rowAllows);

// Pushes the plain page saying that a part is not available yet, under its title.
void openNotAvailable(const QWidget* context, const QString& title);

} // namespace pelvora
