#pragma once

#include <QList>
#include <QRect>

#include <optional>

namespace pelvora {

// The columns of a wide list: equal widths between an inset on the left (56 plus 24 per trailing icon) and
// one on the right (28 plus the start extra). The table header, the row delegate and the statistics bar all
// take their cells from here, so their columns line up. Right to left: the first column is at the right.
struct TableColumns {
    int count = 0;
    int trailingIconCount = 0;
    int startExtra = 0;
};

QList<QRect> tableCellRects(const QRect& strip, const TableColumns& columns,
                            Qt::LayoutDirection direction = Qt::RightToLeft);

// The horizontal span of the rows (the list's viewport) in the coordinates of a header or a bar above or
// under them: their columns are taken from it, so that the list's inset and scroll bar move them alike.
struct ColumnSpan {
    int left = 0;
    int width = 0;
    friend bool operator==(const ColumnSpan&, const ColumnSpan&) = default;
};

// The strip of a widget `rect` narrowed to the span (the whole rect without one).
QRect columnStrip(const QRect& rect, const std::optional<ColumnSpan>& span);

} // namespace pelvora
