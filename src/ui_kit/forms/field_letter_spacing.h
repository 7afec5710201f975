#pragma once

class QLineEdit;

namespace pelvora {

// Letter spacing for a field of digits or a hidden secret: applied while the field shows a text without
// Persian or Arabic letters, and dropped while it shows its placeholder or such letters, whose joining the
// spacing would break. 0 removes the spacing.
void setFieldLetterSpacing(QLineEdit* field, double spacing);

} // namespace pelvora
