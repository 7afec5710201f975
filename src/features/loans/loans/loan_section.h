#pragma once

#include "features/lists/section_entry.h"

namespace pelvora {

// The loans section of the fund home shell.
SectionEntry loanSection();

} // namespace pelvora
