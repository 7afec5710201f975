/*
 * Converts loan turns between JSON and their records. The list row and the details share one
 * reader for the common fields, then each adds its own parts; writing covers only the common
 * fields, without the audit data.
 */
#include "model/loans/loan_turn.h"

#include "core/l10n/date_text.h"
#include "model/common/record_json.h"

namespace pelvora {

namespace {

// Takes the base type so that both records can be filled in place; `names` is passed on to the
// audit parser.
void readTurnInto(LoanTurn& t, const Json& o, AuditNames names) {
    t.id = required<qint64>(o, "id");
    t.memberID = required<qint64>(o, "memberID");
    t.status = required<QString>(o, "status");
    t.loanID = optional<qint64>(o, "loanID");
    t.date = requiredApiDate(o, "date");
    t.dateOrder = required<qint64>(o, "dateOrder");
    t.amount = optional<qint64>(o, "amount");
    t.description = optional<QString>(o, "description");
    t.audit = parseAuditFields(o, names);
}

LoanTurnLoanRef parseLoanTurnLoanRef(const Json& o) {
    return {required<QString>(o, "type"), required<qint64>(o, "amount")};
}

} // namespace

LoanTurnListItem parseLoanTurnListItem(const Json& o) {
    LoanTurnListItem r;
    readTurnInto(r, o, AuditNames::skip);
    r.member = requiredRecord(o, "member", parseMemberRef);
    return r;
}

LoanTurnDetails parseLoanTurnDetails(const Json& o) {
    LoanTurnDetails d;
    readTurnInto(d, o, AuditNames::read);
    d.member = requiredRecord(o, "member", parseMemberRef);
    // Relies on readTurnInto having already filled loanID; a turn without one never looks at
    // "loan".
    if (d.loanID)
        d.loan = requiredRecord(o, "loan", parseLoanTurnLoanRef);
    return d;
}

LoanTurnStatistics parseLoanTurnStatistics(const Json& o) {
    return {required<qint64>(o, "count")};
}

Json toJson(const LoanTurn& t) {
    Json o = Json::object();
    if (t.id != 0)
        o["id"] = t.id;
    o["memberID"] = t.memberID;
    o["status"] = t.status;
    putIfPresent(o, "loanID", t.loanID);
    o["date"] = jalaliToJson(t.date);
    // Must travel with the date, since hasDay reads only this value to tell a day from a month.
    o["dateOrder"] = t.dateOrder;
    putIfPresent(o, "amount", t.amount);
    putIfPresent(o, "description", t.description);
    return o;
}

} // namespace pelvora
