#pragma once

#include <QList>
#include <QRect>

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

} // namespace pelvora
