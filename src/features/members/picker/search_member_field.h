#pragma once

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
    // The field, on `start` (none or one member); the box on `startGroup` for a reader with a member.
    MemberSelectField* makeField(qint64 fundId, const std::optional<MemberBrief>& start, bool startGroup,
                                 bool reader, qint64 leaderId, QWidget* parent);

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

} // namespace pelvora
