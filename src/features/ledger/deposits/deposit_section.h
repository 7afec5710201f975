#pragma once

#include "features/lists/section_entry.h"

namespace pelvora {

// The deposits section of the fund home shell.
SectionEntry depositSection();

} // namespace pelvora
