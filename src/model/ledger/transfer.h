#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/jalali_date.h"
#include "model/common/audit_fields.h"
#include "model/common/record_identity.h"
#include "model/common/report_row.h"
#include "model/funds/fund_account_ref.h"
#include "model/lists/list_cursor.h"
#include "model/lists/list_page.h"
#include "model/lists/list_sort_items.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace pelvora {

// An amount moved on a date from one account of the fund to another.
struct Transfer {
    qint64 id = 0;
    qint64 fundAccountFromID = 0;
    qint64 fundAccountToID = 0;
    qint64 amount = 0;
    JalaliDate date;
    std::optional<QString> trackingCode;
    std::optional<QString> description;
    AuditFields audit; // the names only in TransferDetails
};

// A row of the transfer list. Rows are equal by id; a row with id 0 equals only itself.
struct TransferListItem : Transfer, ReportRow {
    FundAccountRef fundAccountFrom;
    FundAccountRef fundAccountTo;
    bool expanded = false; // local

    std::optional<ReportValue> columnValue(const QString& title) const override;

    friend bool operator==(const TransferListItem& a, const TransferListItem& b) { return sameRecord(a, b); }
};

// One transfer as its GET returns it; `audit.creator` is always present.
struct TransferDetails : Transfer {};

struct TransferStatistics {
    qint64 count = 0;
    qint64 amount = 0;
    friend bool operator==(const TransferStatistics&, const TransferStatistics&) = default;
};

struct TransferCursorKeys {
    static constexpr std::array<const char*, 1> keys{"date"};
    static constexpr bool alwaysWriteSingleKey = true;
};
using TransferCursor = ListCursor<TransferCursorKeys>;
using TransferPage = ListPage<TransferListItem, TransferCursor>;

// "id", "fundAccountFromID", "fundAccountToID", "amount" and "date" are required.
Transfer parseTransfer(const Json& object);
// "fundAccountFrom" and "fundAccountTo" are required.
TransferListItem parseTransferListItem(const Json& object);
// "creator" is required, "updater" optional.
TransferDetails parseTransferDetails(const Json& object);
// "count" and "amount" of the object "statistics".
TransferStatistics parseTransferStatistics(const Json& object);

// Keys in order: "id" (always, 0 when new), "fundAccountFromID", "fundAccountToID", "amount", "date",
// "trackingCode", "description" (when present). No audit key.
Json toJson(const Transfer& transfer);

// The first page of a sort order: {"date":{}} with "desc": true for newest.
TransferCursor firstTransferCursor(TransferSortItem sort);
// A reply body: "data" with "items" and "nextCursor" (null: the last page).
TransferPage parseTransferPage(const QByteArray& body);
TransferPage parseTransferPage(const Json& body);

} // namespace pelvora
