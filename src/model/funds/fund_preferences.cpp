/*
 * Gives typed access to the per-user and per-fund values in the preferences store. Each reader
 * takes its key from fund_preference_keys, asks the store and answers with a default or none when
 * nothing is stored. The writers are not coroutines themselves: they build key and value at the
 * call and hand back the store's own task for the caller to await.
 */
#include "model/funds/fund_preferences.h"

#include "core/prefs/enum_position.h"
#include "model/funds/fund_preference_keys.h"

#include <algorithm>

namespace pelvora::fundprefs {

std::optional<DefaultFund> readDefaultFund(const Preferences& prefs) {
    const auto text = storedValueOrNone([&] { return prefs.getString(prefkey::defaultFund); });
    if (!text)
        return std::nullopt;
    return defaultFundFromJson(*text);
}

QCoro::Task<void> saveDefaultFund(Preferences& prefs, std::optional<DefaultFund> fund) {
    if (!fund)
        return prefs.remove(prefkey::defaultFund);
    return prefs.setString(prefkey::defaultFund, defaultFundToJson(*fund));
}

DeferredDepositPreference readDeferredDepositPreference(const Preferences& prefs, qint64 fundId) {
    // The 3 equals the number of values in DeferredDepositPreference, positions 0 to 2, so a value
    // added to the enum has to be reflected here too.
    return readEnumPosition(prefs, prefkey::deferredDeposit(fundId), DeferredDepositPreference::off, 3);
}

QCoro::Task<void> setDeferredDepositPreference(Preferences& prefs, qint64 fundId,
                                               DeferredDepositPreference value) {
    return prefs.setInt(prefkey::deferredDeposit(fundId), enumPosition(value));
}

std::optional<QStringList> readCheckedFundAccounts(const Preferences& prefs, qint64 fundId) {
    // parseFundAccounts tells none from an empty list: none leaves every account selected, an
    // empty list deselects them all. Replacing none by an empty list here would uncheck all
    // accounts of a fund whose choice was never saved.
    return storedValueOrNone([&] { return prefs.getStringList(prefkey::fundAccounts(fundId)); });
}

QCoro::Task<void> saveCheckedFundAccounts(Preferences& prefs, qint64 fundId, const QStringList& accountIds) {
    return prefs.setStringList(prefkey::fundAccounts(fundId), accountIds);
}

std::optional<qint64> readLastFundAccount(const Preferences& prefs, qint64 fundId,
                                          FundAccountCategory category) {
    // The category enters the key as its position, so the withdrawal picker of fund 12 reads
    // "fund12Account1". saveLastFundAccount has to form the same key.
    return storedValueOrNone(
        [&] { return prefs.getInt(prefkey::fundAccount(fundId, static_cast<int>(category))); });
}

QCoro::Task<void> saveLastFundAccount(Preferences& prefs, qint64 fundId, FundAccountCategory category,
                                      qint64 accountId) {
    return prefs.setInt(prefkey::fundAccount(fundId, static_cast<int>(category)), accountId);
}

bool readTurnHasDay(const Preferences& prefs) {
    // The default replaces only a missing value; a stored false stays false.
    return storedValueOrNone([&] { return prefs.getBool(prefkey::turnHasDay); }).value_or(true);
}

QCoro::Task<void> saveTurnHasDay(Preferences& prefs, bool hasDay) {
    return prefs.setBool(prefkey::turnHasDay, hasDay);
}

qint64 readNextMembershipNumber(const Preferences& prefs, qint64 fundId) {
    const auto number =
        storedValueOrNone([&] { return prefs.getInt(prefkey::nextMembershipNumber(fundId)); });
    if (!number)
        return defaultNextMembershipNumber;
    // storeNextMembershipNumberAfter can store one past the maximum, and this brings the proposal
    // back to it.
    return std::min(*number, maxMembershipNumber);
}

QCoro::Task<void> saveNextMembershipNumber(Preferences& prefs, qint64 fundId, qint64 number) {
    return prefs.setInt(prefkey::nextMembershipNumber(fundId), number);
}

QCoro::Task<void> storeNextMembershipNumberAfter(Preferences& prefs, qint64 fundId, qint64 membershipNumber) {
    // The limit is applied before the addition, so even the largest qint64 cannot overflow. Member
    // 50 saved with 41 stored writes 51; member 5 with nothing stored writes 6.
    const qint64 next = std::min(membershipNumber, maxMembershipNumber) + 1;
    // Asks the store itself rather than readNextMembershipNumber, whose default of 2 would pass
    // for a stored number. The read happens at the call, not when the returned task is awaited.
    const auto stored =
        storedValueOrNone([&] { return prefs.getInt(prefkey::nextMembershipNumber(fundId)); });
    return saveNextMembershipNumber(prefs, fundId, stored ? std::max(*stored, next) : next);
}

std::optional<qint64> readLastDashboardMember(const Preferences& prefs, qint64 fundId) {
    return storedValueOrNone([&] { return prefs.getInt(prefkey::lastDashboardMember(fundId)); });
}

QCoro::Task<void> saveLastDashboardMember(Preferences& prefs, qint64 fundId, qint64 memberId) {
    return prefs.setInt(prefkey::lastDashboardMember(fundId), memberId);
}

qint64 readUnreadSystemNotificationCount(const Preferences& prefs) {
    return storedValueOrNone([&] { return prefs.getInt(prefkey::unreadSystemNotificationCount); })
        .value_or(0);
}

QCoro::Task<void> saveUnreadSystemNotificationCount(Preferences& prefs, qint64 count) {
    return prefs.setInt(prefkey::unreadSystemNotificationCount, count);
}

} // namespace pelvora::fundprefs
