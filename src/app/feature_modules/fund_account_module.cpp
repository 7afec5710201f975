/*
 * Registers the fund account repository, its use cases and the print action of the accounts tab.
 * The print action is a closure that builds the report page from the fund name and accounts it is
 * given, adding the display currency itself.
 */
#include "api/funds/fund_account_api.h"
#include "api/funds/fund_account_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "app/feature_modules/feature_modules.h"
#include "app/registration/registration_kit.h"
#include "core/client/api_client.h"
#include "core/prefs/preferences.h"
#include "core/storage/response_cache.h"
#include "features/ledger/accounts/fund_account_list_screen.h"
#include "reports/pdf/accounts_report.h"

namespace pelvora {

void registerFundAccountModule(DiContainer& c) {
    // Optional marks the response cache as a dependency that may be absent.
    registerAs<FundAccountRepository, FundAccountApi, ApiClient, Optional<ResponseCache>, Preferences>(c);
    registerOver<FetchFundAccountRefsUseCase, FundAccountRepository>(c);
    registerOver<GetFundAccountStatisticsUseCase, FundAccountRepository>(c);
    registerOver<GetFundAccountUseCase, FundAccountRepository>(c);
    registerOver<SaveFundAccountUseCase, FundAccountRepository>(c);
    registerOver<DeleteFundAccountUseCase, FundAccountRepository>(c);
    registerOver<SaveCheckedFundAccountsUseCase, FundAccountRepository>(c);
    // The accounts tab's print action: the accounts report in the display currency.
    c.registerSingleton<AccountsReportEntry>([](DiContainer& container) {
        // Looked up once, when the entry is built; a null result is kept and handled at print
        // time.
        const std::shared_ptr<GetCurrencyUseCase> currency = container.tryGet<GetCurrencyUseCase>();
        return std::make_shared<AccountsReportEntry>(
            AccountsReportEntry{[currency](const QString& fundName, const QList<FundAccount>& accounts) {
                // The currency is read on each print, so a changed setting shows in the next
                // report; without the use case it is rial.
                return makeAccountsReportPage(
                    AccountsReport{currency ? (*currency)() : Currency::rial, fundName, accounts});
            }});
    });
}

} // namespace pelvora
