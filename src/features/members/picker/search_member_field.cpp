/*
 * Builds the optional member field of a search dialog over a list it shares with that field, so a
 * pick or a clear in the field is what member() answers next, with no copying step between.
 */
#include "features/members/picker/search_member_field.h"

#include "features/members/picker/member_select_field.h"

namespace pelvora {

MemberSelectField* SearchMemberChoice::makeField(const MemberPickerUseCases& members, qint64 fundId,
                                                 const std::optional<MemberBrief>& start, bool startGroup,
                                                 bool reader, qint64 leaderId, QWidget* parent) {
    if (start) {
        *members_ = {*start};
        if (reader)
            group_ = startGroup;
    }
    MemberSelectFieldOptions member;
    member.label = QStringLiteral("عضو");
    member.fundId = fundId;
    member.members = members;
    member.selection = members_;
    member.optional = true;
    if (reader) {
        member.groupValue = group_;
        // The field keeps no group value, so the new one is stored here and handed back to be
        // shown. The lambda holds `this`, so the choice must live as long as its field.
        member.onGroupChanged = [this](std::optional<bool> value) {
            group_ = value;
            field_->setGroupValue(value);
        };
    } else {
        member.filter.leaderID = leaderId;
    }
    field_ = new MemberSelectField(std::move(member), parent);
    field_->setObjectName(QStringLiteral("member"));
    return field_;
}

std::optional<MemberBrief> SearchMemberChoice::member() const {
    if (members_->isEmpty())
        return std::nullopt;
    return members_->first();
}

} // namespace pelvora
