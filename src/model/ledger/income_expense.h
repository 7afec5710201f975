#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/jalali_date.h"
#include "model/common/audit_fields.h"
#include "model/common/person_name.h"
#include "model/common/record_identity.h"
#include "model/common/report_row.h"
#include "model/funds/fund_account_ref.h"
#include "model/lists/list_cursor.h"
#include "model/lists/list_page.h"
#include "model/lists/list_sort_items.h"
#include "model/members/member_ref.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace pelvora {

// The type word of a loan fee, the one type a record carries. "i" and "e" exist only in the filter.
inline const QString incomeExpenseLoanFeeType = QStringLiteral("کارمزد وام");

// Money booked on an account besides deposits: above 0 an income, below 0 an expense; a loan fee has the
// type incomeExpenseLoanFeeType and a positive amount.
struct IncomeExpense {
    qint64 id = 0;
    qint64 fundAccountID = 0;
    std::optional<QString> type;
    std::optional<QString> title;
    qint64 amount = 0;
    JalaliDate date;
    std::optional<QString> trackingCode;
    std::optional<QString> description;
    AuditFields audit; // the names only in IncomeExpenseDetails
};

// The loan whose fee an entry is, with its borrower.
struct IncomeExpenseLoanRef {
    qint64 id = 0;
    MemberRef member;
};

// A row of the income and expense list. Rows are equal by id; a row with id 0 equals only itself.
struct IncomeExpenseListItem : IncomeExpense, ReportRow {
    FundAccountRef fundAccount;
    std::optional<IncomeExpenseLoanRef> loan; // absent too when the reply's loan has the id 0
    bool expanded = false;                    // local

    std::optional<ReportValue> columnValue(const QString& title) const override;

    friend bool operator==(const IncomeExpenseListItem& a, const IncomeExpenseListItem& b) {
        return sameRecord(a, b);
    }
};

// One entry as its GET returns it; `audit.creator` is always present.
struct IncomeExpenseDetails : IncomeExpense {
    std::optional<IncomeExpenseLoanRef> loan; // read whatever its id
};

struct IncomeExpenseStatistics {
    qint64 count = 0;
    qint64 amount = 0;
    friend bool operator==(const IncomeExpenseStatistics&, const IncomeExpenseStatistics&) = default;
};

struct IncomeExpenseCursorKeys {
    static constexpr std::array<const char*, 1> keys{"date"};
    static constexpr bool alwaysWriteSingleKey = true;
};
using IncomeExpenseCursor = ListCursor<IncomeExpenseCursorKeys>;
using IncomeExpensePage = ListPage<IncomeExpenseListItem, IncomeExpenseCursor>;

// "id", "fundAccountID", "amount" and "date" are required; the audit keys read as AuditFields.
IncomeExpense parseIncomeExpense(const Json& object);
// "id" and "member" are required.
IncomeExpenseLoanRef parseIncomeExpenseLoanRef(const Json& object);
// "fundAccount" is required; a "loan" whose "id" is 0 gives no loan.
IncomeExpenseListItem parseIncomeExpenseListItem(const Json& object);
// "creator" is required, "updater" and "loan" optional.
IncomeExpenseDetails parseIncomeExpenseDetails(const Json& object);
// "count" and "amount" of the object "statistics".
IncomeExpenseStatistics parseIncomeExpenseStatistics(const Json& object);

// Keys in order: "id" (only when not 0), "fundAccountID", "type", "title" (when present), "amount", "date",
// "trackingCode", "description" (when present). No audit key.
Json toJson(const IncomeExpense& entry);

// The first page of a sort order: {"date":{}} with "desc": true for newest.
IncomeExpenseCursor firstIncomeExpenseCursor(IncomeExpenseSortItem sort);
// A reply body: "data" with "items" and "nextCursor" (null: the last page).
IncomeExpensePage parseIncomeExpensePage(const QByteArray& body);
IncomeExpensePage parseIncomeExpensePage(const Json& body);

} // namespace pelvora
