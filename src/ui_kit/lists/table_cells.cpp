/*
 * Cuts a strip into column cells by integer arithmetic alone, so callers passing the same span and
 * columns get the same edges.
 */
#include "ui_kit/lists/table_cells.h"

#include "ui_kit/style/list_theme.h"

#include <algorithm>

namespace pelvora {

QList<QRect> tableCellRects(const QRect& strip, const TableColumns& columns, Qt::LayoutDirection direction) {
    QList<QRect> cells;
    if (columns.count <= 0)
        return cells;
    namespace l = theme::lists;
    const int left = strip.left() + l::columnsLeft + l::trailingIcon * columns.trailingIconCount;
    const int right = strip.right() + 1 - l::columnsRight - columns.startExtra;
    // A strip narrower than its insets still yields columns.count cells, each of zero width.
    const int width = std::max(0, right - left);
    cells.reserve(columns.count);
    for (int i = 0; i < columns.count; ++i) {
        // Integer edges: neighbouring cells share their border, the last ends exactly at the inset.
        const int from = width * i / columns.count;
        // With width 100 and 3 columns the edges are 0, 33, 66 and 100, so the cells measure 33,
        // 33 and 34.
        const int to = width * (i + 1) / columns.count;
        const int x = direction == Qt::RightToLeft ? right - to : left + from;
        cells << QRect(x, strip.top(), to - from, strip.height());
    }
    return cells;
}

QRect columnStrip(const QRect& rect, const std::optional<ColumnSpan>& span) {
    if (!span)
        return rect;
    return {span->left, rect.top(), span->width, rect.height()};
}

} // namespace pelvora
