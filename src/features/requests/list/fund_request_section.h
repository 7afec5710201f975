#pragma once

#include "features/lists/section_entry.h"

namespace pelvora {

// The requests section of the fund home shell.
SectionEntry fundRequestSection();

} // namespace pelvora
