/*
 * Refuses a text that shows nothing; whether it reads as an amount is checked elsewhere.
 */
#include "features/loans/loans/loan_amount_validation.h"

#include "core/l10n/persian_text.h"

namespace pelvora {

std::optional<QString> validateLoanAmount(const QString& text) {
    if (isVisiblyEmpty(text))
        return QStringLiteral("مبلغ وام را وارد کنید.");
    return std::nullopt;
}

} // namespace pelvora
