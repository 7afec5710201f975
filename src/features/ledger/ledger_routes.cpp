#include "features/ledger/ledger_routes.h"

#include "features/ledger/deposits/deposit_form_screen.h"
#include "features/ledger/deposits/deposit_search_dialog.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/navigation/navigator.h"

namespace pelvora {

QCoro::Task<std::optional<DepositListItem>> openDepositForm(const QWidget* context,
                                                            DepositFormRequest request) {
    Navigator* navigator = Navigator::of(context);
    if (!navigator)
        co_return std::nullopt;
    DepositFormArgs args;
    args.fundId = request.fundId.value();
    args.withdrawal = request.withdrawal;
    args.depositId = request.depositId;
    args.readOnly = request.readOnly;
    args.presetMember = std::move(request.presetMember);
    args.requestId = request.requestId;
    args.request = std::move(request.request);
    auto* form = new DepositFormScreen(DepositFormUseCases::fromContainer(), std::move(args));
    auto pushing = pushScreen(navigator, form);
    co_return co_await std::move(pushing);
}

QCoro::Task<std::optional<DepositFilter>> openDepositSearch(const QWidget* context,
                                                            GetCurrencyUseCase currency, TokenFundClaim claim,
                                                            DepositFilter filter) {
    return showDialog<DepositSearchDialog>(
        context, [currency, claim, filter] { return new DepositSearchDialog(currency, claim, filter); });
}

} // namespace pelvora
