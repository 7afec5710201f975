// Gallery states of the dashboard screens.
#include "gallery_states.h"

namespace pelvora::gallery {

QList<GalleryState> dashboardGalleryStates() {
    return {};
}

} // namespace pelvora::gallery
