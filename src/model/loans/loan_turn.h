#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/jalali_date.h"
#include "model/common/audit_fields.h"
#include "model/common/record_identity.h"
#include "model/common/report_row.h"
#include "model/members/member_ref.h"

#include <QString>

#include <optional>

namespace pelvora {

// One member's place in the queue of loans.
struct LoanTurn {
    // dateOrder of a turn whose date names a day (below 0) and of one that names only its month.
    static constexpr qint64 dayOrder = -1073741824;
    static constexpr qint64 monthOrder = 1073741824;

    qint64 id = 0;
    qint64 memberID = 0;
    QString status;               // loanwords::turnWaiting, turnPaid or turnCancelled
    std::optional<qint64> loanID; // the loan granted for a paid turn
    JalaliDate date;
    qint64 dateOrder = 0; // below 0: the date names a day; otherwise only its month
    std::optional<qint64> amount;
    std::optional<QString> description;
    AuditFields audit; // creator and updater only in LoanTurnDetails

    bool hasDay() const { return dateOrder < 0; }
};

// A row of the loan-turn list. Equal by id; a row with id 0 only to itself.
struct LoanTurnListItem : LoanTurn, ReportRow {
    MemberRef member;
    bool expanded = false;

    // The report columns of the list (loan_report_columns.cpp).
    std::optional<ReportValue> columnValue(const QString& title) const override;

    friend bool operator==(const LoanTurnListItem& a, const LoanTurnListItem& b) { return sameRecord(a, b); }
};

// The loan that served a paid turn.
struct LoanTurnLoanRef {
    QString type;
    qint64 amount = 0;
};

// The reply to the GET of one turn.
struct LoanTurnDetails : LoanTurn {
    MemberRef member;
    std::optional<LoanTurnLoanRef> loan; // read only when "loanID" is present
};

struct LoanTurnStatistics {
    qint64 count = 0;
    friend bool operator==(const LoanTurnStatistics&, const LoanTurnStatistics&) = default;
};

LoanTurnListItem parseLoanTurnListItem(const Json& object);
// A present "loanID" requires the object "loan".
LoanTurnDetails parseLoanTurnDetails(const Json& object);
LoanTurnStatistics parseLoanTurnStatistics(const Json& object);

// "id" (only when not 0), "memberID", "status", "loanID" (when present), "date", "dateOrder", "amount" and
// "description" (when present).
Json toJson(const LoanTurn& turn);

} // namespace pelvora
