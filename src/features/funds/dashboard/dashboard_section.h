#pragma once

#include "features/lists/section_entry.h"

namespace pelvora {

// The dashboard section of the fund home shell.
SectionEntry dashboardSection();

} // namespace pelvora
