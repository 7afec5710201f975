#pragma once

#include "core/l10n/currency.h"
#include "ui_kit/dialogs/app_dialog.h"

#include <QString>

class QLineEdit;
class QPushButton;

namespace pelvora {

class JalaliDateField;
class MoneyField;

// The pieces every ledger search dialog is made of: its three text buttons ("جست‌وجو",
// "انصراف",
// "پاک‌کردن") and its setup (scrolling content, 304 to 792 wide), the pair of fields sharing a grid
// cell 8 apart, and the id, tracking-code, date and amount fields with their formatters and limits.
struct SearchDialogButtons {
    QPushButton* search;
    QPushButton* cancel;
    QPushButton* clear;
};
SearchDialogButtons makeSearchDialogButtons();
AppDialogSetup searchDialogSetup(const QString& title, QWidget* content, const SearchDialogButtons& buttons);

inline constexpr int searchGridGap = 8;
QWidget* searchPair(QWidget* first, QWidget* second, QWidget* parent);

// The id: digits only (Persian and Arabic-Indic made Latin), at most 18, left to right.
QLineEdit* searchIdEdit(const QString& key, const QString& text, QWidget* parent);
// The tracking code: at most 40, digits made Latin, left to right.
QLineEdit* searchTrackingCodeEdit(const QString& text, QWidget* parent);
// A clearable date (or month) field.
JalaliDateField* searchDateField(const QString& label, const QString& key, bool months, const QString& text,
                                 QWidget* parent);
// A money field that accepts zero.
MoneyField* searchMoneyField(const QString& label, const QString& key, Currency currency, const QString& text,
                             QWidget* parent);

// A decorative row of five downward arrows, faint at both ends and darkest in the middle: from the source
// accounts above it to the destination accounts below.
QWidget* makeSearchArrowRow(QWidget* parent);

} // namespace pelvora
