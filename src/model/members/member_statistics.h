#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/jalali_date.h"
#include "core/l10n/signed_amount.h"

#include <optional>

namespace pelvora {

// The statistics of the member list.
struct MemberListStatistics {
    qint64 count = 0;
    std::optional<qint64> deposit;
    std::optional<qint64> loanBalance;
};

// One kind of loan of one member.
struct MemberStatisticsItem {
    qint64 count = 0;
    qint64 amount = 0;
    qint64 balance = 0;
    qint64 contribution = 0;
    qint64 arrears = 0;
    qint64 deferredInstallmentCount = 0;
};

// The statistics of one member. The deposit balance is `deposit` minus `withdrawal`.
struct MemberStatistics {
    qint64 memberID = 0; // from the call, not the reply
    qint64 deposit = 0;
    std::optional<JalaliDate> lastDepositForDateTo; // a month
    qint64 withdrawal = 0;                          // a positive amount
    MemberStatisticsItem ordinaryLoan;
    MemberStatisticsItem emergencyLoan;

    qint64 depositBalance() const {
        return saturatedDifference(deposit, withdrawal);
    } // held at the range's ends
};

MemberListStatistics parseMemberListStatistics(const Json& object);
MemberStatisticsItem parseMemberStatisticsItem(const Json& object);
MemberStatistics parseMemberStatistics(const Json& object, qint64 memberID);

} // namespace pelvora
