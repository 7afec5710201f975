#pragma once

#include "gallery_states.h"

namespace pelvora::gallery {

// The demo list screen in each of its states.
QList<GalleryState> listGalleryStates();

} // namespace pelvora::gallery
