#include "features/funds/my_funds/tile_grid_layout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace pelvora {

TileGridLayout::TileGridLayout(int maxSide, int gap, QWidget* parent)
    : QLayout(parent), maxSide_(maxSide), gap_(gap) {
    setContentsMargins(0, 0, 0, 0);
}

TileGridLayout::~TileGridLayout() {
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

TileGridLayout::Columns TileGridLayout::columnsAt(int width) const {
    width = std::max(width, 1);
    // The fewest columns whose tiles are no wider than the maximum side.
    const int count = std::max(1, (width + gap_ + maxSide_ + gap_ - 1) / (maxSide_ + gap_));
    const int side = std::max(1, std::min(maxSide_, (width - gap_ * (count - 1)) / count));
    return {count, side};
}

void TileGridLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

QLayoutItem* TileGridLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* TileGridLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size())
        return nullptr;
    return items_.takeAt(index);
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

int TileGridLayout::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    const auto [count, side] = columnsAt(width - m.left() - m.right());
    const int rows = (static_cast<int>(items_.size()) + count - 1) / count;
    return m.top() + m.bottom() + (rows > 0 ? rows * side + (rows - 1) * gap_ : 0);
}

void TileGridLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect area = contentsRect();
    const auto [count, side] = columnsAt(area.width());
    const int used = count * side + (count - 1) * gap_;
    const QWidget* parent = parentWidget();
    const Qt::LayoutDirection direction = parent ? parent->layoutDirection() : Qt::LeftToRight;
    const QRect block(area.x() + (area.width() - used) / 2, area.y(), used, area.height());
    for (int i = 0; i < items_.size(); ++i) {
        const QRect cell(block.x() + (i % count) * (side + gap_), block.y() + (i / count) * (side + gap_),
                         side, side);
        items_[i]->setGeometry(QStyle::visualRect(direction, block, cell));
    }
}

} // namespace pelvora
