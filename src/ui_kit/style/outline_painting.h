#pragma once

class QColor;
class QPainter;
class QRect;

namespace pelvora {

// Draws the 1-pixel outline that an antialiased 1-pixel pen gives a rounded rectangle whose edges run through
// the pixel centres of `box`, with the same pixels, but cheaply: Qt's raster engine hands every blend of 96
// or more spans to its thread pool, which for a thin outline costs far more than the drawing (about a
// millisecond a tile on a busy machine). Only the corners are stroked; the straight edges are filled in
// shorter pieces.
void drawThinRoundedOutline(QPainter& painter, const QRect& box, int radius, const QColor& color);

} // namespace pelvora
