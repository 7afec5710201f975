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
    auto* form = new LoanTurnFormScreen(LoanTurnFormUseCases::fromContainer(), std::move(request));
    auto pushing = pushScreen(navigator, form);
    co_return co_await std::move(pushing);
}

QCoro::Task<std::optional<LoanTurnFilter>> openLoanTurnSearch(const QWidget* context, TokenFundClaim claim,
                                                              LoanTurnFilter filter) {
    return showDialog<LoanTurnSearchDialog>(
        context, [claim, filter] { return new LoanTurnSearchDialog(claim, filter); });
}

} // namespace pelvora
