#pragma once

#include "core/l10n/currency.h"
#include "ui_kit/dialogs/app_dialog.h"

#include <QPushButton>
#include <QString>
#include <QWidget>

class QLineEdit;

namespace pelvora {

class JalaliDateField;
class MoneyField;

// What every search dialog of the fund lists is made of: its content widget (the fields go into it), the
// three text buttons "جست‌وجو", "انصراف" and "پاک‌کردن", and the dialog's setup (type
// none, the title, scrolling content, 304 to 792 wide). The dialog is made from setup() and owns everything
// afterwards:
//
//   SearchDialogParts parts;                                  // before the AppDialog base is made
//   MySearchDialog::MySearchDialog(…) : AppDialog(parts.setup(title)) { … parts.content … }
//
// A dialog that carries more into its constructor derives its own parts from this one; a dialog of a few
// fields narrows the setup (maxWidth 400).
struct SearchDialogParts {
    SearchDialogParts();
    // Around a content widget of the dialog's own (its fields).
    explicit SearchDialogParts(QWidget* ownContent);

    QWidget* content;
    QPushButton* search;
    QPushButton* cancel;
    QPushButton* clear;

    AppDialogSetup setup(const QString& title) const;
};

// The gap of a search dialog's grid, and of the two fields sharing one of its cells.
inline constexpr int searchGridGap = 8;
// Two fields on one line of a search dialog, searchGridGap apart, equally wide.
QWidget* searchFieldPair(QWidget* first, QWidget* second, QWidget* parent);

// The fields of a search dialog, each keyed and showing the text it starts with.
// An id: digits only (Persian and Arabic-Indic made Latin), at most 18, left to right.
QLineEdit* searchIdEdit(const QString& key, const QString& text, QWidget* parent);
// A tracking code ("trackingCode"): at most 40, digits made Latin, left to right.
QLineEdit* searchTrackingCodeEdit(const QString& text, QWidget* parent);
// A clearable date (or month) field.
JalaliDateField* searchDateField(const QString& label, const QString& key, bool months, const QString& text,
                                 QWidget* parent);
// A money field that accepts zero.
MoneyField* searchMoneyField(const QString& label, const QString& key, Currency currency, const QString& text,
                             QWidget* parent);

// Enter in a text field of a search dialog searches, as its "جست‌وجو" button does.
void searchOnEnter(QLineEdit* edit, QPushButton* search);

// The line with the record's id (keyed `idKey`, labelled `idLabel`) and the tracking code; Enter in either
// searches.
struct SearchIdLine {
    QLineEdit* id;
    QLineEdit* trackingCode;
    QWidget* line;
};
SearchIdLine searchIdLine(const QString& idLabel, const QString& idKey, const QString& idText,
                          const QString& trackingCodeText, QPushButton* search, QWidget* parent);

// The amount range on one line: "حداقل مبلغ" ("minAmount") and "حداکثر مبلغ" ("maxAmount"), zero
// accepted; Enter in either searches.
struct SearchAmountLine {
    MoneyField* min;
    MoneyField* max;
    QWidget* line;
};
SearchAmountLine searchAmountLine(Currency currency, const QString& minText, const QString& maxText,
                                  QPushButton* search, QWidget* parent);

} // namespace pelvora
