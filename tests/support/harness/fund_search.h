#pragma once

// The fund lists' search dialogs in tests: the signed-in member's claim on the test fund, and the dialogs'
// use cases over fakes (the fund's one account "صندوق", rials, no members to pick).

#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "core/session/session_store.h"
#include "features/lists/search_use_cases.h"
#include "support/fakes/fake_fund_account_repository.h"
#include "support/harness/fund_access.h"
#include "support/harness/search_dialog_probe.h"

#include <memory>

namespace pelvora::test {

// Member 17 of kFundId with `permissions`.
inline TokenFundClaim searchClaim(const FundPermissions& permissions) {
    return TokenFundClaim{kFundId, QString(), 17, makeFundPermissions(false, permissions)};
}

inline SearchUseCases searchUseCases() {
    auto accounts = std::make_shared<FakeFundAccountRepository>();
    accounts->funds[kFundId] = {FundAccountRef(1, QStringLiteral("صندوق"))};
    return {GetCurrencyUseCase(std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>())),
            AccountChipsUseCases::over(accounts)};
}

} // namespace pelvora::test
