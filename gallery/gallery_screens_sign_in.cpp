// Gallery states of the sign-in, verification, sessions, profile and about screens.
#include "gallery_states.h"

namespace pelvora::gallery {

QList<GalleryState> signInScreenGalleryStates() {
    return {};
}

} // namespace pelvora::gallery
