#pragma once

#include "core/l10n/validators.h"
#include "model/funds/fund_account.h"

#include <QString>

#include <optional>

namespace pelvora {

// The pure half of the fund account form: the field texts of a loaded account and the account a save sends.

// The texts as the fields show them: the card number and the IBAN through their masks ("IR" and the 24
// digits), "—" for an empty value in the read-only form.
struct FundAccountFormValues {
    QString title;
    std::optional<qint64> bankId;
    QString cardNumber;
    QString accountNumber;
    QString sheba;
    friend bool operator==(const FundAccountFormValues&, const FundAccountFormValues&) = default;
};

FundAccountFormValues fundAccountFormFill(const FundAccount& account, bool readOnly);

// The account a save sends: `id` the account's (0 for a new one), the fund, the trimmed title, the bank, the
// account number (none when empty), the digits behind the card and IBAN masks (the IBAN without "IR"; none
// when empty); statistics all 0 for a new account and none for an edit; selected.
FundAccount fundAccountFromForm(const FundAccountFormValues& values, qint64 fundId,
                                std::optional<qint64> accountId);

} // namespace pelvora
