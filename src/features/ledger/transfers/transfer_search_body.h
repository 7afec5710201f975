#pragma once

#include "core/l10n/currency.h"
#include "model/funds/fund_account_ref.h"
#include "model/ledger/transfer_filter.h"

#include <QList>
#include <QString>

#include <variant>

namespace pelvora {

// What the transfer search dialog holds: the chosen source and destination accounts and the texts of its
// fields as typed.
struct TransferSearchInput {
    QList<FundAccountRef> fromAccounts;
    QList<FundAccountRef> toAccounts;
    QString id;
    QString trackingCode;
    QString dateFrom;
    QString dateTo;
    QString minAmount;
    QString maxAmount;
};

// The dialog's fields filled from a filter (the inverse of buildTransferFilter).
TransferSearchInput transferSearchInput(const TransferFilter& filter, Currency currency);

// The filter of "جست‌وجو": the dates from 00:00:00 of the first day to 23:59:59 of the last, the
// tracking code trimmed, empty fields and an empty choice on either side unset. A text that cannot be read
// gives the message to show instead (the dialog stays). "پاک‌کردن" gives the empty filter.
std::variant<TransferFilter, QString> buildTransferFilter(const TransferSearchInput& input);

} // namespace pelvora
