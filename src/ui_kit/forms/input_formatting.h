#pragma once

#include "core/l10n/text_edit_value.h"

#include <functional>
#include <memory>

class QLineEdit;

namespace pelvora {

// Every edit the user makes in a field (typing, pasting, deleting, a drop) runs through the field's steps
// before the field takes it: each step gets the value before the edit and the edited value so far, and
// answers the value to go on with. Formatting steps run before limiting ones, each kind in the order added.
// The field then holds the last step's value, and its textEdited and textChanged are emitted once, with that
// text, whatever order their handlers were connected in. A text the program sets (setText) passes untouched.
//
//     attachInputFormatter(edit, std::make_shared<DigitsInputFormatter>());
//     connect(edit, &QLineEdit::textEdited, this, [](const QString& digits) { … }); // already digits
enum class TypedEditStage { format, limit };
using TypedEditStep = std::function<TextEditValue(const TextEditValue& before, const TextEditValue& edited)>;
void addTypedEditStep(QLineEdit* field, TypedEditStage stage, TypedEditStep step);

// A formatting step: the field shows the formatter's value of each edit. The field owns the binding.
void attachInputFormatter(QLineEdit* field, std::shared_ptr<const TextInputFormatter> formatter);

} // namespace pelvora
