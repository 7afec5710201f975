/*
 * Registers the installment repository and the use cases that list, save, pay and delete
 * installments or keep the list's sort order and columns. It leans on the loan module for the form
 * data.
 */
#include "api/lists/list_use_cases.h"
#include "api/loans/installment_form_data.h"
#include "api/loans/installments/installment_api.h"
#include "api/loans/installments/installment_use_cases.h"
#include "app/feature_modules/feature_modules.h"
#include "app/registration/registration_kit.h"
#include "core/client/api_client.h"
#include "core/prefs/preferences.h"

namespace pelvora {

void registerInstallmentModule(DiContainer& c) {
    registerAs<InstallmentRepository, InstallmentApi, ApiClient, Preferences>(c);
    registerOver<FetchInstallmentPageUseCase, InstallmentRepository>(c);
    registerOver<GetInstallmentStatisticsUseCase, InstallmentRepository>(c);
    // The form data is put together over two repositories; LoanRepository is registered by
    // registerLoanModule and must be there when this is first built.
    registerOver<GetInstallmentFormDataUseCase, InstallmentRepository, LoanRepository>(c);
    registerOver<SaveInstallmentUseCase, InstallmentRepository>(c);
    registerOver<PayInstallmentUseCase, InstallmentRepository>(c);
    registerOver<DeleteInstallmentUseCase, InstallmentRepository>(c);
    registerOver<GetInstallmentSortUseCase, InstallmentRepository>(c);
    // The sort saver needs SettingsStore too, while the getter above does not.
    registerOver<SetInstallmentSortUseCase, InstallmentRepository, SettingsStore>(c);
    registerOver<GetInstallmentColumnsUseCase, InstallmentRepository>(c);
    registerOver<SetInstallmentColumnsUseCase, InstallmentRepository>(c);
}

} // namespace pelvora
