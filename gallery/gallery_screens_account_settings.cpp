// Gallery states of the settings, passcode and two-step password screens.
#include "gallery_states.h"

namespace pelvora::gallery {

QList<GalleryState> accountSettingsGalleryStates() {
    return {};
}

} // namespace pelvora::gallery
