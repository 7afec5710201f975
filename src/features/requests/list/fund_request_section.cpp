/*
 * Describes the requests section as one SectionEntry, passing permission, badge and page as
 * pointers, so access and count are read when needed rather than fixed here.
 */
#include "features/requests/list/fund_request_section.h"

#include "features/requests/list/fund_request_list_screen.h"
#include "features/requests/request_texts.h"

namespace pelvora {

SectionEntry fundRequestSection() {
    SectionEntry entry;
    entry.item = DrawerMenuItem::requests;
    entry.title = request_texts::managerTitle;
    entry.ownTitle = request_texts::ownTitle;
    entry.icon = Icon::assignment;
    entry.access = &FundPermissions::requests;
    entry.badge = &MyFund::pendingRequestCount;
    entry.build = &listPage<FundRequestListScreen, RequestListUseCases>;
    return entry;
}

} // namespace pelvora
