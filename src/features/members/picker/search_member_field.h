#pragma once

#include "api/members/member_picker_use_cases.h"
#include "core/session/session_store.h"
#include "model/members/member_brief.h"

#include <QList>

#include <memory>
#include <optional>

class QWidget;

namespace pelvora {

class MemberSelectField;

// The member field of a search dialog ("عضو", keyed "member", optional) and what it holds. A reader of the
// list sees every member and the "گروه" box; otherwise the field lists the members `leaderId` leads and
// keeps no group.
class SearchMemberChoice {
public:
    // The field, on `start` (none or one member) and offering `members`; the box on `startGroup` for a
    // reader with a member.
    MemberSelectField* makeField(const MemberPickerUseCases& members, qint64 fundId,
                                 const std::optional<MemberBrief>& start, bool startGroup, bool reader,
                                 qint64 leaderId, QWidget* parent);

    MemberSelectField* field() const { return field_; }
    const QList<MemberBrief>& members() const { return *members_; }
    std::optional<MemberBrief> member() const;
    // The box's value; none while it is not shown.
    std::optional<bool> group() const { return group_; }

private:
    std::shared_ptr<QList<MemberBrief>> members_ = std::make_shared<QList<MemberBrief>>();
    std::optional<bool> group_;
    MemberSelectField* field_ = nullptr;
};

// Adds the member field to a search dialog's grid, for the claim's fund and member, and reads the choice
// into the dialog's input with `read(choice, input)`.
template <class Dialog, class Read>
void addSearchMemberField(Dialog* dialog, const MemberPickerUseCases& members, const TokenFundClaim& claim,
                          const std::optional<MemberBrief>& start, bool startGroup, bool reader, Read read) {
    auto choice = std::make_shared<SearchMemberChoice>();
    dialog->addField(choice->makeField(members, claim.fundId, start, startGroup, reader, claim.memberId,
                                       dialog->fieldsWidget()));
    dialog->onRead([choice, read](auto& input) { read(*choice, input); });
}

} // namespace pelvora
