/*
 * Opens the request search dialog and the request forms as awaitable tasks that end in an optional
 * result. The search hands its arguments straight to the shared dialog opener, while a form is
 * built by kind and pushed on the navigator found from the context widget.
 */
#include "features/requests/request_routes.h"

#include "features/requests/forms/request_form_screens.h"
#include "features/requests/search/request_search_dialog.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/navigation/navigator.h"

namespace pelvora {

QCoro::Task<std::optional<RequestFilter>> openRequestSearch(const QWidget* context,
                                                            MemberPickerUseCases members,
                                                            TokenFundClaim claim, RequestFilter filter) {
    return openSearchDialog<RequestFilter>(context, requestSearchDialog, std::move(members), std::move(claim),
                                           std::move(filter), nullptr);
}

QCoro::Task<std::optional<FundRequestItem>> openRequestForm(const QWidget* context,
                                                            RequestFormRequest request) {
    Navigator* navigator = Navigator::of(context);
    // Without a navigator the form cannot be pushed; the caller gets the same none as for leaving
    // without saving.
    if (!navigator)
        co_return std::nullopt;
    // Just claim and request are moved out, so request.kind is still valid in the switch below.
    RequestFormArgs args{std::move(request.claim), request.userId, std::move(request.request)};
    const RequestFormUseCases useCases = RequestFormUseCases::fromContainer();
    RequestFormPage* form = nullptr;
    switch (request.kind) {
    case RequestFormKind::deposit:
    case RequestFormKind::withdrawal:
        // Both kinds share one screen; the last argument is true for a withdrawal.
        form = new DepositRequestFormScreen(useCases, args, request.kind == RequestFormKind::withdrawal);
        break;
    case RequestFormKind::installment:
        form = new InstallmentRequestFormScreen(useCases, args);
        break;
    case RequestFormKind::loan:
        form = new LoanRequestFormScreen(useCases, args);
        break;
    }
    auto pushing = pushScreen(navigator, form);
    co_return co_await std::move(pushing);
}

} // namespace pelvora
