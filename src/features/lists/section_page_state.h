#pragma once

#include "core/session/session_store.h"
#include "model/funds/fund.h"
#include "model/ledger/income_expense.h"
#include "model/loans/loan.h"
#include "model/members/member.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace pelvora {

// The fund's sections, in the order of their values (the drawer lists them in another order).
enum class DrawerMenuItem {
    dashboard,
    members,
    deposits,
    loanTurns,
    loans,
    installments,
    incomeExpenses,
    transfers,
    requests,
    withdrawnMembers,
    notifications,
};
// "DrawerMenuItem.dashboard" …; empty for a value past the last one (the sections are walked by it).
QString drawerMenuItemText(DrawerMenuItem item);

// What a section page answers to the back action.
enum class SectionBack {
    stay,                 // handled by the page itself (a dialog or a narrowing closed): the page stays
    leave,                // the page may be left
    leaveAndRefreshBelow, // it may be left, and the page under it must be refreshed
};

// The state of every section page, which the fund home shell reaches through the page's layer. A page widget
// implements it next to QWidget.
class SectionPageState {
public:
    virtual ~SectionPageState() = default;
    virtual SectionBack backAction() = 0;
    // Reloads the list from its first page and the statistics afresh; a page that tracks changes counts a
    // refresh with the flag true as a change of its own.
    virtual void refresh(std::optional<bool> changed) = 0;
    // A claims event of the session token: the member's current claim, passed to the page that stays.
    virtual void setClaim(const TokenFundClaim& claim) { (void)claim; }
    // True with the modal drawer: the page shows the drawer button in its title bar.
    virtual void setDrawerFlag(bool drawerFlag) { (void)drawerFlag; }
};

// The member, the loan-fee row and the loan a section is narrowed to.
struct SectionContext {
    std::optional<MemberListItem> member;
    std::optional<IncomeExpenseListItem> feeRow;
    std::optional<LoanListItem> loan;
};

// What the shell hands a section page that it builds under a key.
struct SectionPageRequest {
    DrawerMenuItem section = DrawerMenuItem::dashboard;
    qint64 key = 0;
    TokenFundClaim claim;
    std::shared_ptr<MyFund> fund;
    bool drawerFlag = false;
    // What the page is narrowed to; empty for an unfiltered page.
    SectionContext narrowedTo;
    // The signed-in user's id (request and notification pages), 0 when unknown.
    qint64 userId = 0;
    // The callbacks of the shell.
    std::function<void(DrawerMenuItem)> switchSection;
    std::function<void(const MemberListItem&, DrawerMenuItem)> openSectionForMember;
    std::function<void(const IncomeExpenseListItem&)> openLoanOfFee;
    std::function<void(const LoanListItem&)> openInstallmentsOfLoan;
};

} // namespace pelvora
