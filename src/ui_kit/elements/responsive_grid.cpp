/*
 * Places children row by row in equal columns whose number follows the width. columnsAt fixes the
 * column count and cell width, cellsAt assigns each child a row and a span without touching any
 * widget, and arrange measures the rows and, when asked, sets the geometry. Measuring and placing
 * share this path, so the height reported matches the layout made.
 */
#include "ui_kit/elements/responsive_grid.h"

#include <QSpacerItem>
#include <QWidget>

#include <algorithm>

namespace pelvora {

ResponsiveGrid::ResponsiveGrid(int gap, std::optional<int> maxWidth, QWidget* parent)
    : GridLayoutBase(parent), gap_(gap), maxWidth_(maxWidth) {}

void ResponsiveGrid::addWidget(QWidget* widget, int flex) {
    addChildWidget(widget);
    // A negative flex is raised to 0, because a negative tag means a spacer.
    append(new QWidgetItem(widget), std::max(0, flex));
}

void ResponsiveGrid::addSpacer() {
    append(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), -1);
}

ResponsiveGrid::Columns ResponsiveGrid::columnsAt(int width) const {
    if (maxWidth_)
        width = std::min(width, *maxWidth_);
    width = std::max(width, 0);
    // n columns have n - 1 gaps, hence the added gap. Width 1000 with gap 16 gives 1016 / 336 = 3
    // columns of (1000 - 32) / 3 = 322.
    const int count = std::max(1, (width + gap_) / (columnWidth + gap_));
    const int cell = std::max(0, (width - gap_ * (count - 1)) / count);
    return {count, cell};
}

QList<ResponsiveGrid::Cell> ResponsiveGrid::cellsAt(int width) const {
    const auto [c, w] = columnsAt(width);
    // A plain copy, since a lambda cannot capture a structured binding before C++20.
    const int cellWidth = w;
    QList<Cell> cells;
    // Counts cells across all rows: `s / c` is the row and `s % c` the column.
    int s = 0;
    auto span = [this, cellWidth](int k) { return k * cellWidth + (k - 1) * gap_; };
    const QList<Entry>& items = entries();
    for (int i = 0; i < items.size(); ++i) {
        const Entry& entry = items[i];
        if (entry.tag < 0) {
            const int used = s % c;
            if (used != 0) {
                // With 3 columns of 322, gap 16 and one cell used, the box starts at 338 and is 2
                // * 322 + 16 = 660 wide. A spacer at the start of a row adds nothing.
                const int d = c - used;
                cells.append({-1, s / c, used * (w + gap_), span(d)});
                s += d;
            }
            continue;
        }
        // Hidden children take no cell, so those after them move up.
        if (entry.item->widget() && entry.item->widget()->isHidden())
            continue;
        const int k = entry.tag > 0 ? std::min(entry.tag, c) : 1;
        if (s % c + k > c)
            s += c - s % c; // does not fit: wraps to the next row
        cells.append({i, s / c, (s % c) * (w + gap_), span(k)});
        s += k;
    }
    return cells;
}

int ResponsiveGrid::arrange(const QRect& rect, bool apply) const {
    const QMargins margins = contentsMargins();
    const QRect area = rect.marginsRemoved(margins);
    const auto [c, w] = columnsAt(area.width());
    const int blockWidth = c * w + (c - 1) * gap_;
    const int left = area.left() + std::max(0, (area.width() - blockWidth) / 2);
    const bool rtl = rightToLeft();
    const QList<Cell> cells = cellsAt(area.width());
    int y = area.top();
    int row = 0;
    int rowHeight = 0;
    // Points into `cells`, which must not change while rows are pending. Geometry waits until the
    // row ends, because each child gets the height of the tallest.
    QList<QPair<const Cell*, int>> pending; // cells of the current row with their heights
    auto flush = [&] {
        for (const auto& [cell, height] : pending) {
            if (!apply || cell->index < 0)
                continue;
            const int x = rtl ? left + blockWidth - cell->x - cell->width : left + cell->x;
            entries()[cell->index].item->setGeometry(QRect(x, y, cell->width, rowHeight));
        }
        pending.clear();
    };
    bool any = false;
    for (const Cell& cell : cells) {
        if (cell.row != row) {
            // Has to run before `y` moves on, as it places the finished row at the old `y`.
            flush();
            y += rowHeight + gap_;
            rowHeight = 0;
            row = cell.row;
        }
        int height = 0;
        if (cell.index >= 0) {
            QLayoutItem* item = entries()[cell.index].item;
            height = item->hasHeightForWidth() ? item->heightForWidth(cell.width) : item->sizeHint().height();
        }
        rowHeight = std::max(rowHeight, height);
        pending.append({&cell, height});
        any = true;
    }
    flush();
    return any ? y + rowHeight - area.top() + margins.top() + margins.bottom() : 0;
}

QSize ResponsiveGrid::sizeHint() const {
    const int width = maxWidth_.value_or(columnWidth * 2 + gap_);
    return {width, heightForWidth(width)};
}

QSize ResponsiveGrid::minimumSize() const {
    // Allows shrinking to 160, but takes the height at 320.
    return {columnWidth / 2, heightForWidth(columnWidth)};
}

} // namespace pelvora
