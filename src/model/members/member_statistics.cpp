/*
 * Reads the statistics of the member list and of a single member from JSON. parseMemberStatistics
 * runs parseMemberStatisticsItem once for ordinary and once for emergency loans, and both records
 * must be there.
 */
#include "model/members/member_statistics.h"

#include "model/common/record_json.h"

namespace pelvora {

MemberListStatistics parseMemberListStatistics(const Json& object) {
    MemberListStatistics s;
    s.count = required<qint64>(object, "count");
    // The two totals stay unset when missing, so a caller can tell an unknown total from one of 0.
    s.deposit = optional<qint64>(object, "deposit");
    s.loanBalance = optional<qint64>(object, "loanBalance");
    return s;
}

MemberStatisticsItem parseMemberStatisticsItem(const Json& object) {
    MemberStatisticsItem i;
    // All six figures are required: an item lacking one fails, and with it the member's whole
    // statistics.
    i.count = required<qint64>(object, "count");
    i.amount = required<qint64>(object, "amount");
    i.balance = required<qint64>(object, "balance");
    i.contribution = required<qint64>(object, "contribution");
    i.arrears = required<qint64>(object, "arrears");
    i.deferredInstallmentCount = required<qint64>(object, "deferredInstallmentCount");
    return i;
}

MemberStatistics parseMemberStatistics(const Json& object, qint64 memberID) {
    MemberStatistics s;
    // The id comes from the caller, who must pass the member the reply was asked for; nothing in
    // the reply is checked against it.
    s.memberID = memberID;
    s.deposit = required<qint64>(object, "deposit");
    s.lastDepositForDateTo = optionalApiDate(object, "lastDepositForDateTo");
    s.withdrawal = required<qint64>(object, "withdrawal");
    s.ordinaryLoan = requiredRecord(object, "ordinaryLoan", parseMemberStatisticsItem);
    s.emergencyLoan = requiredRecord(object, "emergencyLoan", parseMemberStatisticsItem);
    return s;
}

} // namespace pelvora
