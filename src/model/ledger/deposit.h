#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/jalali_date.h"
#include "model/common/audit_fields.h"
#include "model/common/record_identity.h"
#include "model/common/report_row.h"
#include "model/common/shared_optional.h"
#include "model/funds/fund_account_ref.h"
#include "model/lists/list_cursor.h"
#include "model/lists/list_page.h"
#include "model/lists/list_sort_items.h"
#include "model/members/member_ref.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace pelvora {

// The first and the last month that a deposit pays for, each a date inside its month.
struct DepositMonths {
    JalaliDate first;
    JalaliDate last;
    friend bool operator==(const DepositMonths&, const DepositMonths&) = default;
};

// Money a member pays in (amount 1 or more) or takes out (a withdrawal, stored negated; it has no months).
struct Deposit {
    qint64 id = 0;
    qint64 fundAccountID = 0;
    qint64 memberID = 0; // 0 in a deposit created for several members
    qint64 amount = 0;
    JalaliDate paymentDate;
    std::optional<DepositMonths> forDate;
    std::optional<QString> trackingCode;
    std::optional<QString> description;
};

// A row of the deposit list (no audit fields: only the details view shows them). Rows are equal by id; a row
// with id 0 equals only itself.
struct DepositListItem : Deposit, ReportRow {
    // Held once for all the rows that name the same account or member.
    SharedOptional<FundAccountRef> fundAccount;
    SharedOptional<MemberRef> member;

    std::optional<ReportValue> columnValue(const QString& title) const override;
    // The reader of the report column of that title, null for a title the row does not know.
    using ReportColumn = std::optional<ReportValue> (*)(const DepositListItem&);
    static ReportColumn reportColumn(const QString& title);

    friend bool operator==(const DepositListItem& a, const DepositListItem& b) { return sameRecord(a, b); }
};

// One deposit as its GET returns it: its audit fields name the creator and the updater when present.
struct DepositDetails : Deposit {
    std::optional<MemberRef> member;
    AuditFields audit;
};

struct DepositStatistics {
    qint64 count = 0;
    qint64 amount = 0;
    friend bool operator==(const DepositStatistics&, const DepositStatistics&) = default;
};

struct DepositCursorKeys {
    static constexpr std::array<const char*, 1> keys{"paymentDate"};
    static constexpr bool alwaysWriteSingleKey = true;
};
using DepositCursor = ListCursor<DepositCursorKeys>;
using DepositPage = ListPage<DepositListItem, DepositCursor>;

// "id", "memberID", "amount" and "paymentDate" are required; "fundAccountID" is 0 when missing; "forDate",
// when present, is a list of two dates.
Deposit parseDeposit(const Json& object);
// The deposit's keys, then "fundAccount" and "member", each absent when missing.
DepositListItem parseDepositListItem(const Json& object);
// The deposit's keys, "creator", "updater" and "member", each absent when missing.
DepositDetails parseDepositDetails(const Json& object);
// "count" and "amount" of the object "statistics".
DepositStatistics parseDepositStatistics(const Json& object);

// Keys in order: "id" (always, 0 when new), "fundAccountID", "memberID" (when not 0), "amount",
// "paymentDate", "forDate" (when present), "trackingCode", "description" (when present). No audit key.
Json toJson(const Deposit& deposit);
// The body of a create: {"deposit": the deposit with "memberIDs" at its end} and, with a request id,
// "request": {"id": the request id}.
Json depositCreateJson(const Deposit& deposit, const QList<qint64>& memberIds,
                       const std::optional<qint64>& requestId);

// The row that a form hands back to the list after a save: no audit data.
DepositListItem depositListItemFromDeposit(const Deposit& deposit,
                                           const std::optional<FundAccountRef>& account,
                                           const std::optional<MemberRef>& member);

// The first page of a sort order: {"paymentDate":{}} with "desc": true for newest.
DepositCursor firstDepositCursor(DepositSortItem sort);
// A reply body: "data" with "items" and "nextCursor" (null: the last page).
DepositPage parseDepositPage(const QByteArray& body);
DepositPage parseDepositPage(const Json& body);

} // namespace pelvora
