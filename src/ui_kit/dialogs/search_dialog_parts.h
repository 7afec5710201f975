#pragma once

#include "ui_kit/dialogs/app_dialog.h"

#include <QPushButton>
#include <QString>
#include <QWidget>

namespace pelvora {

// What every search dialog of the fund lists is made of: its content widget (the fields go into it), the
// three text buttons "جست‌وجو", "انصراف" and "پاک‌کردن", and the dialog's setup (type
// none, the title, scrolling content, 304 to 792 wide). The dialog is made from setup() and owns everything
// afterwards:
//
//   SearchDialogParts parts;                                  // before the AppDialog base is made
//   MySearchDialog::MySearchDialog(…) : AppDialog(parts.setup(title)) { … parts.content … }
struct SearchDialogParts {
    SearchDialogParts();

    QWidget* content;
    QPushButton* search;
    QPushButton* cancel;
    QPushButton* clear;

    AppDialogSetup setup(const QString& title) const;
};

// Two fields on one line of a search dialog, 8 apart, equally wide.
QWidget* searchFieldPair(QWidget* first, QWidget* second, QWidget* parent);

} // namespace pelvora
