#pragma once

#include "features/lists/section_entry.h"

namespace pelvora {

// The transfers section of the fund home shell.
SectionEntry transferSection();

} // namespace pelvora
