#pragma once

#include "features/lists/section_entry.h"

namespace pelvora {

// The incomeExpenses section of the fund home shell.
SectionEntry incomeExpenseSection();

} // namespace pelvora
