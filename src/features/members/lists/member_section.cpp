/*
 * Fills in the record that describes the members section: its menu item, both titles, its icon,
 * and the pointers through which its access level, page and export are reached.
 */
#include "features/members/lists/member_section.h"

#include "features/lists/list_export_entry.h"
#include "features/members/lists/member_list_screen.h"
#include "features/members/member_texts.h"

namespace pelvora {

SectionEntry memberSection() {
    SectionEntry entry;
    entry.item = DrawerMenuItem::members;
    entry.title = member_texts::membersTitle;
    entry.ownTitle = member_texts::myMembersTitle;
    entry.icon = Icon::group;
    entry.access = &FundPermissions::members;
    entry.build = &listPage<MemberListScreen, MemberListUseCases>;
    entry.exportIn = &holdsExport<&ListExporters::members>;
    return entry;
}

} // namespace pelvora
