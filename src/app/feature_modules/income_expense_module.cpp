/*
 * Registers the income and expense repository and its use cases for the list, the form and the
 * list preferences. Deleting and saving the sort order reach beyond this module's own repository.
 */
#include "api/ledger/income_expense_api.h"
#include "api/ledger/income_expense_use_cases.h"
#include "api/lists/list_use_cases.h"
#include "api/loans/loan_repository.h"
#include "app/feature_modules/feature_modules.h"
#include "app/registration/registration_kit.h"
#include "core/client/api_client.h"
#include "core/prefs/preferences.h"

namespace pelvora {

void registerIncomeExpenseModule(DiContainer& c) {
    registerAs<IncomeExpenseRepository, IncomeExpenseApi, ApiClient, Preferences>(c);
    registerOver<FetchIncomeExpensePageUseCase, IncomeExpenseRepository>(c);
    registerOver<GetIncomeExpenseStatisticsUseCase, IncomeExpenseRepository>(c);
    registerOver<GetIncomeExpenseUseCase, IncomeExpenseRepository>(c);
    registerOver<SaveIncomeExpenseUseCase, IncomeExpenseRepository>(c);
    // Deleting also takes the LoanRepository, which registerLoanModule provides, so this use case
    // cannot be built without that module.
    registerOver<DeleteIncomeExpenseUseCase, IncomeExpenseRepository, LoanRepository>(c);
    registerOver<GetIncomeExpenseSortUseCase, IncomeExpenseRepository>(c);
    // SettingsStore likewise comes from outside this module.
    registerOver<SetIncomeExpenseSortUseCase, IncomeExpenseRepository, SettingsStore>(c);
    registerOver<GetIncomeExpenseColumnsUseCase, IncomeExpenseRepository>(c);
    registerOver<SetIncomeExpenseColumnsUseCase, IncomeExpenseRepository>(c);
}

} // namespace pelvora
