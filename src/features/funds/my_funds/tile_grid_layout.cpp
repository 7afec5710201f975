/*
 * Lays equal square tiles out in rows from a maximum side and a gap. The sizes and the placement
 * share columnsAt(): arrange() takes its column count and side from it, and gives the needed
 * height whether or not it moves the items.
 */
#include "features/funds/my_funds/tile_grid_layout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace pelvora {

TileGridLayout::TileGridLayout(int maxSide, int gap, QWidget* parent)
    : GridLayoutBase(parent), maxSide_(maxSide), gap_(gap) {}

TileGridLayout::Columns TileGridLayout::columnsAt(int width) const {
    width = std::max(width, 1);
    // The fewest columns whose tiles are no wider than the maximum side.
    const int columns = std::max(1, (width + gap_ + maxSide_ + gap_ - 1) / (maxSide_ + gap_));
    // Widths with the default 192 and 8: 592 gives 3 columns of 192, while 593 gives 4 columns of
    // (593 - 24) / 4 = 142. Both floors of 1 keep the division and the tiles valid in a very
    // narrow area.
    const int side = std::max(1, std::min(maxSide_, (width - gap_ * (columns - 1)) / columns));
    return {columns, side};
}

QSize TileGridLayout::sizeHint() const {
    const QMargins m = contentsMargins();
    const int width = 3 * maxSide_ + 2 * gap_;
    return {width + m.left() + m.right(), heightForWidth(width + m.left() + m.right())};
}

QSize TileGridLayout::minimumSize() const {
    const QMargins m = contentsMargins();
    return {120 + m.left() + m.right(), 120 + m.top() + m.bottom()};
}

int TileGridLayout::arrange(const QRect& rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    const auto [columns, side] = columnsAt(area.width());
    const int tiles = count();
    const int rows = (tiles + columns - 1) / columns;
    if (apply) {
        // Integer division can leave a few pixels over, so the block of tiles is centred;
        // visualRect then mirrors cells inside that block, not inside the whole area.
        const int used = columns * side + (columns - 1) * gap_;
        const QRect block(area.x() + (area.width() - used) / 2, area.y(), used, area.height());
        const Qt::LayoutDirection direction = rightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        for (int i = 0; i < tiles; ++i) {
            const QRect cell(block.x() + (i % columns) * (side + gap_),
                             block.y() + (i / columns) * (side + gap_), side, side);
            entries()[i].item->setGeometry(QStyle::visualRect(direction, block, cell));
        }
    }
    return m.top() + m.bottom() + (rows > 0 ? rows * side + (rows - 1) * gap_ : 0);
}

} // namespace pelvora
