// A weak stand-in for the empty date, so that test fakes can build a CachedResponse before the date code is
// linked in; the real definition in pelvora_core takes precedence.
#include "core/jalali_date.h"

namespace pelvora {

__attribute__((weak)) JalaliDate::JalaliDate() : year_(0), month_(0), day_(0) {}

} // namespace pelvora
