#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/jalali_date.h"

#include <QList>

#include <optional>

namespace pelvora {

struct MemberReportDeposit {
    qint64 amount = 0;
    JalaliDate paymentDate;
    std::optional<QList<JalaliDate>> forDate; // the months paid for
};

struct MemberReportLoan {
    qint64 amount = 0;
    qint64 balance = 0;
    qint64 installmentCount = 0;
    JalaliDate lendingDate;
    qint64 paidInstallmentCount = 0;
    qint64 deferredInstallmentCount = 0;
    std::optional<qint64> nextInstallmentAmount;
    std::optional<JalaliDate> nextInstallmentDueDate;
    std::optional<JalaliDate> lastInstallmentDueDate;
    std::optional<JalaliDate> lastInstallmentPaymentDate;
};

// The member report; `reportDate` is the moment it shows (given by the reader, not the reply).
struct MemberReport {
    QList<MemberReportDeposit> lastDeposits;
    QList<MemberReportDeposit> lastWithdrawals;
    QList<MemberReportLoan> lastOrdinaryLoans;
    QList<MemberReportLoan> lastEmergencyLoans;
    JalaliDate reportDate;
};

MemberReportDeposit parseMemberReportDeposit(const Json& object);
MemberReportLoan parseMemberReportLoan(const Json& object);
// A missing list reads as empty; `reportDate` absent: now.
MemberReport parseMemberReport(const Json& object,
                               const std::optional<JalaliDate>& reportDate = std::nullopt);
// Four empty lists dated now.
MemberReport makeEmptyMemberReport();

} // namespace pelvora
