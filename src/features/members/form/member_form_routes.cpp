/*
 * Builds the member form or a member search dialog and returns the task that ends with its result,
 * or with none. These are ordinary functions, not coroutines: the form is created at the call
 * itself, and the by-value arguments are moved on before the function returns.
 */
#include "features/members/form/member_form_routes.h"

#include "features/members/search/member_search_dialogs.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/navigation/navigator.h"

namespace pelvora {

QCoro::Task<std::optional<MemberFormResult>> openMemberForm(Navigator* navigator, MemberFormArgs args) {
    // Created without a parent and handed straight to pushScreen; the form takes over args, so
    // nothing may read them after this line.
    auto* form = new MemberFormScreen(MemberFormUseCases::fromContainer(), std::move(args));
    return pushScreen(navigator, form);
}

QCoro::Task<std::optional<MemberFilter>> openMemberSearch(const QWidget* context, GetCurrencyUseCase currency,
                                                          MemberPickerUseCases members, TokenFundClaim claim,
                                                          MemberFilter filter) {
    // The dialog function is passed along with its arguments, which must stay in the order that
    // function takes them.
    return openSearchDialog<MemberFilter>(context, memberSearchDialog, std::move(currency),
                                          std::move(members), std::move(claim), std::move(filter), nullptr);
}

QCoro::Task<std::optional<MemberFilter>> openWithdrawnMemberSearch(const QWidget* context,
                                                                   MemberPickerUseCases members,
                                                                   TokenFundClaim claim,
                                                                   MemberFilter filter) {
    // The same route with the dialog for withdrawn members, which takes no currency use case.
    return openSearchDialog<MemberFilter>(context, withdrawnMemberSearchDialog, std::move(members),
                                          std::move(claim), std::move(filter), nullptr);
}

} // namespace pelvora
