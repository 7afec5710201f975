/*
 * Paints the strip of column titles over a wide list. The column count, trailing icon count and
 * start extra go to tableCellRects with a strip cut from the widget's own rect, and paintEvent
 * asks cellRects for fresh rects each time, so a new span needs nothing but a repaint.
 */
#include "ui_kit/lists/chrome/list_table_header.h"

#include "ui_kit/lists/table_cells.h"
#include "ui_kit/style/list_theme.h"

#include <QPainter>

namespace pelvora {

namespace l = theme::lists;

ListTableHeader::ListTableHeader(QList<TableHeaderColumn> columns, int trailingIconCount, int startExtra,
                                 QWidget* parent)
    : QWidget(parent), columns_(std::move(columns)), trailingIconCount_(trailingIconCount),
      startExtra_(startExtra) {
    setObjectName(QStringLiteral("listTableHeader"));
    setFixedHeight(56);
}

QList<QRect> ListTableHeader::cellRects() const {
    const QRect strip = columnStrip(rect().adjusted(0, l::columnsVertical, 0, -l::columnsVertical), span_);
    return tableCellRects(strip, {int(columns_.size()), trailingIconCount_, startExtra_});
}

void ListTableHeader::setColumnSpan(std::optional<ColumnSpan> span) {
    // Setting the same span again schedules no repaint.
    if (span == span_)
        return;
    span_ = span;
    update();
}

void ListTableHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), theme::color(l::tableHeaderBackground));
    painter.fillRect(QRect(0, height() - 1, width(), 1), theme::color(theme::colors::divider));
    const auto cells = cellRects();
    QFont font = theme::text::body.font();
    font.setBold(true);
    painter.setFont(font);
    for (int i = 0; i < cells.size(); ++i) {
        QRect cell = cells[i];
        if (columns_[i].icon) {
            // QRect::right() is the last pixel inside, hence the + 1: a cell at left 100, 200
            // wide, has right 299 and its icon starts at 280.
            const QRect icon(cell.right() + 1 - 20, cell.center().y() - 10, 20, 20);
            const QColor color = theme::color(theme::colors::primary);
            if (columns_[i].iconOverlay)
                paintIconWithOverlay(painter, icon, *columns_[i].icon, *columns_[i].iconOverlay, color);
            else
                paintIcon(painter, icon, *columns_[i].icon, color);
            // The title wraps in what is left, up to 272 in that example, and stays clear of the
            // icon.
            cell.setRight(icon.left() - 8);
        }
        painter.setPen(theme::color(theme::colors::primary));
        painter.drawText(cell,
                         int((Qt::AlignRight | Qt::AlignAbsolute) | Qt::AlignVCenter | Qt::TextWordWrap),
                         columns_[i].title);
    }
}

} // namespace pelvora
