#pragma once

#include "features/lists/section_entry.h"

namespace pelvora {

// The withdrawnMembers section of the fund home shell.
SectionEntry withdrawnMemberSection();

} // namespace pelvora
