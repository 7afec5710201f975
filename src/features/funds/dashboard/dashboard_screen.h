#pragma once

#include "core/session/session_store.h"
#include "features/funds/dashboard/dashboard_use_cases.h"
#include "features/funds/dashboard/printable_page.h"
#include "features/lists/section_page_state.h"
#include "model/funds/fund.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QToolButton;
class QVBoxLayout;

namespace pelvora {

class DashboardMemberTab;
class DrawerButtonWithBadge;
class FilterChipBar;

// The dashboard, the fund home shell's first section page, titled "پیشخوان": the accounts tab and the members
// tab. The tab row ("حساب‌ها", "اعضا") shows only to a member with read or read-write access to
// the fund's accounts, who sees the accounts first; everyone else sees the members tab alone. The app bar
// holds the shell's drawer button when asked for it, and the print button, enabled while the shown tab is
// ready to print (and its printed form exists).
//
// As a section page: backAction() answers SectionBack::leave; refresh() is not supported, since the
// dashboard never lies under another page.
class DashboardScreen : public QWidget, public SectionPageState {
    Q_OBJECT
public:
    using SwitchSection = std::function<void(DrawerMenuItem)>;

    DashboardScreen(DashboardUseCases useCases, TokenFundClaim claim, std::shared_ptr<MyFund> fund,
                    bool showDrawerButton, SwitchSection switchSection,
                    std::function<void()> secondCallback = {}, QWidget* parent = nullptr);

    SectionBack backAction() override { return SectionBack::leave; }
    // Throws std::logic_error("Refresh is not supported.").
    void refresh(std::optional<bool> changed = std::nullopt) override;
    // Prints the shown tab when it is ready.
    void printPage();
    PrintReady* printReady() const { return printReady_; }

    // A new claim of the fund (the shell's claims events): a lost access to the accounts hides them and the
    // tab row, a new one shows the row.
    void setClaim(const TokenFundClaim& claim) override;
    // The shell's drawer flag: the drawer button shows while it is true.
    void setShowDrawerButton(bool show);
    void setDrawerFlag(bool drawerFlag) override { setShowDrawerButton(drawerFlag); }

    bool accountsShown() const { return accountsShown_; }
    // A tap on a chip of the tab row: the tab not shown is shown, with the print flag cleared.
    void selectTab(bool accounts);

    QWidget* shownPage() const { return page_; }
    DashboardMemberTab* memberTab() const;
    FilterChipBar* tabRow() const { return tabRow_; }
    QToolButton* printButton() const { return print_; }
    DrawerButtonWithBadge* drawerButton() const { return drawerButton_; }

private:
    static bool seesAccounts(const TokenFundClaim& claim);
    void buildTabRow();
    void showPage();
    void updatePrintButton();

    DashboardUseCases useCases_;
    TokenFundClaim claim_;
    std::shared_ptr<MyFund> fund_;
    SwitchSection switchSection_;
    std::function<void()> secondCallback_;
    PrintReady* printReady_;
    bool accountsShown_ = false;

    QVBoxLayout* column_;
    DrawerButtonWithBadge* drawerButton_;
    QToolButton* print_;
    FilterChipBar* tabRow_ = nullptr;
    QPointer<QWidget> page_;
};

} // namespace pelvora
