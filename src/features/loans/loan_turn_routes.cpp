/*
 * Opens the loan-turn form as a pushed screen and its search as a dialog, each answering through a
 * task that stays empty when nothing was saved or chosen.
 */
#include "features/loans/loan_turn_routes.h"

#include "features/loans/turns/loan_turn_form_screen.h"
#include "features/loans/turns/loan_turn_search_dialog.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/navigation/navigator.h"

namespace pelvora {

QCoro::Task<std::optional<LoanTurnListItem>> openLoanTurnForm(const QWidget* context,
                                                              LoanTurnFormRequest request) {
    Navigator* navigator = Navigator::of(context);
    if (!navigator)
        co_return std::nullopt;
    // Created only once a navigator is found, so no form is left without an owner.
    auto* form = new LoanTurnFormScreen(LoanTurnFormUseCases::fromContainer(), std::move(request));
    auto pushing = pushScreen(navigator, form);
    co_return co_await std::move(pushing);
}

QCoro::Task<std::optional<LoanTurnFilter>> openLoanTurnSearch(const QWidget* context,
                                                              MemberPickerUseCases members,
                                                              TokenFundClaim claim, LoanTurnFilter filter) {
    // Not a coroutine itself: the dialog's task is handed back as it is.
    return openSearchDialog<LoanTurnFilter>(context, loanTurnSearchDialog, std::move(members),
                                            std::move(claim), std::move(filter), nullptr);
}

} // namespace pelvora
