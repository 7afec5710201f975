#pragma once

#include "features/lists/section_entry.h"

namespace pelvora {

// The installments section of the fund home shell.
SectionEntry installmentSection();

} // namespace pelvora
