/*
 * Registers the deposit repository and the use cases of the deposit list and form, each built over
 * that repository. The use cases depend on the DepositRepository interface, so DepositApi is named
 * in one place.
 */
#include "api/ledger/deposit_api.h"
#include "api/ledger/deposit_use_cases.h"
#include "api/lists/list_use_cases.h"
#include "app/feature_modules/feature_modules.h"
#include "app/registration/registration_kit.h"
#include "core/client/api_client.h"
#include "core/prefs/preferences.h"

namespace pelvora {

void registerDepositModule(DiContainer& c) {
    registerAs<DepositRepository, DepositApi, ApiClient, Preferences>(c);
    registerOver<FetchDepositPageUseCase, DepositRepository>(c);
    registerOver<GetDepositStatisticsUseCase, DepositRepository>(c);
    registerOver<GetDepositUseCase, DepositRepository>(c);
    registerOver<SaveDepositUseCase, DepositRepository>(c);
    registerOver<DeleteDepositUseCase, DepositRepository>(c);
    registerOver<GetDepositSortUseCase, DepositRepository>(c);
    // Also needs SettingsStore, which this module does not register; it must be in the container
    // before this use case is first built.
    registerOver<SetDepositSortUseCase, DepositRepository, SettingsStore>(c);
    registerOver<GetDepositColumnsUseCase, DepositRepository>(c);
    registerOver<SetDepositColumnsUseCase, DepositRepository>(c);
}

} // namespace pelvora
