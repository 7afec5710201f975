/*
 * Maps a section of the fund to its Persian title and to the widget that shows it. Both functions
 * are plain switches over DrawerMenuItem and keep no state. The page builder resolves the screen's
 * use cases from the container at the moment of the call, so these have to be registered before a
 * page is asked for. A section without a case of its own gets a plain page that takes its heading
 * from the title switch.
 */
#include "features/funds/shell/section_page.h"

#include "features/funds/dashboard/dashboard_screen.h"
#include "features/funds/shell/section_placeholder_page.h"
#include "features/ledger/deposits/deposit_list_screen.h"
#include "features/ledger/income_expense/income_expense_list_screen.h"
#include "features/ledger/transfers/transfer_list_screen.h"
#include "features/loans/installments/installment_list_screen.h"
#include "features/loans/loans/loan_list_screen.h"
#include "features/loans/turns/loan_turn_list_screen.h"
#include "features/members/lists/member_list_screen.h"
#include "features/members/lists/withdrawn_member_list_screen.h"
#include "features/notifications/list/fund_notification_list_screen.h"
#include "features/requests/list/fund_request_list_screen.h"

namespace pelvora {

// The switch has no default, so a compiler that checks enum switches can point out a new item
// without a title. A value that matches no case falls through to an empty string.
QString sectionTitle(DrawerMenuItem item) {
    switch (item) {
    case DrawerMenuItem::dashboard:
        return QStringLiteral("پیشخوان");
    case DrawerMenuItem::members:
        return QStringLiteral("اعضا");
    case DrawerMenuItem::deposits:
        return QStringLiteral("واریزها و برداشت‌های سپرده");
    case DrawerMenuItem::loanTurns:
        return QStringLiteral("نوبت‌های وام");
    case DrawerMenuItem::loans:
        return QStringLiteral("وام‌ها");
    case DrawerMenuItem::installments:
        return QStringLiteral("اقساط");
    case DrawerMenuItem::incomeExpenses:
        return QStringLiteral("درآمدها و هزینه‌ها");
    case DrawerMenuItem::transfers:
        return QStringLiteral("انتقال بین حساب‌ها");
    case DrawerMenuItem::requests:
        return QStringLiteral("درخواست‌ها");
    case DrawerMenuItem::withdrawnMembers:
        return QStringLiteral("اعضای انصرافی");
    case DrawerMenuItem::notifications:
        return QStringLiteral("اطلاعیه‌های صندوق");
    }
    return {};
}

// No parent is passed to the pages, so the caller has to put the result into its widget tree or
// delete it.
QWidget* buildDefaultSectionPage(const SectionPageRequest& request) {
    switch (request.section) {
    case DrawerMenuItem::dashboard:
        // The dashboard takes the claim, fund, drawer flag and switch callback one by one, while
        // the other screens take the whole request. A new request field therefore reaches the
        // dashboard only if it is added to this call.
        return new DashboardScreen(DashboardUseCases::fromContainer(), request.claim, request.fund,
                                   request.drawerFlag, request.switchSection);
    case DrawerMenuItem::members:
        return new MemberListScreen(MemberListUseCases::fromContainer(), request);
    case DrawerMenuItem::deposits:
        return new DepositListScreen(DepositListUseCases::fromContainer(), request);
    case DrawerMenuItem::incomeExpenses:
        return new IncomeExpenseListScreen(IncomeExpenseListUseCases::fromContainer(), request);
    case DrawerMenuItem::transfers:
        return new TransferListScreen(TransferListUseCases::fromContainer(), request);
    case DrawerMenuItem::installments:
        return new InstallmentListScreen(InstallmentListUseCases::fromContainer(), request);
    case DrawerMenuItem::loanTurns:
        return new LoanTurnListScreen(LoanTurnListUseCases::fromContainer(), request);
    case DrawerMenuItem::loans:
        return new LoanListScreen(LoanListUseCases::fromContainer(), request);
    case DrawerMenuItem::withdrawnMembers:
        return new WithdrawnMemberListScreen(WithdrawnMemberListUseCases::fromContainer(), request);
    case DrawerMenuItem::requests:
        return new FundRequestListScreen(RequestListUseCases::fromContainer(), request);
    case DrawerMenuItem::notifications:
        return new FundNotificationListScreen(FundNotificationListUseCases::fromContainer(), request);
    // Answers with a page rather than null. Because of this default, compilers usually do not warn
    // about a new item that has no case here.
    default:
        return new SectionPlaceholderPage(request, sectionTitle(request.section));
    }
}

} // namespace pelvora
