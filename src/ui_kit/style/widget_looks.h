#pragma once

#include <QRgb>

class QAbstractButton;
class QLineEdit;
class QWidget;

// The looks that a screen gives one of its widgets, built from theme colours: the only style sheets outside
// the kit's application style.
namespace pelvora::theme {

// The text colour of a label or button.
void setTextColour(QWidget* widget, QRgb colour);

// A filled box, optionally outlined (`border` 0: none) with rounded corners (only the bottom ones when
// `bottomOnly`); its children keep their looks.
struct BoxLook {
    QRgb background = 0;
    QRgb border = 0;
    int radius = 0;
    bool bottomOnly = false;
};
void setBoxLook(QWidget* widget, const BoxLook& look);

// A flat button: its text colour (and while checked another), no frame; `underline` for a link; `hover`
// (0: none) a round tint behind it while hovered.
struct FlatButtonLook {
    QRgb text = 0;
    QRgb checkedText = 0; // 0: as text
    bool underline = false;
    QRgb hover = 0;
    int radius = 0;
    int padding = 0;
};
void setFlatButtonLook(QAbstractButton* button, const FlatButtonLook& look);

// An outlined button: a thin frame of `colour` with rounded corners.
void setOutlinedButtonLook(QAbstractButton* button, QRgb colour);

// A white line field in a thin outline that thickens in the primary colour while focused.
void setOutlinedFieldLook(QLineEdit* field);

// A small label on a filled rounded pill (white text).
void setPillLabelLook(QWidget* label, QRgb background);

} // namespace pelvora::theme
