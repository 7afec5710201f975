#pragma once

#include "ui_kit/lists/paged_list_model.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"

#include <QString>

namespace pelvora {

// The body text in the secondary grey: a row's lesser values.
inline theme::TextStyle greyBodyText() {
    theme::TextStyle style = theme::text::body;
    style.color = theme::colors::secondaryText;
    return style;
}

// A narrow line's icon and label; a wide cell has neither (its column header names it).
inline void labelNarrowCell(RowCell& cell, bool wide, Icon icon, const QString& text) {
    if (wide)
        return;
    cell.icon = icon;
    cell.label = text;
}

} // namespace pelvora
