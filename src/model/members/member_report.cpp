/*
 * Reads a member report of four lists, two of deposit-shaped records and two of loans, and stamps
 * it with a date. parseMemberReport passes each list through listOrEmpty with the parser for its
 * records. A missing list is harmless, but a bad record inside a present one is not skipped by the
 * record parsers.
 */
#include "model/members/member_report.h"

#include "model/common/record_json.h"

namespace pelvora {

namespace {

template <typename Parse> auto listOrEmpty(const Json& object, const char* key, Parse parse) {
    const auto value = optionalValue(object, key);
    // The decltype only names the list type that recordList would return and does not call it, so
    // the empty result suits deposits and loans alike.
    if (!value)
        return decltype(recordList(object, key, parse)){};
    return recordList(*value, key, parse);
}

} // namespace

MemberReportDeposit parseMemberReportDeposit(const Json& object) {
    MemberReportDeposit d;
    d.amount = required<qint64>(object, "amount");
    d.paymentDate = requiredApiDate(object, "paymentDate");
    // An absent value leaves forDate unset, while an empty array sets it to an empty list.
    if (const auto forDate = optionalValue(object, "forDate")) {
        // Checked before the loop so that a value of another kind is refused instead of being
        // walked as if it were a list of months.
        if (!forDate->is_array())
            throw ParseError("'forDate' is not an array");
        QList<JalaliDate> months;
        for (const Json& item : *forDate)
            months.append(apiDateFromJson(item, "forDate"));
        d.forDate = months;
    }
    return d;
}

MemberReportLoan parseMemberReportLoan(const Json& object) {
    MemberReportLoan l;
    l.amount = required<qint64>(object, "amount");
    l.balance = required<qint64>(object, "balance");
    l.installmentCount = required<qint64>(object, "installmentCount");
    l.lendingDate = requiredApiDate(object, "lendingDate");
    l.paidInstallmentCount = required<qint64>(object, "paidInstallmentCount");
    l.deferredInstallmentCount = required<qint64>(object, "deferredInstallmentCount");
    // The next and last installment fields may be missing and then stay unset, unlike the counts
    // and amounts above.
    l.nextInstallmentAmount = optional<qint64>(object, "nextInstallmentAmount");
    l.nextInstallmentDueDate = optionalApiDate(object, "nextInstallmentDueDate");
    l.lastInstallmentDueDate = optionalApiDate(object, "lastInstallmentDueDate");
    l.lastInstallmentPaymentDate = optionalApiDate(object, "lastInstallmentPaymentDate");
    return l;
}

MemberReport parseMemberReport(const Json& object, const std::optional<JalaliDate>& reportDate) {
    MemberReport r;
    r.lastDeposits = listOrEmpty(object, "lastDeposits", parseMemberReportDeposit);
    r.lastWithdrawals = listOrEmpty(object, "lastWithdrawals", parseMemberReportDeposit);
    r.lastOrdinaryLoans = listOrEmpty(object, "lastOrdinaryLoans", parseMemberReportLoan);
    r.lastEmergencyLoans = listOrEmpty(object, "lastEmergencyLoans", parseMemberReportLoan);
    // The clock is read even when a date is given, because the argument of value_or is evaluated
    // first.
    r.reportDate = reportDate.value_or(jalaliNow());
    return r;
}

MemberReport makeEmptyMemberReport() {
    MemberReport r;
    r.reportDate = jalaliNow();
    return r;
}

} // namespace pelvora
