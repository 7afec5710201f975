/*
 * Opens the loan form as a pushed screen and the loan search as a dialog, each answering through a
 * task. Arguments come by value and are moved on, so the caller need not keep them alive.
 */
#include "features/loans/loan_routes.h"

#include "core/session/session_store.h"
#include "features/loans/loans/loan_form_screen.h"
#include "features/loans/loans/loan_search_dialog.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/navigation/navigator.h"

namespace pelvora {

QCoro::Task<std::optional<LoanListItem>> openLoanForm(const QWidget* context, LoanFormRequest request) {
    Navigator* navigator = Navigator::of(context);
    // With no navigator the caller gets the same empty answer as when the form is left without
    // saving.
    if (!navigator)
        co_return std::nullopt;
    auto* form = new LoanFormScreen(LoanFormUseCases::fromContainer(), std::move(request));
    auto pushing = pushScreen(navigator, form);
    co_return co_await std::move(pushing);
}

QCoro::Task<std::optional<LoanFilter>> openLoanSearch(const QWidget* context, SearchUseCases useCases,
                                                      TokenFundClaim claim, LoanFilter filter) {
    return openSearchDialog<LoanFilter>(context, loanSearchDialog, std::move(useCases), std::move(claim),
                                        std::move(filter), nullptr);
}

} // namespace pelvora
