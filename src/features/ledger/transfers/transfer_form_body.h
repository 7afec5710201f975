#pragma once

#include "core/l10n/currency.h"
#include "core/l10n/jalali_date.h"
#include "model/funds/fund_account_ref.h"
#include "model/ledger/transfer.h"
#include "ui_kit/forms/form_page.h"

#include <QString>

#include <optional>

namespace pelvora {

// The pure half of the transfer form: its titles, the values it starts with or fills from a record, the
// check of the two accounts, and the record and list row that saving builds.

QString transferFormTitle(FormMode mode);

// The texts of the form's fields as they hold them (the amount as formatted money, the date "yyyy/mm/dd").
struct TransferFormValues {
    QString amount;
    QString date;
    QString trackingCode;
    QString description;
};

// A new transfer: today's date, everything else empty.
TransferFormValues newTransferFormValues(const JalaliDate& today);
// A loaded transfer: the amount, the date; an absent tracking code or description is empty, or "—" when
// read-only.
TransferFormValues transferFormFill(const TransferDetails& details, Currency currency, bool readOnly);

// The message when both sides are the same account (nothing is sent):
// "حساب مبدا و مقصد نمی‌تواند یکسان باشد."
std::optional<QString> transferAccountsError(qint64 fromAccountId, qint64 toAccountId);

// What a save sends: the amount as typed, the date at 12:00:00, trimmed tracking code and description or
// none. FormatError (or std::out_of_range) when the amount or the date cannot be read.
Transfer transferSaveRecord(const TransferFormValues& values, std::optional<qint64> transferId,
                            qint64 fromAccountId, qint64 toAccountId);

// The row the form returns: the record with the saved id (a create's reply) and the two chosen accounts; no
// creation time, creator 0, collapsed.
TransferListItem transferSavedRow(Transfer record, qint64 savedId, const std::optional<FundAccountRef>& from,
                                  const std::optional<FundAccountRef>& to);

} // namespace pelvora
