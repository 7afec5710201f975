#pragma once

#include "ui_kit/elements/grid_layout_base.h"

#include <QList>

#include <optional>

namespace pelvora {

// The layout of every form and search dialog: children flow into columns of 320 (plus the gap), in the
// reading direction, wrapping into rows; the block is centred at the top, within the maximum width.
// A spacer (addSpacer) ends the current row; a child added with a flex factor f spans min(f, columns) cells.
class ResponsiveGrid : public GridLayoutBase {
    Q_OBJECT
public:
    static constexpr int columnWidth = 320;

    explicit ResponsiveGrid(int gap, std::optional<int> maxWidth = std::nullopt, QWidget* parent = nullptr);

    void addWidget(QWidget* widget, int flex = 0);
    void addSpacer();

    // The column count and cell width at a width (after the maximum width).
    struct Columns {
        int count;
        int cellWidth;
    };
    Columns columnsAt(int width) const;
    // One placed box, with `x` counted from the reading start of the block (the right in right-to-left).
    struct Cell {
        int index; // the child's position; -1 for the empty box a spacer leaves
        int row;
        int x;
        int width;
    };
    QList<Cell> cellsAt(int width) const;

    QSize sizeHint() const override;
    QSize minimumSize() const override;

protected:
    // The tag is the flex: 0 one cell, -1 a spacer.
    int tagOf(QLayoutItem* item) const override { return item->spacerItem() ? -1 : 0; }
    int arrange(const QRect& rect, bool apply) const override;

private:
    int gap_;
    std::optional<int> maxWidth_;
};

} // namespace pelvora
