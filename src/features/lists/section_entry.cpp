/*
 * Picks a section's drawer title and visibility from the member's permissions, both through one
 * access check.
 */
#include "features/lists/section_entry.h"

namespace pelvora {

namespace {

// A null access pointer means no level rules the section, so it counts as accessible; that test
// must come before the pointer is applied.
bool hasSectionAccess(const SectionEntry& entry, const FundPermissions& permissions) {
    return !entry.access || permissions.*entry.access != AccessLevel::none;
}

} // namespace

QString drawerTitle(const SectionEntry& entry, const FundPermissions& permissions) {
    return entry.ownTitle.isEmpty() || hasSectionAccess(entry, permissions) ? entry.title : entry.ownTitle;
}

bool shownInDrawer(const SectionEntry& entry, const FundPermissions& permissions) {
    return !entry.hiddenWithoutAccess || hasSectionAccess(entry, permissions);
}

} // namespace pelvora
