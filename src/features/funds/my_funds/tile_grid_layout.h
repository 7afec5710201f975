#pragma once

#include "ui_kit/elements/grid_layout_base.h"

namespace pelvora {

// Square tiles, each at most `maxSide` wide and `gap` apart in both directions, as many per row as the width
// allows, flowing in the reading direction.
class TileGridLayout : public GridLayoutBase {
    Q_OBJECT
public:
    explicit TileGridLayout(int maxSide = 192, int gap = 8, QWidget* parent = nullptr);

    // The column count and the tile side at a width.
    struct Columns {
        int count;
        int side;
    };
    Columns columnsAt(int width) const;

    QSize sizeHint() const override;
    QSize minimumSize() const override;

protected:
    int arrange(const QRect& rect, bool apply) const override;

private:
    int maxSide_;
    int gap_;
};

} // namespace pelvora
