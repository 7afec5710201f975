#include "features/funds/dashboard/dashboard_accounts_tab.h"

#include "features/funds/dashboard/dashboard_texts.h"
#include "ui_kit/style/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace pelvora {

QWidget* makeDashboardAccountsTab(const TokenFundClaim&, const QString&, PrintReady*,
                                  const std::function<void(DrawerMenuItem)>&, QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("dashboardAccountsTab"));
    auto* column = new QVBoxLayout(page);
    auto* text = new QLabel(dashboard_texts::notAvailable, page);
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setFont(theme::text::emptyMessage.font());
    text->setStyleSheet(QStringLiteral("color: %1").arg(theme::text::emptyMessage.qcolor().name()));
    column->addWidget(text, 1);
    return page;
}

} // namespace pelvora
