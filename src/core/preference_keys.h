/*
 * Holds the names under which preferences are stored, as compile-time constants, and builds the
 * names that depend on a fund or topic. Fund keys come about in two ways: a stem with the id
 * appended, or a template whose placeholders are replaced. The strings are what finds a saved
 * value again, so after a changed literal, values stored under the old name are no longer found.
 */
#pragma once

#include <QLatin1String>
#include <QString>
#include <QtGlobal>

namespace pelvora::prefkey {

// Every key of the preferences store. Per-fund keys glue the fund id in decimal to their stem.
inline constexpr QLatin1String jwt{"jwt"};
inline constexpr QLatin1String currency{"currency"};
inline constexpr QLatin1String passcode{"passcode"};
inline constexpr QLatin1String passcodeHint{"passcodeHint"};
inline constexpr QLatin1String saveSort{"saveSort"};
inline constexpr QLatin1String defaultFund{"defaultFund"};
// A stem is not a complete key: deferredDeposit() appends the fund id to it, so that each fund has
// its own entry.
inline constexpr QLatin1String deferredDepositStem{"deferredDeposit"};
// The text in braces is a placeholder that fundAccounts() and fundAccount() search for literally;
// both places must spell it the same, or the braces would end up in the stored key.
inline constexpr QLatin1String fundAccountsTemplate{"fund{fundId}Accounts"};
inline constexpr QLatin1String fundAccountTemplate{"fund{fundId}Account{listId}"};
inline constexpr QLatin1String turnHasDay{"turnHasDay"};
inline constexpr QLatin1String nextMembershipNumberStem{"nextMembershipNumber"};
inline constexpr QLatin1String lastDashboardMemberStem{"lastDashboardMember"};
inline constexpr QLatin1String unreadSystemNotificationCount{"unreadSystemNotificationCount"};
inline constexpr QLatin1String banks{"banks"};
inline constexpr QLatin1String lastVersion{"lastVersion"};
inline constexpr QLatin1String fcmTopicTokenSuffix{"FcmTopicToken"};

// Sort and columns keys of the lists.
inline constexpr QLatin1String sortDeposit{"sortDeposit"};
inline constexpr QLatin1String sortIncomeExpense{"sortIncomeExpense"};
inline constexpr QLatin1String sortInstallment{"sortInstallment"};
inline constexpr QLatin1String sortLoan{"sortLoan"};
inline constexpr QLatin1String sortMember{"sortMember"};
inline constexpr QLatin1String sortWithdrawnMember{"sortWithdrawnMember"};
inline constexpr QLatin1String sortFundNotification{"sortFundNotification"};
inline constexpr QLatin1String sortRequest{"sortRequest"};
inline constexpr QLatin1String sortTransfer{"sortTransfer"};
inline constexpr QLatin1String columnsDeposit{"columnsDeposit"};
inline constexpr QLatin1String columnsIncomeExpense{"columnsIncomeExpense"};
inline constexpr QLatin1String columnsInstallment{"columnsInstallment"};
inline constexpr QLatin1String columnsLoan{"columnsLoan"};
inline constexpr QLatin1String columnsLoanTurn{"columnsLoanTurn"};
inline constexpr QLatin1String columnsMember{"columnsMember"};
inline constexpr QLatin1String columnsWithdrawnMember{"columnsWithdrawnMember"};
inline constexpr QLatin1String columnsTransfer{"columnsTransfer"};

// Fund 12 gives "deferredDeposit12".
inline QString deferredDeposit(qint64 fundId) {
    return deferredDepositStem + QString::number(fundId);
}
inline QString nextMembershipNumber(qint64 fundId) {
    return nextMembershipNumberStem + QString::number(fundId);
}
inline QString lastDashboardMember(qint64 fundId) {
    return lastDashboardMemberStem + QString::number(fundId);
}
// Fund 12 gives "fund12Accounts". The closing "s" keeps it apart from the keys of fundAccount(),
// which have a number in that place.
inline QString fundAccounts(qint64 fundId) {
    return QString(fundAccountsTemplate).replace(QLatin1String("{fundId}"), QString::number(fundId));
}
// listId is the position of the picker's FundAccountCategory.
inline QString fundAccount(qint64 fundId, int listId) {
    // Fund 12 with list 3 gives "fund12Account3". The number is part of the key, so reordering the
    // categories would make a list read another list's entry.
    return QString(fundAccountTemplate)
        .replace(QLatin1String("{fundId}"), QString::number(fundId))
        .replace(QLatin1String("{listId}"), QString::number(listId));
}
// topic is "user" or "visitor".
inline QString fcmTopicToken(const QString& topic) {
    // Here the variable part comes first: "user" gives "userFcmTopicToken".
    return topic + fcmTopicTokenSuffix;
}

} // namespace pelvora::prefkey
