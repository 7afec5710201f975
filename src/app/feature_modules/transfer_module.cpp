/*
 * Wires the transfer repository and the use cases for listing, reading, saving and deleting
 * transfers, and for the list's sort and columns. They share the repository registered first,
 * looked up when each is built.
 */
#include "api/ledger/transfer_api.h"
#include "api/ledger/transfer_use_cases.h"
#include "api/lists/list_use_cases.h"
#include "app/feature_modules/feature_modules.h"
#include "app/registration/registration_kit.h"
#include "core/client/api_client.h"
#include "core/prefs/preferences.h"

namespace pelvora {

void registerTransferModule(DiContainer& c) {
    registerAs<TransferRepository, TransferApi, ApiClient, Preferences>(c);
    registerOver<FetchTransferPageUseCase, TransferRepository>(c);
    registerOver<GetTransferStatisticsUseCase, TransferRepository>(c);
    registerOver<GetTransferUseCase, TransferRepository>(c);
    registerOver<SaveTransferUseCase, TransferRepository>(c);
    registerOver<DeleteTransferUseCase, TransferRepository>(c);
    registerOver<GetTransferSortUseCase, TransferRepository>(c);
    // Storing a sort takes the settings store too; storing the columns below goes through the
    // repository alone.
    registerOver<SetTransferSortUseCase, TransferRepository, SettingsStore>(c);
    registerOver<GetTransferColumnsUseCase, TransferRepository>(c);
    registerOver<SetTransferColumnsUseCase, TransferRepository>(c);
}

} // namespace pelvora
