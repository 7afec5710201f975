#pragma once

#include "features/lists/section_entry.h"

namespace pelvora {

// The notifications section of the fund home shell.
SectionEntry fundNotificationSection();

} // namespace pelvora
