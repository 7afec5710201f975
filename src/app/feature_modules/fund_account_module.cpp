#include "api/funds/fund_account_api.h"
#include "api/funds/fund_account_use_cases.h"
#include "app/feature_modules/feature_modules.h"
#include "app/registration/registration_kit.h"
#include "core/client/api_client.h"
#include "core/prefs/preferences.h"
#include "core/storage/response_cache.h"

namespace pelvora {

void registerFundAccountModule(DiContainer& c) {
    registerAs<FundAccountRepository, FundAccountApi, ApiClient, Optional<ResponseCache>, Preferences>(c);
    registerOver<GetFundAccountStatisticsUseCase, FundAccountRepository>(c);
    registerOver<GetFundAccountUseCase, FundAccountRepository>(c);
    registerOver<SaveFundAccountUseCase, FundAccountRepository>(c);
    registerOver<DeleteFundAccountUseCase, FundAccountRepository>(c);
    registerOver<SaveCheckedFundAccountsUseCase, FundAccountRepository>(c);
}

} // namespace pelvora
