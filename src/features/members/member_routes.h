#pragma once

#include "core/session/session_store.h"
#include "features/members/form/member_save_flow.h"
#include "model/members/member.h"
#include "model/members/member_profile.h"

#include <QWidget>

#include <optional>
#include <variant>

#include <qcoro/qcorotask.h>

namespace pelvora {

// What the member form is opened with: an existing member (its id) or a new one (none); the own-profile
// flag (the user may edit their own or their group's profile); the withdrawn flag (opened from the
// withdrawn list).
struct MemberFormRequest {
    TokenFundClaim claim;
    std::optional<qint64> memberId;
    bool ownProfile = false;
    bool withdrawn = false;
};

// What the member form returns (MemberFormResult, member_save_flow.h): the join request of a save (its
// createdForUser names the user invited or linked), the answered join request of an approval, or the profile
// of a form left after its picture changed (only its in-memory image, none after a removal).

// Pushes the member form and waits for its result; none when it was left without one.
QCoro::Task<std::optional<MemberFormResult>> showMemberForm(const QWidget* context,
                                                            MemberFormRequest request);

} // namespace pelvora
