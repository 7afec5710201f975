#pragma once

#include "api/funds/fund_account_repository.h"
#include "api/funds/fund_account_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "core/base/di_container.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"

#include <memory>

namespace pelvora::test {

// The use cases of the dashboard's accounts tab and of the account form over one repository (a fake, or the
// real API against the development server), as the program registers them, with the rial as the display
// currency.
inline void registerFundAccountServices(std::shared_ptr<FundAccountRepository> accounts) {
    DiContainer& c = DiContainer::instance();
    auto settings = std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
    c.registerSingleton<GetFundAccountStatisticsUseCase>(
        [accounts](DiContainer&) { return std::make_shared<GetFundAccountStatisticsUseCase>(accounts); });
    c.registerSingleton<SaveCheckedFundAccountsUseCase>(
        [accounts](DiContainer&) { return std::make_shared<SaveCheckedFundAccountsUseCase>(accounts); });
    c.registerSingleton<DeleteFundAccountUseCase>(
        [accounts](DiContainer&) { return std::make_shared<DeleteFundAccountUseCase>(accounts); });
    c.registerSingleton<GetFundAccountUseCase>(
        [accounts](DiContainer&) { return std::make_shared<GetFundAccountUseCase>(accounts); });
    c.registerSingleton<SaveFundAccountUseCase>(
        [accounts](DiContainer&) { return std::make_shared<SaveFundAccountUseCase>(accounts); });
    if (!c.tryGet<GetCurrencyUseCase>())
        c.registerSingleton<GetCurrencyUseCase>(
            [settings](DiContainer&) { return std::make_shared<GetCurrencyUseCase>(settings); });
}

} // namespace pelvora::test
