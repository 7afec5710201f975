#pragma once

#include "api/members/member_use_cases.h"
#include "api/requests/request_use_cases.h"
#include "core/net/api_exception.h"
#include "features/members/form/member_form_body.h"

#include <memory>
#include <optional>
#include <variant>

#include <qcoro/qcorotask.h>

namespace pelvora {

// `saveMemberForm` without widgets: from the form's state it decides which one request is sent (nothing,
// the profile only, an update, a create, or the approval of a join request), asks through its host the
// confirmations that touch another person's access, copes with the server's 428 (the number's user belongs
// to another member: moved here on confirmation) and 412 (the number's owner has not registered: saved
// without a mobile on confirmation), and answers how the form closes.

// What the form closes with: the saved member's invitation or link (an empty status; createdForUser none
// when no number was sent, else a User whose id is the member's userID after the call, 0 when none, and
// whose mobile is the number sent), the answered join request, or the picture-only result of the back
// action (leaveMemberForm).
using MemberFormResult = std::variant<MemberJoinRequest, FundRequest, MemberProfile>;

// The form's state that the flow reads (built anew for a second attempt).
struct MemberSaveState {
    MemberFormBuilt built;
    std::optional<MemberDetails> details;       // loaded: an existing member
    std::optional<FundRequestItem> joinRequest; // a join request being approved
    bool readOnly = false;
};

enum class MemberSaveRequest { nothing, profileOnly, update, create, approval };

// A confirmation about the user link: `confirmMobileChange`'s title and text ("{mobile}" in it) and number.
struct MemberLinkQuestion {
    QString title;
    QString text;
    qint64 mobile = 0;
};

// The decision of one attempt: the request, what it carries, and the question to ask first (declined:
// nothing is sent).
struct MemberSavePlan {
    MemberSaveRequest request = MemberSaveRequest::nothing;
    Member member;
    std::optional<MemberProfile> profile;
    std::optional<qint64> mobile;
    std::optional<MemberLinkQuestion> question;
};
MemberSavePlan planMemberSave(const MemberSaveState& state, bool withMobile);

// The user id that a 428 names (data.member.userID), when it names one.
std::optional<qint64> linkedUserIdOf(const ApiException& e);

// What the flow needs of its form. The flow keeps the host alive; after the form has gone, isShown answers
// false and the dialogs answer false.
class MemberSaveHost {
public:
    virtual ~MemberSaveHost() = default;
    virtual bool isShown() const = 0;
    virtual MemberSaveState state() const = 0;
    virtual QCoro::Task<bool> confirmMobileChange(MemberLinkQuestion question) = 0;
    virtual QCoro::Task<bool> confirmMoveUser(ApiException error, std::optional<qint64> mobile) = 0;
    virtual QCoro::Task<bool> confirmSaveWithoutMobile(QString message) = 0;
    virtual void clearMobile() = 0;
    // The message under the mobile field (none clears it); `focus` moves the focus there.
    virtual void setMobileError(std::optional<QString> message, bool focus) = 0;
};

struct MemberSaveCalls {
    SaveMemberUseCase save;
    UpdateMemberProfileUseCase updateProfile;
    ApproveJoinRequestUseCase approve;
};

// How the flow ended: close with a result, leave (the back action's result, perhaps none), or stay open.
struct MemberSaveOutcome {
    enum class Kind { stay, leave, close };
    Kind kind = Kind::stay;
    std::optional<MemberFormResult> result;
};

// One save. A failure that is not dealt with here is thrown for the save button to show.
QCoro::Task<MemberSaveOutcome> saveMemberForm(std::shared_ptr<MemberSaveHost> host, MemberSaveCalls calls,
                                              bool withMobile = true);

} // namespace pelvora
