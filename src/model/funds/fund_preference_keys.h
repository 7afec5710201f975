#pragma once

#include <QLatin1String>
#include <QString>
#include <QtGlobal>

namespace pelvora::prefkey {

// The per-user and per-fund keys of the preferences store. Per-fund keys glue the fund id in decimal to
// their stem.
inline constexpr QLatin1String defaultFund{"defaultFund"};
inline constexpr QLatin1String deferredDepositStem{"deferredDeposit"};
inline constexpr QLatin1String fundAccountsTemplate{"fund{fundId}Accounts"};
inline constexpr QLatin1String fundAccountTemplate{"fund{fundId}Account{listId}"};
inline constexpr QLatin1String turnHasDay{"turnHasDay"};
inline constexpr QLatin1String nextMembershipNumberStem{"nextMembershipNumber"};
inline constexpr QLatin1String lastDashboardMemberStem{"lastDashboardMember"};
inline constexpr QLatin1String unreadSystemNotificationCount{"unreadSystemNotificationCount"};
inline constexpr QLatin1String banks{"banks"};

inline QString deferredDeposit(qint64 fundId) {
    return deferredDepositStem + QString::number(fundId);
}
inline QString nextMembershipNumber(qint64 fundId) {
    return nextMembershipNumberStem + QString::number(fundId);
}
inline QString lastDashboardMember(qint64 fundId) {
    return lastDashboardMemberStem + QString::number(fundId);
}
inline QString fundAccounts(qint64 fundId) {
    return QString(fundAccountsTemplate).replace(QLatin1String("{fundId}"), QString::number(fundId));
}
// listId is the position of the picker's FundAccountCategory.
inline QString fundAccount(qint64 fundId, int listId) {
    return QString(fundAccountTemplate)
        .replace(QLatin1String("{fundId}"), QString::number(fundId))
        .replace(QLatin1String("{listId}"), QString::number(listId));
}

} // namespace pelvora::prefkey
