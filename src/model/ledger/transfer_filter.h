#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/currency.h"
#include "model/funds/fund_account_ref.h"
#include "model/ledger/transfer.h"
#include "model/lists/list_range.h"

#include <QList>
#include <QString>

#include <optional>

namespace pelvora {

// Every field is absent when not set; the list starts with nothing set.
struct TransferFilter {
    std::optional<qint64> id;
    std::optional<QList<FundAccountRef>> fundAccountsFrom; // the accounts the amount may leave
    std::optional<QList<FundAccountRef>> fundAccountsTo;   // the accounts the amount may reach
    std::optional<MoneyRange> amount;
    std::optional<DateRange> date;
    std::optional<QString> trackingCode;
};

// All six keys in order, each null when unset: "id", "fundAccountFromID", "fundAccountToID", "amount",
// "date", "trackingCode".
Json toJson(const TransferFilter& filter);

// Whether a row belongs in the list under the filter; the amount range tests the signed amount.
bool transferMatchesFilter(const TransferListItem& row, const TransferFilter& filter);

// The summary above the list, or nothing when no field is set.
std::optional<QString> describeTransferFilter(const TransferFilter& filter, Currency currency);

} // namespace pelvora
