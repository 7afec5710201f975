#include "features/notifications/list/fund_notification_section.h"

#include "features/notifications/list/fund_notification_list_screen.h"
#include "features/notifications/notification_texts.h"

namespace pelvora {

namespace {

QWidget* buildFundNotificationPage(const SectionPageRequest& request) {
    return new FundNotificationListScreen(FundNotificationListUseCases::fromContainer(), request);
}

} // namespace

SectionEntry fundNotificationSection() {
    SectionEntry entry;
    entry.item = DrawerMenuItem::notifications;
    entry.title = notification_texts::listTitle;
    entry.icon = Icon::notifications;
    entry.access = &FundPermissions::notifications;
    entry.badge = &MyFund::unreadNotificationCount;
    entry.build = &buildFundNotificationPage;
    return entry;
}

} // namespace pelvora
