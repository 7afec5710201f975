/*
 * Registers the loan repository and its use cases. Other modules build on LoanRepository as well:
 * the installment form data and the deletion of an income or expense both take it, so removing or
 * renaming this registration breaks them.
 */
#include "api/lists/list_use_cases.h"
#include "api/loans/loan_api.h"
#include "api/loans/loan_use_cases.h"
#include "app/feature_modules/feature_modules.h"
#include "app/registration/registration_kit.h"
#include "core/client/api_client.h"
#include "core/prefs/preferences.h"

namespace pelvora {

void registerLoanModule(DiContainer& c) {
    registerAs<LoanRepository, LoanApi, ApiClient, Preferences>(c);
    registerOver<FetchMemberLoanPageUseCase, LoanRepository>(c);
    registerOver<FetchLoanPageUseCase, LoanRepository>(c);
    registerOver<GetLoanStatisticsUseCase, LoanRepository>(c);
    registerOver<GetLoanUseCase, LoanRepository>(c);
    registerOver<SaveLoanUseCase, LoanRepository>(c);
    registerOver<SettleLoanUseCase, LoanRepository>(c);
    registerOver<DeleteLoanUseCase, LoanRepository>(c);
    registerOver<GetLoanSortUseCase, LoanRepository>(c);
    // Takes SettingsStore besides the repository, unlike the column saver below.
    registerOver<SetLoanSortUseCase, LoanRepository, SettingsStore>(c);
    registerOver<GetLoanColumnsUseCase, LoanRepository>(c);
    registerOver<SetLoanColumnsUseCase, LoanRepository>(c);
}

} // namespace pelvora
