#pragma once

#include "gallery_states.h"

namespace pelvora::gallery {

// The accounts tab's use cases over demo accounts, for the dashboard's states.
void registerFundAccountGalleryDemo();
// The accounts tab and the account form in their states.
QList<GalleryState> fundAccountGalleryStates();

} // namespace pelvora::gallery
