#pragma once

#include "ui_kit/style/icons.h"

#include <QString>

class QAbstractButton;
class QApplication;
class QPalette;

namespace pelvora {

// Registers the embedded text and icon fonts once (later calls do nothing).
void loadKitFonts();
// The family name under which an icon style's font was registered.
QString iconFontFamily(IconStyle style);

// The looks of the kit's buttons; the style sheet styles each by its `kind` property.
enum class ButtonKind { raised, text, back };
void setButtonKind(QAbstractButton* button, ButtonKind kind);

QPalette appPalette();
// The one style sheet: scroll bars (8 wide, the thumb darkening as it is hovered and dragged) and buttons.
QString appStyleSheet();

// The whole look: fonts, Fusion with the palette and style sheet, Vazirmatn FD, right to left.
void applyAppStyle(QApplication& app);

} // namespace pelvora
