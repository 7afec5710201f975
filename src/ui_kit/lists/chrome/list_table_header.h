#pragma once

#include "ui_kit/lists/table_cells.h"
#include "ui_kit/style/icons.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

namespace pelvora {

struct TableHeaderColumn {
    std::optional<Icon> icon;
    QString title;
    std::optional<Icon> iconOverlay = {}; // a smaller icon over the icon (paintIconWithOverlay)
};

// The column header of the wide layout: a light grey strip whose columns line up with the wide rows
// (tableCellRects with the same trailing icons and start extra).
class ListTableHeader : public QWidget {
    Q_OBJECT
public:
    ListTableHeader(QList<TableHeaderColumn> columns, int trailingIconCount = 1, int startExtra = 0,
                    QWidget* parent = nullptr);
    QSize sizeHint() const override { return {400, 56}; }
    QList<QRect> cellRects() const;
    // Lines the columns up with the rows under it (their span in this header's coordinates).
    void setColumnSpan(std::optional<ColumnSpan> span);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<TableHeaderColumn> columns_;
    int trailingIconCount_;
    int startExtra_;
    std::optional<ColumnSpan> span_;
};

} // namespace pelvora
