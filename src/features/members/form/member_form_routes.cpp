#include "features/members/form/member_form_routes.h"

#include "features/members/search/member_search_dialogs.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/navigation/navigator.h"

namespace pelvora {

QCoro::Task<std::optional<MemberFormResult>> openMemberForm(Navigator* navigator, MemberFormArgs args) {
    auto* form = new MemberFormScreen(MemberFormUseCases::fromContainer(), std::move(args));
    return pushScreen(navigator, form);
}

QCoro::Task<std::optional<MemberFilter>> openMemberSearch(const QWidget* context, GetCurrencyUseCase currency,
                                                          TokenFundClaim claim, MemberFilter filter) {
    return showDialog<MemberSearchDialog>(
        context, [currency, claim, filter] { return new MemberSearchDialog(currency, claim, filter); });
}

QCoro::Task<std::optional<MemberFilter>>
openWithdrawnMemberSearch(const QWidget* context, TokenFundClaim claim, MemberFilter filter) {
    return showDialog<WithdrawnMemberSearchDialog>(
        context, [claim, filter] { return new WithdrawnMemberSearchDialog(claim, filter); });
}

} // namespace pelvora
