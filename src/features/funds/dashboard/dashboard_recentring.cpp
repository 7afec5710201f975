/*
 * Decides, without touching the strip, how it should answer a new member list, by looking up the
 * selected or remembered id in that list.
 */
#include "features/funds/dashboard/dashboard_recentring.h"

namespace pelvora {

namespace {
int indexOf(const QList<MemberAbstract>& members, qint64 id) {
    for (int i = 0; i < members.size(); ++i)
        if (members[i].id == id)
            return i;
    return -1;
}
} // namespace

RecentringStep recentringFor(const QList<MemberAbstract>& members, std::optional<qint64> selectedId,
                             std::optional<qint64> rememberedId, int middleIndex, double extent) {
    using Kind = RecentringStep::Kind;
    if (!selectedId) {
        const int remembered = rememberedId ? indexOf(members, *rememberedId) : -1;
        // Index 0 already sits at offset 0 and needs no jump. With an extent of 160, index 3 gives
        // 3 × 160 − 1 = 479.
        if (remembered > 0)
            return {Kind::jump, remembered * extent - 1};
        return {Kind::endMovement, 0};
    }
    const int selected = indexOf(members, *selectedId);
    if (selected >= 0)
        return selected == middleIndex ? RecentringStep{} : RecentringStep{Kind::jump, selected * extent};
    if (members.isEmpty() || (middleIndex >= 0 && middleIndex < members.size()))
        return {Kind::endMovement, 0};
    return {Kind::jump, (members.size() - 1) * extent};
}

} // namespace pelvora
