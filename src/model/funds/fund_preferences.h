#pragma once

#include "core/prefs/preferences.h"
#include "model/funds/default_fund.h"
#include "model/funds/deferred_deposit_preference.h"
#include "model/funds/fund_account_category.h"

#include <QStringList>

namespace pelvora {

// One-line typed reads and writes of the per-fund and per-user keys, for the repositories that own them.
namespace fundprefs {

inline constexpr qint64 maxMembershipNumber = 999999999999999999LL;
inline constexpr qint64 defaultNextMembershipNumber = 2;

// "defaultFund": none when absent (or not a fund object); saving none removes the key.
std::optional<DefaultFund> readDefaultFund(const Preferences& prefs);
QCoro::Task<void> saveDefaultFund(Preferences& prefs, std::optional<DefaultFund> fund);

// "deferredDeposit" + fundId: off when absent.
DeferredDepositPreference readDeferredDepositPreference(const Preferences& prefs, qint64 fundId);
QCoro::Task<void> setDeferredDepositPreference(Preferences& prefs, qint64 fundId,
                                               DeferredDepositPreference value);

// "fund{fundId}Accounts": none when never saved; saving replaces the list whole.
std::optional<QStringList> readCheckedFundAccounts(const Preferences& prefs, qint64 fundId);
QCoro::Task<void> saveCheckedFundAccounts(Preferences& prefs, qint64 fundId, const QStringList& accountIds);

// "fund{fundId}Account{listId}": the account last chosen in a picker of that category.
std::optional<qint64> readLastFundAccount(const Preferences& prefs, qint64 fundId,
                                          FundAccountCategory category);
QCoro::Task<void> saveLastFundAccount(Preferences& prefs, qint64 fundId, FundAccountCategory category,
                                      qint64 accountId);

// "turnHasDay": true when absent.
bool readTurnHasDay(const Preferences& prefs);
QCoro::Task<void> saveTurnHasDay(Preferences& prefs, bool hasDay);

// "nextMembershipNumber" + fundId: 2 when absent, read capped at maxMembershipNumber.
qint64 readNextMembershipNumber(const Preferences& prefs, qint64 fundId);
QCoro::Task<void> saveNextMembershipNumber(Preferences& prefs, qint64 fundId, qint64 number);
// A member with `membershipNumber` was saved: the next proposed number is past it, and never goes below the
// one stored (saving member 5 with 41 stored keeps 41).
QCoro::Task<void> storeNextMembershipNumberAfter(Preferences& prefs, qint64 fundId, qint64 membershipNumber);

// "lastDashboardMember" + fundId: none when absent.
std::optional<qint64> readLastDashboardMember(const Preferences& prefs, qint64 fundId);
QCoro::Task<void> saveLastDashboardMember(Preferences& prefs, qint64 fundId, qint64 memberId);

// "unreadSystemNotificationCount": 0 when absent.
qint64 readUnreadSystemNotificationCount(const Preferences& prefs);
QCoro::Task<void> saveUnreadSystemNotificationCount(Preferences& prefs, qint64 count);

} // namespace fundprefs
} // namespace pelvora
