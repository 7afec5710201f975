// Gallery states of the first screens of the root view screens.
#include "gallery_states.h"

namespace pelvora::gallery {

QList<GalleryState> startupGalleryStates() {
    return {};
}

} // namespace pelvora::gallery
