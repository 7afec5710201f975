#pragma once

#include <QString>

#include <optional>

class QLineEdit;

namespace pelvora {

// The length limit of a text field, for what the user types (in place of QLineEdit::setMaxLength, which also
// cuts a value the program sets). A value set by the program is shown whole, however long, and stays as it
// is until the user edits it. Typing and pasting stop at the limit; in a value already over it, they stop at
// its length. FormField checks the limit of its line edit before its own validator.
void setTypedLengthLimit(QLineEdit* field, int maxLength);

// The limit set on the field, or none.
std::optional<int> typedLengthLimit(const QLineEdit* field);

// "Too long" when the user has edited a value over the field's limit; none otherwise.
std::optional<QString> typedLengthError(const QLineEdit* field);

} // namespace pelvora
