#pragma once

#include <QString>

#include <optional>

class QLineEdit;

namespace pelvora {

// The length rule of every typed text field: an edit that leaves the text longer than maxLength and longer
// than it was is refused whole (the field keeps its text) with the answered message ("حداکثر N کاراکتر");
// shortening, and an edit within the limit, pass. A value the program sets is never cut or measured.
std::optional<QString> typedLengthRefusal(const QString& before, const QString& edited, int maxLength);

// "حداکثر N کاراکتر": the error of a value the user has edited and left over the limit.
QString tooLongMessage(int maxLength);

// The note under a field whose value the program set over the limit and the user has not edited: the value
// is kept, and saved, whole.
QString overLimitNote(int maxLength);

// The length limit of a text field, for what the user types (in place of QLineEdit::setMaxLength, which also
// cuts a value the program sets: the field's own cap is lifted). A value set by the program is shown whole,
// however long, and stays as it is until the user edits it. Typing and pasting past the limit are refused
// by typedLengthRefusal. FormField checks the limit of its line edit before its own validator and shows
// overLimitNote under a value set over it.
void setTypedLengthLimit(QLineEdit* field, int maxLength);

// The limit set on the field, or none.
std::optional<int> typedLengthLimit(const QLineEdit* field);

// tooLongMessage when the user has edited a value over the field's limit; none otherwise.
std::optional<QString> typedLengthError(const QLineEdit* field);

// overLimitNote when the field holds a value over its limit that the program set and the user can edit
// but has not; none otherwise.
std::optional<QString> typedLengthNote(const QLineEdit* field);

// A line edit's own cap at QLineEdit's default (32767), lifted so that setText never cuts a value; a cap
// set on purpose (a passcode's) stays.
void liftLineEditCap(QLineEdit* field);

} // namespace pelvora
