/*
 * Converts a stored account to the texts of the account form and back: filling puts the card
 * number and the IBAN through their masks, and reading back takes the digits out again, with an
 * empty field standing for a missing value.
 */
#include "features/ledger/accounts/fund_account_form_body.h"

#include "core/l10n/mask_formatter.h"
#include "core/l10n/persian_text.h"
#include "core/l10n/validators.h"
#include "ui_kit/forms/form_page.h"

namespace pelvora {

namespace {

std::optional<QString> maskedDigits(const QString& text) {
    const QString digits = MaskFormatter::unmaskedDigits(typedValue(text));
    return digits.isEmpty() ? std::nullopt : std::optional<QString>(digits);
}

QString masked(const MaskFormatter& mask, const std::optional<QString>& digits, bool readOnly) {
    // A stored but empty number is shown like a missing one, because the mark is chosen by the
    // masked text and not by the optional.
    const QString text = digits ? mask.maskText(*digits) : QString();
    return text.isEmpty() ? emptyMark(readOnly) : text;
}

} // namespace

FundAccountFormValues fundAccountFormFill(const FundAccount& account, bool readOnly) {
    FundAccountFormValues values;
    values.title = account.title;
    values.bankId = account.bankID;
    values.accountNumber = shownValue(account.bankAccountNumber, readOnly);
    values.cardNumber = masked(MaskFormatter(masks::bankCard), account.bankCardNumber, readOnly);
    values.sheba = masked(MaskFormatter(masks::iban), account.bankSheba, readOnly);
    return values;
}

FundAccount fundAccountFromForm(const FundAccountFormValues& values, qint64 fundId,
                                std::optional<qint64> accountId) {
    FundAccount account;
    account.id = accountId.value_or(0);
    account.fundID = fundId;
    account.title = fieldTrimmedText(values.title);
    account.bankID = values.bankId;
    account.bankAccountNumber = fieldTextOrNull(typedValue(values.accountNumber));
    account.bankCardNumber = maskedDigits(values.cardNumber);
    account.bankSheba = maskedDigits(values.sheba);
    // An edit leaves the statistics unset, and replaceEditedAccount puts the listed account's own
    // back.
    if (!accountId)
        account.statistics = FundAccountStatistics{};
    account.selected = true;
    return account;
}

} // namespace pelvora
