#pragma once

#include <QString>

#include <optional>

namespace pelvora {

// Validators of the fund form: absent when the text is accepted, else the Persian message shown under the
// field. `compact` gives the short texts of the join field.
std::optional<QString> validateFundIdentifier(const std::optional<QString>& text, bool compact = false);
std::optional<QString> validateFundName(const std::optional<QString>& text);

} // namespace pelvora
