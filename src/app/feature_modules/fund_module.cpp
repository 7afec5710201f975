/*
 * Registers the fund repository and the use cases for the fund list, a single fund, its logo and
 * the user's fund preferences. All but one are built over FundRepository; the one that forgets the
 * cached fund list works on the response cache directly.
 */
#include "api/funds/forget_cached_fund_list.h"
#include "api/funds/fund_api.h"
#include "api/funds/fund_use_cases.h"
#include "app/feature_modules/feature_modules.h"
#include "app/registration/registration_kit.h"
#include "core/base/app_config.h"
#include "core/client/api_client.h"
#include "core/prefs/preferences.h"
#include "core/storage/response_cache.h"

namespace pelvora {

void registerFundModule(DiContainer& c) {
    registerAs<FundRepository, FundApi, ApiClient, Preferences>(c);
    registerOver<GetDefaultFundUseCase, FundRepository>(c);
    registerOver<SetDefaultFundUseCase, FundRepository>(c);
    registerOver<GetDeferredDepositPreferenceUseCase, FundRepository>(c);
    registerOver<SetDeferredDepositPreferenceUseCase, FundRepository>(c);
    registerOver<FetchMyFundsUseCase, FundRepository>(c);
    // Written out by hand because one argument is a configuration value, not a class the container
    // can look up. The cache may be absent, hence getOptional; apiBase is read when the use case
    // is built.
    c.registerSingleton<ForgetCachedFundListUseCase>([](DiContainer& c) {
        return std::make_shared<ForgetCachedFundListUseCase>(c.getOptional<ResponseCache>(),
                                                             AppConfig::instance().apiBase);
    });
    registerOver<GetFundUseCase, FundRepository>(c);
    registerOver<FindFundByIdentifierUseCase, FundRepository>(c);
    registerOver<SaveFundUseCase, FundRepository>(c);
    registerOver<DeleteFundUseCase, FundRepository>(c);
    registerOver<SetFundVariablesUseCase, FundRepository>(c);
    registerOver<UploadFundLogoUseCase, FundRepository>(c);
    registerOver<DeleteFundLogoUseCase, FundRepository>(c);
}

} // namespace pelvora
