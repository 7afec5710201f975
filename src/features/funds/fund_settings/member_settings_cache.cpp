/*
 * Holds member settings per fund id in one program-wide cache and hooks its clearing into the
 * sign-out sequence.
 */
#include "features/funds/fund_settings/member_settings_cache.h"

#include "core/session/logout.h"

namespace pelvora {

MemberSettingsCache& MemberSettingsCache::instance() {
    static MemberSettingsCache cache;
    return cache;
}

MemberSettings* MemberSettingsCache::find(qint64 fundId) {
    const auto it = settings_.find(fundId);
    return it == settings_.end() ? nullptr : &*it;
}

void clearMemberSettingsAtSignOut(const std::shared_ptr<Logout>& logout) {
    // A weak pointer remembers the last hooked sequence without keeping it alive.
    static std::weak_ptr<Logout> hooked;
    if (!logout || hooked.lock() == logout)
        return;
    hooked = logout;
    logout->addMemoryClearer([] { MemberSettingsCache::instance().clear(); });
}

} // namespace pelvora
