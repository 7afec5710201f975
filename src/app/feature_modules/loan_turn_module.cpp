/*
 * Registers the loan-turn repository and the use cases over it, for the list, its statistics, a
 * single turn and its status. With no sort order to save, nothing here needs SettingsStore;
 * ApiClient and Preferences are the outside dependencies.
 */
#include "api/lists/list_use_cases.h"
#include "api/loans/turns/loan_turn_api.h"
#include "api/loans/turns/loan_turn_use_cases.h"
#include "app/feature_modules/feature_modules.h"
#include "app/registration/registration_kit.h"
#include "core/client/api_client.h"
#include "core/prefs/preferences.h"

namespace pelvora {

// The loan-turn list has no sort order of its own.
void registerLoanTurnModule(DiContainer& c) {
    registerAs<LoanTurnRepository, LoanTurnApi, ApiClient, Preferences>(c);
    registerOver<FetchLoanTurnPageUseCase, LoanTurnRepository>(c);
    registerOver<GetLoanTurnStatisticsUseCase, LoanTurnRepository>(c);
    registerOver<GetLoanTurnUseCase, LoanTurnRepository>(c);
    registerOver<SaveLoanTurnUseCase, LoanTurnRepository>(c);
    registerOver<UpdateLoanTurnStatusUseCase, LoanTurnRepository>(c);
    registerOver<DeleteLoanTurnUseCase, LoanTurnRepository>(c);
    // Getter and setter share one repository, so both work on the same columns.
    registerOver<GetLoanTurnColumnsUseCase, LoanTurnRepository>(c);
    registerOver<SetLoanTurnColumnsUseCase, LoanTurnRepository>(c);
}

} // namespace pelvora
