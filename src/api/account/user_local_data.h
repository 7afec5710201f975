#pragma once

#include "core/session/logout.h"

#include <memory>

namespace pelvora {

class Preferences;

// The user's local choices in the preferences store.
class UserLocalData : public UserPrefsClearer {
public:
    explicit UserLocalData(std::shared_ptr<Preferences> preferences) : preferences_(std::move(preferences)) {}
    // Removes "defaultFund", then "unreadSystemNotificationCount".
    QCoro::Task<void> clearUserPrefs() override;

private:
    std::shared_ptr<Preferences> preferences_;
};

} // namespace pelvora
