#pragma once

#include "core/prefs/preferences.h"
#include "model/funds/fund_preferences.h"
#include "model/members/member.h"

#include <memory>

namespace pelvora {

// The overdue-deposit count of a member row under its fund's stored choice ("deferredDeposit" + fund id).
class GetDeferredDepositCountUseCase {
public:
    explicit GetDeferredDepositCountUseCase(std::shared_ptr<Preferences> preferences)
        : preferences_(std::move(preferences)) {}

    // Absent when the fund's choice is off. `month` defaults to today.
    std::optional<int> operator()(const MemberListItem& row,
                                  const std::optional<JalaliDate>& month = std::nullopt) const {
        return deferredDepositCount(row, fundprefs::readDeferredDepositPreference(*preferences_, row.fundID),
                                    month);
    }

private:
    std::shared_ptr<Preferences> preferences_;
};

} // namespace pelvora
