#pragma once

#include "ui_kit/style/icons.h"

namespace pelvora {

// The turn of the back arrow: mirrored in a right-to-left layout, so that it points back to the right.
IconTransform backArrowTransform();

} // namespace pelvora
