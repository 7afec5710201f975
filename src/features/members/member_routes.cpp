#include "features/members/member_routes.h"

#include "features/lists/list_action_dialog.h"

namespace pelvora {

// The member form is not built yet: its page says so, and nothing comes back.
QCoro::Task<std::optional<MemberFormResult>> showMemberForm(const QWidget* context,
                                                            MemberFormRequest request) {
    openNotAvailable(context, request.memberId ? QStringLiteral("عضو") : QStringLiteral("عضو جدید"));
    co_return std::nullopt;
}

} // namespace pelvora
