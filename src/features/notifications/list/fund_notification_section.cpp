#include "features/notifications/list/fund_notification_section.h"

#include "features/notifications/list/fund_notification_list_screen.h"
#include "features/notifications/notification_texts.h"

namespace pelvora {

SectionEntry fundNotificationSection() {
    SectionEntry entry;
    entry.item = DrawerMenuItem::notifications;
    entry.title = notification_texts::listTitle;
    entry.icon = Icon::notifications;
    entry.access = &FundPermissions::notifications;
    entry.badge = &MyFund::unreadNotificationCount;
    entry.build = &listPage<FundNotificationListScreen, FundNotificationListUseCases>;
    return entry;
}

} // namespace pelvora
