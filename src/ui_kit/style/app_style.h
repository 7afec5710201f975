#pragma once

#include "ui_kit/style/icons.h"

#include <QString>

class QAbstractButton;
class QPalette;
class QPushButton;
class QStyle;

namespace pelvora {

// Starts loading the embedded text and icon fonts on a worker thread. It may come before the QApplication
// exists (the program's start overlaps the slow part with the application's construction); they are
// registered with Qt only once startAppStyle or a wait below runs; the icon fonts only once one of them is
// asked for or startIconFonts runs. Called on the thread that makes the QApplication.
void prepareKitFonts();
// Lets the worker register the icon fonts now (the program calls it once its first screen is painted).
void startIconFonts();
// Registers the embedded text and icon fonts once (later calls do nothing); waits for a load under way.
// Every load must have ended (this waits for it) before the QApplication is destroyed.
void loadKitFonts();
// The family name under which an icon style's font was registered; waits for that style's font.
QString iconFontFamily(IconStyle style);

// The looks of the kit's buttons; the style sheet styles each by its `kind` property.
enum class ButtonKind { raised, text, back };
void setButtonKind(QAbstractButton* button, ButtonKind kind);
// A new button of that kind, keyed `key`.
QPushButton* makeKindButton(const QString& text, ButtonKind kind, const QString& key);

QPalette appPalette();
// Fusion with the kit's scroll bars (8 wide, no arrows, the thumb darkening as it is hovered and dragged) and
// the three button kinds. Painted rather than style-sheeted: an application style sheet makes every widget's
// polish and layout go through the style-sheet engine.
QStyle* makeAppStyle(); // a new style, for QApplication::setStyle to own

// The whole look: fonts, the app style with the palette, Vazirmatn FD, right to left; once the QApplication
// exists. It comes in two steps for start-up: startAppStyle sets the style and lets the fonts load on a
// worker thread; finishAppStyle waits for the text fonts (not the icon fonts) and makes Vazirmatn FD the
// application font. Nothing may lay out or draw text between the two (a font looked up before its family is
// registered stays a fallback).
void startAppStyle();
void finishAppStyle(); // does nothing before startAppStyle or a second time
void applyAppStyle();  // both, and waits for the icon fonts as well

} // namespace pelvora
