#pragma once

#include "features/lists/section_entry.h"

namespace pelvora {

// The members section of the fund home shell.
SectionEntry memberSection();

} // namespace pelvora
