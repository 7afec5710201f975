#include "features/funds/dashboard/dashboard_accounts_tab.h"

#include "ui_kit/navigation/screen_title_bar.h"

#include <QVBoxLayout>

namespace pelvora {

QWidget* makeDashboardAccountsTab(const TokenFundClaim&, const QString&, PrintReady*,
                                  const std::function<void(DrawerMenuItem)>&, QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("dashboardAccountsTab"));
    auto* column = new QVBoxLayout(page);
    column->addWidget(makeNotAvailableText(page), 1);
    return page;
}

} // namespace pelvora
