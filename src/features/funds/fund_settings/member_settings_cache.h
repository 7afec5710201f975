#pragma once

#include "model/members/member_settings.h"

#include <QHash>

#include <memory>

#include <optional>

namespace pelvora {

class Logout;

// `memberSettingsCache`: the signed-in member's settings per fund id, for the whole run, fetched once per
// fund. Emptied at sign-out, so that the next user never sees them.
class MemberSettingsCache {
public:
    static MemberSettingsCache& instance();

    // Null when nothing is held for the fund.
    MemberSettings* find(qint64 fundId);
    void put(qint64 fundId, MemberSettings settings) { settings_.emplace(fundId, std::move(settings)); }
    void remove(qint64 fundId) { settings_.remove(fundId); }
    void clear() { settings_.clear(); }
    bool isEmpty() const { return settings_.isEmpty(); }

private:
    QHash<qint64, MemberSettings> settings_;
};

// Adds the cache's clearing to the sign-out sequence; a second call for the same sequence adds nothing.
void clearMemberSettingsAtSignOut(const std::shared_ptr<Logout>& logout);

} // namespace pelvora
