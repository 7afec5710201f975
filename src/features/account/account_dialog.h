#pragma once

#include "ui_kit/dialogs/app_dialog.h"

#include <QString>

#include <functional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace pelvora {

class FormValidator;

// Pieces shared by the account dialogs (passcode, two-step password, recovery e-mail, currency).

// "انصراف": a text button that closes its dialog without a result.
QPushButton* cancelDialogButton();
// A text of size 16, justified, plain text.
QLabel* dialogText(const QString& text);
// A small help line under a field (plain text, wrapping).
QLabel* fieldHelpLine(const QString& text);
// The dialog around a content column at most 384 wide, 304 to 560 wide.
AppDialog* accountDialog(DialogType type, const QString& title, QWidget* column, QAbstractButton* primary,
                         QAbstractButton* secondary, QAbstractButton* leading = nullptr);
// `validateScreenForm`: the run check of a save button: every validator of the form.
std::function<bool()> formRunCheck(FormValidator* form);
// The fields of a new secret (passcode or password), its repeat and its reminder: every edit runs `update`
// (in `context`), the return key moves on to the next field and, on the reminder, presses `confirm` while it
// is enabled.
void chainSecretFields(QLineEdit* secret, QLineEdit* repeat, QLineEdit* reminder, QAbstractButton* confirm,
                       QWidget* context, const std::function<void()>& update);

} // namespace pelvora

namespace pelvora {
// Changes the title of the AppDialog that holds the widget.
void setDialogTitle(QWidget* inside, const QString& title);
} // namespace pelvora
