#pragma once

#include "core/l10n/text_edit_value.h"

#include <memory>

class QLineEdit;

namespace pelvora {

// Runs every edit the user makes in the field through the formatter (the field's previous value and the
// edited one); the field then shows the formatter's value. The field owns the binding.
void attachInputFormatter(QLineEdit* field, std::shared_ptr<const TextInputFormatter> formatter);

} // namespace pelvora
