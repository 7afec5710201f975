// Gallery states of the fund home shell, fund form and fund settings screens.
#include "gallery_states.h"

namespace pelvora::gallery {

QList<GalleryState> fundShellGalleryStates() {
    return {};
}

} // namespace pelvora::gallery
