/*
 * Removes the user's stored preferences one after the other; if the first removal throws, the
 * second is not started.
 */
#include "api/account/user_local_data.h"

#include "core/prefs/preferences.h"
#include "model/funds/fund_preference_keys.h"

namespace pelvora {

QCoro::Task<void> UserLocalData::clearUserPrefs() {
    // Still needed after the first suspension, hence a copy.
    auto preferences = preferences_;
    auto removeDefaultFund = preferences->remove(prefkey::defaultFund);
    co_await std::move(removeDefaultFund);
    auto removeUnreadCount = preferences->remove(prefkey::unreadSystemNotificationCount);
    co_await std::move(removeUnreadCount);
}

} // namespace pelvora
