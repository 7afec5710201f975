#pragma once

#include <QRgb>

class QAbstractButton;
class QLineEdit;
class QScrollArea;
class QWidget;

// The looks that a screen gives one of its widgets, built from theme colours: the only style sheets outside
// the kit's application style.
namespace pelvora::theme {

// The text colour of a label or button.
void setTextColour(QWidget* widget, QRgb colour);

// The face of code, password, identifier and e-mail fields: the family "Vazirmatn", which draws ASCII digits
// as Latin ones (the interface's "Vazirmatn FD" draws them Persian), at the widget's size and weight.
void setPlainDigitsFont(QWidget* widget);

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
// A status chip: white text on a fully rounded fill, padded.
void setChipLabelLook(QWidget* label, QRgb background);

// A button boxed like the text fields beside it (white, outlined, its text at the start in `text`); no fill
// while disabled.
void setBoxedFieldButtonLook(QAbstractButton* button, QRgb text);

// A thin line (a QFrame divider) filled with `colour`, without its frame.
void setLineLook(QWidget* line, QRgb colour);

// A scroll area and the widget it scrolls, both without a background (the dialog shows through).
void setClearScrollLook(QScrollArea* scroll);

} // namespace pelvora::theme
