#pragma once

#include "core/l10n/text_edit_value.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;

namespace pelvora {

// Every edit the user makes in a field (typing, pasting, deleting, a drop) runs through the field's steps
// before the field takes it: each step gets the value before the edit and the edited value so far, and
// answers the value to go on with, or refuses the edit with a message. Formatting steps run before limiting
// ones, each kind in the order added. The field then holds the last step's value, and its textEdited and
// textChanged are emitted once, with that text, whatever order their handlers were connected in. A refused
// edit leaves the field as it was (text, caret, undo state, no signal) and its message shows under the field
// (showTypedEditRefusal). A text the program sets (setText) passes untouched.
//
//     attachInputFormatter(edit, std::make_shared<DigitsInputFormatter>());
//     connect(edit, &QLineEdit::textEdited, this, [](const QString& digits) { … }); // already digits
enum class TypedEditStage { format, limit };
struct TypedEditAnswer {
    TypedEditAnswer(TextEditValue taken) : value(std::move(taken)) {} // NOLINT: a step's usual answer
    static TypedEditAnswer refused(const QString& message) {
        TypedEditAnswer answer{TextEditValue{}};
        answer.refusal = message;
        return answer;
    }
    TextEditValue value;
    std::optional<QString> refusal;
};
using TypedEditStep =
    std::function<TypedEditAnswer(const TextEditValue& before, const TextEditValue& edited)>;
void addTypedEditStep(QLineEdit* field, TypedEditStage stage, TypedEditStep step);

// A formatting step: an edit the formatter's readEdit refuses is refused, any other shows as its formatEdit.
// The field owns the binding.
void attachInputFormatter(QLineEdit* field, std::shared_ptr<const TextInputFormatter> formatter);

// Shows a refused edit's message under the field: in the FormField that frames it, else as a tool tip.
// It stands while the user types on, and goes with an edit that takes characters away (a correction).
void showTypedEditRefusal(QLineEdit* field, const QString& message);
void clearTypedEditRefusal(QLineEdit* field);

} // namespace pelvora
