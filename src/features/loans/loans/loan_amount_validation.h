#pragma once

#include <QString>

#include <optional>

namespace pelvora {

// `validateLoanAmount`: the check of the loan form's and the loan request form's amount field:
// "مبلغ وام را وارد کنید." for an empty text (nothing that shows: blanks and invisible marks count as empty),
// else no error. What the text holds is the money field's own check.
std::optional<QString> validateLoanAmount(const QString& text);

} // namespace pelvora
