/*
 * Finds the navigator for a widget, pushes a new account form onto it and waits there for the
 * form's answer, which becomes the caller's.
 */
#include "features/ledger/accounts/fund_account_routes.h"

#include "features/ledger/accounts/fund_account_form_screen.h"
#include "ui_kit/navigation/navigator.h"

namespace pelvora {

QCoro::Task<std::optional<FundAccount>> openFundAccountForm(const QWidget* context,
                                                            FundAccountFormRequest request) {
    Navigator* navigator = Navigator::of(context);
    // No navigator gives the same answer as a form left without saving, so a caller cannot tell
    // the two apart.
    if (!navigator)
        co_return std::nullopt;
    FundAccountFormArgs args{request.fundId.value(), request.accountId, request.readOnly};
    auto* form = new FundAccountFormScreen(FundAccountFormUseCases::fromContainer(), args);
    auto pushing = pushScreen(navigator, form);
    co_return co_await std::move(pushing);
}

} // namespace pelvora
