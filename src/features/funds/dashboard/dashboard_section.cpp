/*
 * Describes the dashboard to the fund home shell. The entry stores the page maker and the
 * permission as pointers, so making it builds no screen; the use cases are looked up only when
 * `build` is called.
 */
#include "features/funds/dashboard/dashboard_section.h"

#include "features/funds/dashboard/dashboard_screen.h"
#include "features/funds/dashboard/dashboard_texts.h"

namespace pelvora {

namespace {

QWidget* buildDashboardPage(const SectionPageRequest& request) {
    return new DashboardScreen(DashboardUseCases::fromContainer(), request.claim, request.fund,
                               request.drawerFlag, request.switchSection);
}

} // namespace

SectionEntry dashboardSection() {
    SectionEntry entry;
    entry.item = DrawerMenuItem::dashboard;
    entry.title = dashboard_texts::title;
    entry.icon = Icon::dashboard;
    entry.access = &FundPermissions::fundAccounts;
    entry.dividerAbove = true;
    entry.build = &buildDashboardPage;
    return entry;
}

} // namespace pelvora
