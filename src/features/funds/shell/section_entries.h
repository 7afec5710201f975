#pragma once

#include "features/lists/section_entry.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace pelvora {

// Every section of the fund, in the drawer's order: the one list the shell's pages, the drawer and the
// section titles read. A new section adds its entry (defined beside its list screen) here.
const QList<SectionEntry>& sectionEntries();
// The entry of a section; null when the section has none.
const SectionEntry* findSectionEntry(DrawerMenuItem item);

// Builds the page of a section; the page should implement SectionPageState (a page without it answers
// SectionBack::leave, and leaveAndRefreshBelow when a page above it is left).
using SectionPageFactory = std::function<QWidget*(const SectionPageRequest&)>;

// The section's page as its entry builds it; null for a section without an entry.
QWidget* buildSectionPage(const SectionPageRequest& request);

} // namespace pelvora
