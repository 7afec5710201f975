#pragma once

#include "features/lists/section_page_state.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace pelvora {

// Builds the page of a section; the page should implement SectionPageState (a page without it answers
// SectionBack::leave, and leaveAndRefreshBelow when a page above it is left).
using SectionPageFactory = std::function<QWidget*(const SectionPageRequest&)>;

// The section titles as the drawer names them for a member with all rights.
QString sectionTitle(DrawerMenuItem item);

// The program's section pages: the dashboard, the member lists and, for sections whose screens are not built
// yet, a plain page that says so under the section's title.
QWidget* buildDefaultSectionPage(const SectionPageRequest& request);

} // namespace pelvora
