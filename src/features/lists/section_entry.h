#pragma once

#include "core/session/fund_permissions.h"
#include "features/lists/section_page_state.h"
#include "model/funds/fund.h"
#include "ui_kit/style/icons.h"

#include <QString>
#include <QWidget>

namespace pelvora {

struct ListExporters; // list_export_entry.h

// What the fund home shell knows of one section: its drawer line, the rights that rule it, how its page is
// built and how its list exports. Each section defines its entry beside its list screen
// (`features/ledger/deposits/deposit_section.h`: `depositSection()`); the shell gathers them in one list
// (`features/funds/shell/section_entries.h`) that its pages, the drawer and the titles read.
struct SectionEntry {
    DrawerMenuItem item = DrawerMenuItem::dashboard;
    QString title;    // the section's title, and its drawer line for a member with access
    QString ownTitle; // the drawer line without access ("اعضای من"); empty: the title
    Icon icon = Icon::dashboard;
    AccessLevel FundPermissions::*access = nullptr; // the member's level that rules the section
    bool hiddenWithoutAccess = false;               // the drawer leaves the section out without access
    bool dividerAbove = false;                      // the drawer draws a divider above its line
    qint64 MyFund::*badge = nullptr; // the fund's counter its drawer line shows from 1 on; null: no badge
    // Builds the page with its use cases from the service container; it implements SectionPageState.
    QWidget* (*build)(const SectionPageRequest& request) = nullptr;
    // Whether the registered exporters hold the list's export; null for a section that does not export.
    bool (*exportIn)(const ListExporters& exporters) = nullptr;
};

// A list section's page: its screen over its use cases from the service container.
template <typename Screen, typename UseCases> QWidget* listPage(const SectionPageRequest& request) {
    return new Screen(UseCases::fromContainer(), request);
}

// The section's drawer line for a member's permissions: the own title without access, else the title.
QString drawerTitle(const SectionEntry& entry, const FundPermissions& permissions);
// Whether the drawer shows the section for a member's permissions.
bool shownInDrawer(const SectionEntry& entry, const FundPermissions& permissions);

} // namespace pelvora
