// Gallery states of the user home and my funds screens.
#include "gallery_states.h"

namespace pelvora::gallery {

QList<GalleryState> userHomeGalleryStates() {
    return {};
}

} // namespace pelvora::gallery
