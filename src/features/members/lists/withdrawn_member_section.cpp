/*
 * Fills in the section record of the withdrawn members, which has its own titles, icon, page and
 * exporter but reads the same access field, FundPermissions::members, as the members section, so
 * both follow one permission.
 */
#include "features/members/lists/withdrawn_member_section.h"

#include "features/lists/list_export_entry.h"
#include "features/members/lists/withdrawn_member_list_screen.h"
#include "features/members/member_texts.h"

namespace pelvora {

SectionEntry withdrawnMemberSection() {
    SectionEntry entry;
    entry.item = DrawerMenuItem::withdrawnMembers;
    entry.title = member_texts::withdrawnTitle;
    entry.ownTitle = member_texts::myWithdrawnTitle;
    entry.icon = Icon::removeCircle;
    entry.access = &FundPermissions::members;
    entry.build = &listPage<WithdrawnMemberListScreen, WithdrawnMemberListUseCases>;
    entry.exportIn = &holdsExport<&ListExporters::withdrawnMembers>;
    return entry;
}

} // namespace pelvora
