/*
 * Holds the transfer form's logic apart from its widgets. Values start from today's date or from a
 * saved transfer, the two accounts are checked against each other, the texts become a record to
 * save, and the saved record becomes a list row. The accounts travel beside the values as ids,
 * since the texts do not contain them.
 */
#include "features/ledger/transfers/transfer_form_body.h"

#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "core/l10n/validators.h"

namespace pelvora {

QString transferFormTitle(FormMode mode) {
    switch (mode) {
    case FormMode::create:
        return QStringLiteral("ثبت انتقال");
    case FormMode::edit:
        return QStringLiteral("ویرایش انتقال");
    // View leaves the switch for the last return, which also gives every path a title.
    case FormMode::view:
        break;
    }
    return QStringLiteral("جزییات انتقال");
}

TransferFormValues newTransferFormValues(const JalaliDate& today) {
    TransferFormValues values;
    values.date = jalaliDateText(today, false);
    return values;
}

TransferFormValues transferFormFill(const TransferDetails& details, Currency currency, bool readOnly) {
    TransferFormValues values;
    values.amount = formatMoney(currency, details.amount);
    values.date = jalaliDateText(details.date, false);
    values.trackingCode = shownValue(details.trackingCode, readOnly);
    values.description = shownValue(details.description, readOnly);
    return values;
}

std::optional<QString> transferAccountsError(qint64 fromAccountId, qint64 toAccountId) {
    if (fromAccountId == toAccountId)
        return QStringLiteral("حساب مبدا و مقصد نمی‌تواند یکسان باشد.");
    return std::nullopt;
}

Transfer transferSaveRecord(const TransferFormValues& values, std::optional<qint64> transferId,
                            qint64 fromAccountId, qint64 toAccountId) {
    Transfer t;
    // Zero marks a transfer not saved yet; transferSavedRow relies on it.
    t.id = transferId.value_or(0);
    t.fundAccountFromID = fromAccountId;
    t.fundAccountToID = toAccountId;
    t.amount = parseMoneyText(values.amount);
    // The form holds a day without a time, so each transfer is stamped 12:00:00.
    t.date = fieldJalaliDate(values.date).withTime({12, 0, 0});
    t.trackingCode = fieldTextOrNull(typedValue(values.trackingCode));
    t.description = fieldTextOrNull(typedValue(values.description));
    // Fixed filler: neither the creation time nor the creator comes from the form.
    t.audit.createdAt = JalaliDate(0, 1, 1, ClockTime{});
    t.audit.createdBy = 0;
    return t;
}

TransferListItem transferSavedRow(Transfer record, qint64 savedId, const std::optional<FundAccountRef>& from,
                                  const std::optional<FundAccountRef>& to) {
    // A new transfer saved as 57 goes from 0 to 57, while an edited transfer 12 keeps 12 whatever
    // savedId holds.
    if (record.id == 0)
        record.id = savedId;
    TransferListItem row;
    // Only the Transfer part of the row is assigned; the account details are set below, and one
    // that is absent stays at its default.
    static_cast<Transfer&>(row) = std::move(record);
    if (from)
        row.fundAccountFrom = *from;
    if (to)
        row.fundAccountTo = *to;
    return row;
}

} // namespace pelvora
