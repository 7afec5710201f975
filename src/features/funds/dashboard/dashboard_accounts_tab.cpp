/*
 * Builds the dashboard's accounts tab by handing the caller's claim, fund name, print flag and
 * section switch to a fund account list screen whose use cases come from the container.
 */
#include "features/funds/dashboard/dashboard_accounts_tab.h"

#include "features/ledger/accounts/fund_account_list_screen.h"

namespace pelvora {

QWidget* makeDashboardAccountsTab(const TokenFundClaim& claim, const QString& fundName,
                                  PrintReady* printReady,
                                  const std::function<void(DrawerMenuItem)>& switchSection, QWidget* parent) {
    auto* tab = new FundAccountListScreen(FundAccountListUseCases::fromContainer(), claim, fundName,
                                          printReady, switchSection, parent);
    tab->setObjectName(QStringLiteral("dashboardAccountsTab"));
    return tab;
}

} // namespace pelvora
