#pragma once

#include "features/lists/section_entry.h"

namespace pelvora {

// The loanTurns section of the fund home shell.
SectionEntry loanTurnSection();

} // namespace pelvora
