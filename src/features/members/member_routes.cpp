/*
 * Opens the member form through the navigator found from a widget; without a navigator the caller
 * still gets a task to await, one that yields no result.
 */
#include "features/members/member_routes.h"

#include "features/members/form/member_form_routes.h"
#include "ui_kit/navigation/navigator.h"

namespace pelvora {

QCoro::Task<std::optional<MemberFormResult>> showMemberForm(const QWidget* context,
                                                            MemberFormRequest request) {
    Navigator* navigator = Navigator::of(context);
    if (!navigator)
        return []() -> QCoro::Task<std::optional<MemberFormResult>> { co_return std::nullopt; }();
    // The values are positional, with withdrawn ahead of ownProfile, the reverse of their order in
    // MemberFormRequest.
    MemberFormArgs args{request.claim, request.memberId, request.withdrawn, request.ownProfile, std::nullopt};
    return openMemberForm(navigator, std::move(args));
}

} // namespace pelvora
