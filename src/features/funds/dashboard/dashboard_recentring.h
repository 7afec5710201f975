#pragma once

#include "model/members/member_brief.h"

#include <QList>

#include <optional>

namespace pelvora {

// What the member strip does when a list of members arrives.
struct RecentringStep {
    enum class Kind {
        none,        // the strip stays where it is
        endMovement, // a movement ends at once: the member in the middle becomes selected
        jump,        // the strip jumps to `offset` without animation, settles and selects
    };
    Kind kind = Kind::none;
    double offset = 0;

    friend bool operator==(const RecentringStep&, const RecentringStep&) = default;
};

// The strip's answer to a list:
// - while no member is selected (the first list, or every list before one selected a member): the remembered
//   member at an index l above 0 is jumped to, at l × extent − 1 (the strip settles onto l); else a movement
//   ends at once, which selects the middle member (nothing for an empty list);
// - with a selected member still listed at an index l other than the middle one: a jump to l × extent;
//   listed in the middle: nothing;
// - with a selected member no longer listed: a movement ends at once while the middle index is inside the
//   list, else a jump to the last member ((count − 1) × extent); for an empty list a movement ends, selecting
//   nothing.
RecentringStep recentringFor(const QList<MemberAbstract>& members, std::optional<qint64> selectedId,
                             std::optional<qint64> rememberedId, int middleIndex, double extent);

} // namespace pelvora
