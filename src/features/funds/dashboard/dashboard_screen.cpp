/*
 * Frames the dashboard: a title bar, a tab row for those who may see accounts, and one page that
 * is destroyed and built anew on each switch. The page and the screen share printReady_: the page
 * reports through it whether its content can be printed, and the screen enables the print button
 * from it. A changed claim can add or remove the tab row and move the user off the accounts page.
 */
#include "features/funds/dashboard/dashboard_screen.h"

#include "features/funds/dashboard/dashboard_accounts_tab.h"
#include "features/funds/dashboard/dashboard_member_tab.h"
#include "features/funds/dashboard/dashboard_texts.h"
#include "ui_kit/accessibility/accessible_texts.h"
#include "ui_kit/elements/cached_remote_image.h"
#include "ui_kit/lists/chrome/count_badges.h"
#include "ui_kit/lists/chrome/filter_chip_bar.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/navigation/screen_title_bar.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace pelvora {

// The order matters: showPage() hands printReady_ to the page and ends by updating print_, so both
// must exist before it runs, and buildTabRow() needs column_ with the bar already in it.
DashboardScreen::DashboardScreen(DashboardUseCases useCases, TokenFundClaim claim,
                                 std::shared_ptr<MyFund> fund, bool showDrawerButton,
                                 SwitchSection switchSection, std::function<void()> secondCallback,
                                 QWidget* parent)
    : QWidget(parent), useCases_(std::move(useCases)), claim_(std::move(claim)), fund_(std::move(fund)),
      switchSection_(std::move(switchSection)), secondCallback_(std::move(secondCallback)),
      printReady_(new PrintReady) {
    setObjectName(QStringLiteral("dashboardScreen"));
    printReady_->setParent(this);
    accountsShown_ = dashboardAccountsTabBuilt && seesAccounts(claim_);

    drawerButton_ = new DrawerButtonWithBadge(fund_, this);
    drawerButton_->setVisible(showDrawerButton);
    print_ = new QToolButton(this);
    print_->setObjectName(QStringLiteral("printButton"));
    print_->setIcon(makeIcon(Icon::print, 24, theme::color(theme::colors::white)));
    print_->setIconSize({24, 24});
    print_->setToolTip(list_texts::print);
    print_->setAutoRaise(true);
    print_->setFixedSize(40, 40);
    connect(print_, &QToolButton::clicked, this, &DashboardScreen::printPage);
    QWidget* bar = makeScreenTitleBar(dashboard_texts::title, drawerButton_, this, print_);
    connect(printReady_, &PrintReady::changed, this, &DashboardScreen::updatePrintButton);

    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    column_->addWidget(bar);
    buildTabRow();
    showPage();
}

// The `all` permission is enough by itself, whatever fundAccounts holds.
bool DashboardScreen::seesAccounts(const TokenFundClaim& claim) {
    const FundPermissions& p = claim.permissions;
    return p.all || p.fundAccounts == AccessLevel::read || p.fundAccounts == AccessLevel::readWrite;
}

void DashboardScreen::refresh(std::optional<bool>) {
    throw std::logic_error("Refresh is not supported.");
}

void DashboardScreen::buildTabRow() {
    delete tabRow_;
    tabRow_ = nullptr;
    if (!seesAccounts(claim_))
        return;
    tabRow_ = new FilterChipBar(
        {{dashboard_texts::accountsTab, accountsShown_, [this](bool) { selectTab(true); }},
         {dashboard_texts::membersTab, !accountsShown_, [this](bool) { selectTab(false); }}},
        true, {}, this);
    tabRow_->setObjectName(QStringLiteral("dashboardTabRow"));
    // Chips that switch the page below: tabs to a screen reader.
    setAccessibleRole(tabRow_, QAccessible::PageTabList);
    for (QPushButton* chip : tabRow_->chips())
        setAccessibleRole(chip, QAccessible::PageTab);
    // Position 1 is just below the title bar, so a row built later, when a page is already in the
    // column, still lands above that page.
    column_->insertWidget(1, tabRow_);
}

void DashboardScreen::selectTab(bool accounts) {
    if (accounts != accountsShown_) {
        // Cleared before the new page is built: done afterwards, it could wipe out a readiness the
        // new page has already reported.
        printReady_->set(false);
        accountsShown_ = accounts;
        showPage();
    }
    // A chip tap toggles the chip: the selection always follows the shown tab.
    if (tabRow_ && tabRow_->chips().size() == 2) {
        tabRow_->setSelected(0, accountsShown_);
        tabRow_->setSelected(1, !accountsShown_);
    }
}

// Requires accountsShown_ to be set first. Without a fund the page gets an empty name.
void DashboardScreen::showPage() {
    delete page_;
    if (accountsShown_)
        page_ = makeDashboardAccountsTab(claim_, fund_ ? fund_->name : QString(), printReady_, switchSection_,
                                         this);
    else
        page_ = new DashboardMemberTab(useCases_, claim_.fundId, fund_ ? fund_->name : QString(), printReady_,
                                       this);
    column_->addWidget(page_, 1);
    // The button also depends on the page's canPrint(), which can differ after a swap even if the
    // flag stays the same.
    updatePrintButton();
}

// Null while the accounts page is shown.
DashboardMemberTab* DashboardScreen::memberTab() const {
    return qobject_cast<DashboardMemberTab*>(page_.data());
}

// The cast goes sideways from QWidget to the separate PrintablePage base. It gives null for a page
// without that base, and the button is then disabled.
void DashboardScreen::updatePrintButton() {
    const auto* printable = dynamic_cast<const PrintablePage*>(page_.data());
    print_->setEnabled(printReady_->value() && printable && printable->canPrint());
}

void DashboardScreen::printPage() {
    auto* printable = dynamic_cast<PrintablePage*>(page_.data());
    if (printable && printReady_->value() && printable->canPrint())
        printable->printPage();
}

// If access to accounts is unchanged, the claim is only stored and the page stays as built.
// Gaining access adds the tab row and leaves the members page in place; losing it removes the row
// and, if accounts were shown, switches to the members page with printing off.
void DashboardScreen::setClaim(const TokenFundClaim& claim) {
    const bool before = seesAccounts(claim_);
    claim_ = claim;
    const bool now = seesAccounts(claim_);
    if (before == now)
        return;
    if (!now && accountsShown_) {
        printReady_->set(false);
        accountsShown_ = false;
        showPage();
    }
    buildTabRow();
}

void DashboardScreen::setShowDrawerButton(bool show) {
    drawerButton_->setVisible(show);
}

} // namespace pelvora
