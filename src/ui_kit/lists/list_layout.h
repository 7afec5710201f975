#pragma once

#include "ui_kit/style/list_theme.h"

namespace pelvora {

// List screens take the table layout (table header, rows as cells, one-row statistics bar) from 848 wide.
inline bool isWideList(int windowWidth) {
    return windowWidth >= theme::lists::wideFrom;
}

} // namespace pelvora
