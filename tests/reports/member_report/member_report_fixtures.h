/*
 * Builds fixed members, deposits, loans and reports for the member report tests, together with a
 * formatter whose outside inputs are constant and a helper that spells out expected text. The loan
 * and deposit builders feed fullReport, which starts from emptyReport so that both have the same
 * report date. Each call returns a new object, so a test can change its copy freely.
 */
#pragma once

#include "model/members/member.h"
#include "model/members/member_report.h"
#include "reports/member_report/member_report_formatter.h"

#include <QMetaType>
#include <QStringList>

#include <memory>
#include <optional>

// The member, report and loans that the member report tests share.
namespace pelvora::test::member_report {

// Without the last month just lastDepositForDateTo stays unset; the other figures are the same, so
// two texts can differ by that date alone.
inline MemberListItem memberRow(bool withLastMonth = true) {
    MemberListItem row;
    row.id = 5;
    row.fundID = 1;
    row.membershipNumber = 12;
    // The profile must hold a value before its fields are written through the arrow, and the same
    // goes for the user below.
    row.profile = MemberProfile{};
    row.profile->firstName = QStringLiteral("علی");
    row.profile->lastName = QStringLiteral("رضایی");
    row.user = User{};
    row.user->mobile = 989121234567;
    MemberRowStatistics figures;
    figures.deposit = 12500000;
    if (withLastMonth)
        figures.lastDepositForDateTo = JalaliDate(1403, 5, 31);
    figures.loanBalance = 3000000;
    figures.deferredInstallmentCount = 2;
    row.statistics = figures;
    return row;
}

// Leaving months out means no list at all, which is not the same as an empty list. Withdrawals use
// this builder too, with a negative amount.
inline MemberReportDeposit reportDeposit(qint64 amount, JalaliDate paid,
                                         std::optional<QList<JalaliDate>> months = {}) {
    return {amount, paid, std::move(months)};
}

// 10 installments, 4 paid, one overdue, the next one unlike the balance.
inline MemberReportLoan runningLoan() {
    MemberReportLoan loan;
    loan.amount = 10000000;
    // The figures agree: 10 installments of 1000000, 4 of them paid, leave 6000000.
    loan.balance = 6000000;
    loan.installmentCount = 10;
    loan.lendingDate = JalaliDate(1402, 11, 15);
    loan.paidInstallmentCount = 4;
    loan.deferredInstallmentCount = 1;
    loan.nextInstallmentAmount = 1000000;
    loan.nextInstallmentDueDate = JalaliDate(1403, 7, 15);
    loan.lastInstallmentDueDate = JalaliDate(1404, 1, 15);
    return loan;
}

// One installment of the whole amount, nothing paid.
inline MemberReportLoan singleInstallmentLoan() {
    MemberReportLoan loan;
    loan.amount = 5000000;
    loan.balance = 5000000;
    loan.installmentCount = 1;
    loan.lendingDate = JalaliDate(1403, 6, 1);
    // The next installment equals the balance and is also the last, so amounts and due dates
    // coincide.
    loan.nextInstallmentAmount = 5000000;
    loan.nextInstallmentDueDate = JalaliDate(1403, 8, 1);
    loan.lastInstallmentDueDate = JalaliDate(1403, 8, 1);
    return loan;
}

// All 4 installments are paid and the balance is 0, so no next installment is set. The flag gives
// a settled loan whose last payment date is unknown.
inline MemberReportLoan settledLoan(bool withPaymentDate = true) {
    MemberReportLoan loan;
    loan.amount = 2000000;
    loan.balance = 0;
    loan.installmentCount = 4;
    loan.paidInstallmentCount = 4;
    loan.lendingDate = JalaliDate(1402, 1, 10);
    if (withPaymentDate)
        loan.lastInstallmentPaymentDate = JalaliDate(1403, 6, 20);
    return loan;
}

inline MemberReport emptyReport() {
    MemberReport report;
    // A fixed date with a time keeps expected texts independent of the day the tests run.
    report.reportDate = JalaliDate(1403, 7, 9, ClockTime{10, 30, 0});
    return report;
}

// Three deposits, two withdrawals, an ordinary and an emergency loan.
inline MemberReport fullReport() {
    MemberReport report = emptyReport();
    // The three deposits differ in their months: the same month twice, two different months, and
    // no list.
    report.lastDeposits = {reportDeposit(500000, JalaliDate(1403, 7, 1),
                                         QList<JalaliDate>{JalaliDate(1403, 7, 1), JalaliDate(1403, 7, 1)}),
                           reportDeposit(1000000, JalaliDate(1403, 6, 2),
                                         QList<JalaliDate>{JalaliDate(1403, 5, 1), JalaliDate(1403, 6, 1)}),
                           reportDeposit(500000, JalaliDate(1403, 4, 30))};
    report.lastWithdrawals = {reportDeposit(-500000, JalaliDate(1403, 3, 3)),
                              reportDeposit(-250000, JalaliDate(1402, 12, 29))};
    report.lastOrdinaryLoans = {runningLoan(), settledLoan()};
    report.lastEmergencyLoans = {singleInstallmentLoan()};
    return report;
}

// An empty optional is passed on as it is, so a test can also try a member whose count is not
// known.
inline std::shared_ptr<MemberReportFormatter> formatter(std::optional<int> deferredDeposits = 0) {
    MemberReportFormatterDeps deps;
    deps.currency = [] { return Currency::rial; };
    // Captures the count by value because the formatter calls this after the function has
    // returned. The member and the date are ignored.
    deps.deferredDepositCount = [deferredDeposits](const MemberListItem&, const JalaliDate&) {
        return deferredDeposits;
    };
    return std::make_shared<MemberReportFormatter>(deps);
}

// Lines joined by "\n"; a line "<S>" is the separator's rule (U+200F and eleven U+2500), a leading "<R>" is
// U+200F.
inline QString golden(const QStringList& lines) {
    // The marks are replaced after joining and anywhere in the text, so an expected line must not
    // contain them literally.
    QString text = lines.join(QLatin1Char('\n'));
    text.replace(QStringLiteral("<S>"), QString(QChar(0x200F)) + QString(11, QChar(0x2500)));
    text.replace(QStringLiteral("<R>"), QString(QChar(0x200F)));
    return text;
}

} // namespace pelvora::test::member_report

// Lets reports and loans be used as test data columns. The macro has to stand outside the
// namespace, hence the full names.
Q_DECLARE_METATYPE(pelvora::MemberReport)
Q_DECLARE_METATYPE(pelvora::MemberReportLoan)
