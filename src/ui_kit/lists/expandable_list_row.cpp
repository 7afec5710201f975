/*
 * Draws list rows that open in place and turns presses on them into signals. The height of a row
 * and the rects of its parts are computed from its content, the layout and the openness; painting
 * and hit testing share these functions, so a click lands on what is drawn. Openness runs from 0
 * (closed) to 1 (open): toggle animates it under the row's key and emits sizeHintChanged, after
 * which the view asks sizeHint again and paint reads the same value. The label and value lines of
 * the open part are laid out, drawn and tapped by DetailsTable.
 */
#include "ui_kit/lists/expandable_list_row.h"

#include "core/l10n/persian_text.h"
#include "ui_kit/elements/elided_lines.h"
#include "ui_kit/elements/ribbon.h"
#include "ui_kit/feedback/clipboard_copy.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/lists/row_leading.h"
#include "ui_kit/lists/row_text.h"
#include "ui_kit/lists/table_cells.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/list_theme.h"

#include <QAbstractItemView>
#include <QEasingCurve>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVarLengthArray>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace pelvora {

namespace l = theme::lists;

namespace {

const QString missingValue = QStringLiteral("—");

const ListRowContent* noRow() {
    static const ListRowContent empty;
    return &empty;
}

// An index of a model that is not a PagedListModelBase, or a row outside 0 to itemCount() - 1,
// gives an empty row, so callers measure and paint it without a check of their own. A plain proxy
// model over the list would end here too, because index.model() is then the proxy.
ListRowContent contentOf(const QModelIndex& index) {
    const auto* model = qobject_cast<const PagedListModelBase*>(index.model());
    if (!model || index.row() < 0 || index.row() >= model->itemCount())
        return *noRow();
    return model->rowContent(index.row());
}

// The row with its late details built into `built` when they are needed and not there yet, else the row.
const ListRowContent& withDetails(const ListRowContent& row, ListRowContent& built) {
    // The result refers to either `row` or `built`, so both must outlive it; comparing addresses
    // tells a caller which one it got.
    if (!row.details.isEmpty() || !row.lateDetails)
        return row;
    built = row;
    built.details = row.lateDetails();
    return built;
}

// A maxLines of 0 or less counts as 1 and a 5 counts as 2. Heights and painting both go through
// here, so the lines reserved are the lines drawn.
int cellLines(const RowCell& cell) {
    return std::clamp(cell.maxLines, 1, 2);
}

// Wide cells stand side by side and the tallest counts; narrow cells are stacked and add up. Cells
// of 1, 2 and 1 lines take two line heights when wide and four when narrow. The leading and the
// icon button set lower bounds, and narrow rows put the leading above the cells.
int collapsedHeight(const ListRowContent& row, bool wide) {
    const int leading = row.hasLeading() ? l::leadingSide : 0;
    if (wide) {
        int cells = l::cellLineHeight;
        for (const RowCell& cell : row.cells)
            cells = std::max(cells, cellLines(cell) * l::cellLineHeight);
        return 2 * l::rowInset + std::max({leading, l::iconButton, cells});
    }
    int column = row.hasLeading() ? l::leadingSide + 4 : 0;
    for (const RowCell& cell : row.cells)
        column += cellLines(cell) * l::cellLineHeight;
    if (row.hasActions && row.hasDetails())
        column = std::max(column, l::iconButton + l::rowIcon); // more button above the arrow
    return 2 * l::rowInset + std::max(column, l::iconButton);
}

// The width the choice mark takes at the row's start.
int markWidth(const ListRowContent& row) {
    return row.mark == RowMark::none ? 0 : l::iconButton;
}

QRect arrowRect(const QRect& rect, const ListRowContent& row, bool wide, int collapsed) {
    // Placed inside the collapsed part, so the arrow stays where it is while the row grows below
    // it.
    const QRect top(rect.left(), rect.top(), rect.width(), collapsed);
    if (wide) {
        // The more button's width is skipped even in a row without actions, which keeps the arrows
        // of all wide rows in one column.
        const int x = top.left() + l::rowInset + l::iconButton + (l::trailingIcon - l::rowIcon) / 2;
        return {x, top.center().y() - l::rowIcon / 2, l::rowIcon, l::rowIcon};
    }
    if (row.hasActions)
        return {top.left() + 16, top.bottom() + 1 - 18 - l::rowIcon, l::rowIcon, l::rowIcon};
    return {top.left() + l::rowInset, top.center().y() - l::rowIcon / 2, l::rowIcon, l::rowIcon};
}

void drawText(QPainter& painter, const QRect& rect, const QString& text, const theme::TextStyle& style,
              Qt::Alignment align) {
    painter.setFont(style.font());
    painter.setPen(style.qcolor());
    // Bidi controls are stripped before measuring and cutting; rowLineText then gets only the part
    // that fits.
    const QString shown =
        painter.fontMetrics().elidedText(withoutBidiControls(text), Qt::ElideRight, rect.width());
    painter.drawText(rect, int(align | Qt::AlignVCenter | Qt::TextSingleLine), rowLineText(shown));
}

QFont pillFont(const RowPill& pill) {
    QFont font(theme::fontFamily);
    font.setPixelSize(pill.pixelSize);
    return font;
}

int pillWidth(const RowPill& pill) {
    return QFontMetrics(pillFont(pill)).horizontalAdvance(withoutBidiControls(pill.text)) +
           2 * l::pillPadding;
}

void paintPill(QPainter& painter, const QRect& rect, const RowPill& pill) {
    // Saved and restored because antialiasing, brush, pen and font would otherwise leak into
    // whatever the caller draws next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(pill.background));
    painter.drawRoundedRect(QRectF(rect), rect.height() / 2.0, rect.height() / 2.0);
    painter.setFont(pillFont(pill));
    painter.setPen(QColor::fromRgba(pill.textColor));
    drawTextLine(painter, rect, Qt::AlignCenter, rowLineText(pill.text));
    painter.restore();
}

// One cell in its rect, right to left: in narrow lines its icon and label first; the text in its style, in
// up to two lines; then its pills.
void paintCell(QPainter& painter, const QRect& rect, const RowCell& cell, bool narrow,
               RowPictures* pictures) {
    // x is the outer right edge of the space still free; each part is drawn to the left of it and
    // then moves it on. In a cell from 0 to 299 it starts at 300; a label measured at 50 gets 51,
    // is drawn from 249, and leaves x at 300 - 51 - 6 = 243.
    int x = rect.right() + 1;
    const int lines = cellLines(cell);
    // Icon, label, bank icon and pills are aligned to this first line, so a text running to two
    // lines does not move them.
    const QRect firstLine(rect.left(), rect.top(), rect.width(), l::cellLineHeight);
    if (narrow && cell.icon && cell.iconOverlay) {
        const int side = l::dateIcon;
        paintIconWithOverlay(painter, QRectF(x - side, firstLine.center().y() - side / 2.0, side, side),
                             *cell.icon, *cell.iconOverlay, theme::color(theme::colors::primary));
        x -= side + 4;
    } else if (narrow && cell.icon) {
        const int side = l::lineIcon;
        paintIcon(painter, QRectF(x - side, firstLine.center().y() - side / 2.0, side, side), *cell.icon,
                  theme::color(cell.labelColor.value_or(l::lineIconColor)));
        x -= side + 4;
    }
    if (narrow && !cell.label.isEmpty()) {
        const QFontMetrics labels(theme::text::subtitle.font());
        // The extra pixel keeps the label from being elided at its exact width. In a cell too
        // small for it, the width falls to what is left, down to 0.
        const int width = std::min(labels.horizontalAdvance(cell.label) + 1, std::max(0, x - rect.left()));
        theme::TextStyle labelStyle = theme::text::subtitle;
        if (cell.labelColor)
            labelStyle.color = *cell.labelColor;
        drawText(painter, QRect(x - width, firstLine.top(), width, l::cellLineHeight), cell.label, labelStyle,
                 Qt::AlignRight | Qt::AlignAbsolute);
        x -= width + 6;
    }
    if (cell.bank) {
        const int side = l::lineIcon;
        paintRowBankIcon(painter, QRectF(x - side, firstLine.center().y() - side / 2.0, side, side),
                         *cell.bank, pictures);
        x -= side + 6;
    }
    // Pills are measured before the text, so a long text is cut and the pills keep their full
    // width. With x at 243, the cell's left at 0 and one pill of 60, the text gets 243 - 64 = 179.
    QVarLengthArray<int, 4> pillWidths;
    int pills = 0;
    for (const RowPill& pill : cell.pills) {
        pillWidths.append(pillWidth(pill));
        pills += pillWidths.last() + 4;
    }
    QFont font = cell.style.font();
    if (!cell.family.isEmpty())
        font.setFamily(cell.family);
    const QFontMetrics metrics(font);
    const int room = std::max(0, x - rect.left() - pills);
    const QString text = withoutBidiControls(cell.text);
    // A one-line text that fits is shaped once for its width (eliding and measuring it again give the same).
    const bool plain = !text.contains(QLatin1Char('\n')) && !text.contains(QChar(0x9C)) &&
                       (lines == 1 || text.isEmpty() || (!text.front().isSpace() && !text.back().isSpace()));
    // A newline or the 0x9C character rules the short path out: the first needs splitting into
    // lines, and elidedText reads the second as a separator between alternative versions of a
    // text.
    const int plainWidth = plain ? metrics.horizontalAdvance(text) : 0;
    const bool fits = plain && plainWidth < room;
    const QString shown = fits        ? text
                          : lines > 1 ? elidedLines(text, font, room, lines)
                                      : metrics.elidedText(text, Qt::ElideRight, room);
    const QStringList parts = shown.split(QLatin1Char('\n'));
    painter.setFont(font);
    painter.setPen(cell.style.qcolor());
    int widest = 0;
    // In a table cell, a text that needs fewer lines than the cell holds is centred on them; a narrow line
    // keeps it beside its icon and label.
    const int shownLines = std::min(int(parts.size()), lines);
    // One line of text in a two-line table cell starts half a line height down.
    const int top = rect.top() + (narrow ? 0 : (lines - shownLines) * l::cellLineHeight / 2);
    for (int i = 0; i < shownLines; ++i) {
        const QRect line(x - room, top + i * l::cellLineHeight, room, l::cellLineHeight);
        drawTextLine(painter, line, Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter,
                     rowLineText(parts[i]));
        // The pills follow the widest line, so they clear both lines of a two-line text.
        widest = std::max(widest, fits ? plainWidth : metrics.horizontalAdvance(parts[i]));
    }
    x -= (cell.text.isEmpty() ? 0 : widest + 4);
    for (qsizetype p = 0; p < cell.pills.size(); ++p) {
        const RowPill& pill = cell.pills[p];
        const int width = pillWidths[p];
        const int height = l::pillHeight;
        paintPill(painter, QRect(x - width, firstLine.center().y() - height / 2, width, height), pill);
        x -= width + 4;
    }
}

// Unchecked marks take the grey of the more button, the others the primary colour. A value not
// named in the chain is drawn as a plain check.
void paintMark(QPainter& painter, const QRect& box, RowMark mark) {
    if (mark == RowMark::none)
        return;
    const Icon icon = mark == RowMark::radio          ? Icon::radioButtonUnchecked
                      : mark == RowMark::radioChecked ? Icon::radioButtonChecked
                      : mark == RowMark::box          ? Icon::checkBoxOutlineBlank
                      : mark == RowMark::boxChecked   ? Icon::checkBox
                                                      : Icon::check;
    const QRgb color =
        mark == RowMark::radio || mark == RowMark::box ? l::moreButton : theme::colors::primary;
    paintIcon(painter, QRectF(box).adjusted(8, 8, -8, -8), icon, theme::color(color));
}

} // namespace

// The view is expected as the parent. A picture that arrives later repaints its whole viewport;
// with any other parent the cast gives null and nothing is repainted. editorEvent looks the parent
// up as well, to pass a widget to the clipboard copy.
ExpandableListRow::ExpandableListRow(QObject* parent)
    : QStyledItemDelegate(parent), pictures_(new RowPictures({}, this)) {
    connect(pictures_, &RowPictures::changed, this, [this] {
        if (auto* view = qobject_cast<QAbstractItemView*>(this->parent()))
            view->viewport()->update();
    });
}

void ExpandableListRow::setPictureSources(PictureSources sources) {
    pictures_->setSources(std::move(sources));
}

// A wide row centres the leading in its collapsed part, a narrow one puts it at the top with the
// cells below. The right inset must stay equal to the one in paintRow, or the narrow cells no
// longer line up with the leading.
QRect ExpandableListRow::leadingRect(const QRect& rect, const ListRowContent& row, bool wide) {
    if (!row.hasLeading())
        return {};
    const int collapsed = collapsedHeight(row, wide);
    const int right =
        rect.right() + 1 - markWidth(row) - (wide ? l::wideRowRightInset : l::narrowLeadingRightInset);
    const int top = wide ? rect.top() + (collapsed - l::leadingSide) / 2 : rect.top() + l::rowInset;
    return {right - l::leadingSide, top, l::leadingSide, l::leadingSide};
}

// Changes only the recorded state: no animation runs and no sizeHintChanged is sent, which is what
// toggle adds.
void ExpandableListRow::setExpanded(const QString& key, bool expanded) {
    if (expanded)
        expanded_.insert(key);
    else
        expanded_.remove(key);
}

// A running animation wins over expanded_, which holds the final state from the first moment: a
// row on its way open is in the set already but may still answer 0.3.
double ExpandableListRow::openness(const QString& key) const {
    if (const auto it = animating_.constFind(key); it != animating_.constEnd())
        return *it;
    return expanded_.contains(key) ? 1.0 : 0.0;
}

int ExpandableListRow::rowHeight(const ListRowContent& row, bool wide, double openness) {
    if (openness <= 0 || !row.hasDetails())
        return collapsedHeight(row, wide);
    ListRowContent built;
    const ListRowContent& shown = withDetails(row, built);
    if (&shown != &row)
        return rowHeight(shown, wide, openness);
    // The button's height counts only together with details, as the button stands under their
    // table.
    int details = row.details.isEmpty() ? 0 : DetailsTable::height(row.details) + 2 * l::detailsInset;
    if (details > 0 && !row.detailsButton.isEmpty())
        details += l::detailsButtonHeight;
    // Only the details part scales with openness. If it is 201 high, a half-open row adds
    // lround(100.5) = 101 to its collapsed height.
    return collapsedHeight(row, wide) + int(std::lround(details * openness));
}

QSize ExpandableListRow::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const ListRowContent row = contentOf(index);
    return {option.rect.width(), rowHeight(row, wide_, openness(row.key))};
}

// Centred in the collapsed part, so opening the row does not move the mark.
QRect ExpandableListRow::markRect(const QRect& rect, const ListRowContent& row, bool wide) {
    if (row.mark == RowMark::none)
        return {};
    const int collapsed = collapsedHeight(row, wide);
    return {rect.right() + 1 - l::rowInset / 2 - l::iconButton, rect.top() + (collapsed - l::iconButton) / 2,
            l::iconButton, l::iconButton};
}

QRect ExpandableListRow::unreadBadgeRect(const QRect& rect, const ListRowContent& row, bool wide) {
    if (!row.unread)
        return {};
    const QFontMetrics metrics(unreadBadgeFont());
    const int width = metrics.horizontalAdvance(list_texts::unread) + 2 * l::pillPadding;
    // The badge grows beyond the usual pill height when its font needs more room.
    const int height = std::max(l::pillHeight, metrics.height() + 2);
    // wide: beyond the more button and the arrow; narrow: beside the more button, above the arrow
    const int left = rect.left() + l::rowInset + (row.hasActions ? l::iconButton : 0) +
                     (wide && row.hasDetails() ? l::trailingIcon + 4 : 0);
    return {left, rect.top() + (wide ? (collapsedHeight(row, wide) - height) / 2 : 6), width, height};
}

// The size must match the 11 in paintUnreadBadge: unreadBadgeRect measures with this font, while
// the pill is drawn from its own pixelSize.
QFont ExpandableListRow::unreadBadgeFont() {
    QFont font(theme::fontFamily);
    font.setPixelSize(11);
    return font;
}

void ExpandableListRow::paintUnreadBadge(QPainter& painter, const QRect& rect) {
    paintPill(painter, rect, {list_texts::unread, theme::colors::white, l::unreadBadge, 11});
}

QRect ExpandableListRow::moreButtonRect(const QRect& rect, const ListRowContent& row, bool wide) {
    const int collapsed = collapsedHeight(row, wide);
    if (wide)
        return {rect.left() + l::rowInset, rect.top() + (collapsed - l::iconButton) / 2, l::iconButton,
                l::iconButton};
    // The square reaches 8 beyond the inset on both sides to give a larger target. paintRow
    // shrinks the icon by the same 8, so what is drawn still starts at rowInset.
    return {rect.left() + l::rowInset - 8, rect.top() + l::rowInset - 8, l::iconButton, l::iconButton};
}

// The rect should have the height rowHeight gives for the same row, layout and openness, since the
// details fill whatever lies below the collapsed part. The painter's state is restored at the end.
void ExpandableListRow::paintRow(QPainter& painter, const QRect& rect, const ListRowContent& row, bool wide,
                                 double openness, const QImage& picture, RowPictures* pictures) {
    // A closed row skips this, so painting it does not build its late details.
    if (openness > 0) {
        ListRowContent built;
        if (const ListRowContent& shown = withDetails(row, built); &shown != &row) {
            paintRow(painter, rect, shown, wide, openness, picture, pictures);
            return;
        }
    }
    painter.save();
    painter.setClipRect(rect);
    painter.setLayoutDirection(Qt::RightToLeft);
    const int collapsed = collapsedHeight(row, wide);
    const QRect top(rect.left(), rect.top(), rect.width(), collapsed);
    painter.fillRect(top, theme::color(row.tint.value_or(theme::colors::white)));
    if (row.mark != RowMark::none)
        paintMark(painter, markRect(rect, row, wide), row.mark);

    // This is the right edge of the narrow cells: in line with the leading where there is one,
    // else at the plain inset. Wide cells get their places from tableCellRects instead.
    const int right =
        top.right() + 1 - markWidth(row) -
        (wide ? l::wideRowRightInset : (row.hasLeading() ? l::narrowLeadingRightInset : l::rowInset));
    if (wide) {
        // The mark and the leading push the columns away from the right edge. A header whose own
        // startExtra differs from this sum would not line up with these rows.
        int startExtra = markWidth(row);
        if (row.hasLeading()) {
            paintRowLeading(painter, leadingRect(rect, row, wide), row, picture);
            startExtra += l::leadingSide + l::leadingGapWide;
        }
        const QRect strip(top.left(), top.top() + l::rowInset, top.width(), collapsed - 2 * l::rowInset);
        const auto cells = tableCellRects(strip, {int(row.cells.size()), 1, startExtra});
        for (int i = 0; i < cells.size(); ++i) {
            const int lines = cellLines(row.cells[i]) * l::cellLineHeight;
            QRect cell = cells[i].adjusted(4, 0, -4, 0);
            // Centres the lines the cell asks for. A cell at top 10 and 60 high with 40 of lines
            // moves to top 20; setTop keeps the bottom edge, so the height is set again after it.
            cell.setTop(cell.top() + (cell.height() - lines) / 2);
            cell.setHeight(lines);
            paintCell(painter, cell, row.cells[i], false, pictures);
        }
    } else {
        // Either icon reserves the column at the left, so the text does not run under the more
        // button or the arrow.
        const int left = top.left() + l::rowInset + (row.hasActions || row.hasDetails() ? l::iconButton : 0);
        int y = top.top() + l::rowInset;
        if (row.hasLeading()) {
            paintRowLeading(painter, leadingRect(rect, row, wide), row, picture);
            y += l::leadingSide + 4;
        }
        for (int i = 0; i < row.cells.size(); ++i) {
            RowCell cell = row.cells[i];
            // Works on a copy of the cell. A later cell that differs from the body style in size,
            // colour or weight keeps its own style, and the first cell is left as it is.
            if (i > 0 && cell.style.pixelSize == theme::text::body.pixelSize &&
                cell.style.color == theme::text::body.color && cell.style.weight == theme::text::body.weight)
                cell.style = theme::text::subtitle; // plain later lines are secondary
            const int height = cellLines(cell) * l::cellLineHeight;
            paintCell(painter, QRect(left, y, right - left, height), cell, true, pictures);
            y += height;
        }
    }
    if (row.unread)
        paintUnreadBadge(painter, unreadBadgeRect(rect, row, wide));
    if (row.hasActions)
        paintIcon(painter, QRectF(moreButtonRect(rect, row, wide)).adjusted(8, 8, -8, -8), Icon::moreHoriz,
                  theme::color(l::moreButton));
    if (row.hasDetails())
        paintIcon(painter, arrowRect(rect, row, wide, collapsed), Icon::expandMore, theme::color(l::arrow),
                  {180.0 * openness, {}});

    if (openness > 0 && !row.details.isEmpty()) {
        // With a row from 0 to 159 and a collapsed part of 60, the details start at 60 and are 160
        // - 60 = 100 high.
        const QRect details(rect.left(), top.bottom() + 1, rect.width(), rect.bottom() - top.bottom());
        QLinearGradient gradient(details.topLeft(), details.bottomLeft());
        gradient.setColorAt(0, theme::color(l::detailsTop));
        // The colour change ends after a tenth of the height; the rest is flat.
        gradient.setColorAt(0.1, theme::color(l::detailsBottom));
        gradient.setColorAt(1, theme::color(l::detailsBottom));
        painter.fillRect(details, gradient);
        // The table is laid out at full height whatever the openness, and this clip uncovers it
        // from the top as the row grows.
        painter.setClipRect(details);
        DetailsTable::paint(painter, detailsTableRect(rect, row, wide), row.details, pictures);
        if (!row.detailsButton.isEmpty()) {
            painter.setFont(detailsButtonFont());
            painter.setPen(theme::color(theme::colors::secondaryText));
            painter.drawText(detailsButtonRect(rect, row, wide), int(Qt::AlignCenter | Qt::TextSingleLine),
                             row.detailsButton);
        }
        painter.setClipRect(rect);
    }
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), theme::color(l::rowDivider));
    // Drawn last, over the row's other parts, and clipped to the collapsed part so it does not
    // reach the details. The painter is moved because the ribbon is given only a size; the restore
    // below undoes both.
    if (row.ribbon && !row.ribbon->isEmpty()) {
        painter.setClipRect(top);
        painter.translate(top.topLeft());
        RibbonBannerPainter(*row.ribbon, QColor::fromRgba(row.ribbonColor))
            .paint(painter, top.size(), Qt::RightToLeft);
    }
    painter.restore();
}

void ExpandableListRow::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const ListRowContent row = contentOf(index);
    paintRow(*painter, option.rect, row, wide_, openness(row.key),
             row.hasPicture() ? pictures_->picture(row) : QImage(), pictures_);
}

bool ExpandableListRow::editorEvent(QEvent* event, QAbstractItemModel* model,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    Q_UNUSED(model);
    // A press only notes the time and the row, and returning false leaves the view to its usual
    // handling. The persistent index keeps pointing at the same row if others are inserted before
    // the release.
    if (event->type() == QEvent::MouseButtonPress) {
        pressed_.start();
        pressedIndex_ = index;
        return false;
    }
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // A release counts only over the row where the press began, so dragging to another row does
    // nothing.
    if (mouse->button() != Qt::LeftButton || pressedIndex_ != index)
        return false;
    // The time is checked at the release, so a long press takes effect when the button is let go
    // and not while it is held.
    const bool held = pressed_.isValid() && pressed_.elapsed() >= l::longPress;
    pressedIndex_ = QPersistentModelIndex();
    const ListRowContent row = contentOf(index);
    const QRect rect = option.rect;
    const QPoint at = mouse->position().toPoint();
    const QRect top(rect.left(), rect.top(), rect.width(), collapsedHeight(row, wide_));
    if (!top.contains(at)) {
        // inside the open details: a click (not a long press) on the text button or on a tappable value runs
        // its action
        if (held)
            return true;
        ListRowContent built;
        const ListRowContent& open = withDetails(row, built);
        // Without a button its rect is empty and contains no point, so the click goes on to the
        // values.
        if (detailsButtonRect(rect, open, wide_).contains(at))
            emit detailsButtonClicked(index.row());
        else
            DetailsTable::tapValue(detailsTableRect(rect, open, wide_), open.details, at,
                                   qobject_cast<const QWidget*>(parent()));
        // Handled even when nothing was hit: a click in the open details does not close the row.
        return true;
    }
    // A long press anywhere on the collapsed part works like the more button. In a row without
    // actions it falls through and acts as a plain click.
    if (row.hasActions && (held || moreButtonRect(rect, row, wide_).contains(at))) {
        emit actionsRequested(index.row());
        return true;
    }
    if (row.hasDetails())
        toggle(index, row.key);
    // Sent after toggle, so it carries the new state. Rows without details send it too, which lets
    // listeners notice a click on them.
    emit expansionChanged(index.row(), expanded_.contains(row.key));
    return true;
}

// Does a click's work without a mouse position and returns whether it did anything. With `menu` it
// asks for the actions, or returns false if the row has none. Without it, a row with details
// toggles even when it has actions, and a row with actions alone asks for them.
bool ExpandableListRow::pressRow(const QModelIndex& index, bool menu) {
    if (!index.isValid())
        return false;
    const ListRowContent row = contentOf(index);
    if (row.hasActions && (menu || !row.hasDetails())) {
        emit actionsRequested(index.row());
        return true;
    }
    if (menu)
        return false;
    if (row.hasDetails())
        toggle(index, row.key);
    emit expansionChanged(index.row(), expanded_.contains(row.key));
    return true;
}

void ExpandableListRow::forgetRows() {
    // The animations go first, as their handlers would put keys back into animating_ after the
    // clear. toggle makes them direct children, so deeper ones are not touched.
    qDeleteAll(findChildren<QVariantAnimation*>(Qt::FindDirectChildrenOnly));
    expanded_.clear();
    animating_.clear();
    pressedIndex_ = QPersistentModelIndex();
}

void ExpandableListRow::toggle(const QModelIndex& index, const QString& key) {
    const bool open = !expanded_.contains(key);
    setExpanded(key, open);
    // The model may change while the animation runs: the size signal then follows the row to its
    // new place, and is not sent if the row is gone.
    const QPersistentModelIndex persistent(index);
    const int duration = theme::motion::scaled(l::rowExpansion);
    // When motion is scaled down to nothing, the row jumps to its new height with a single size
    // signal.
    if (duration <= 0) {
        animating_.remove(key);
        emit sizeHintChanged(index);
        return;
    }
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(duration);
    animation->setStartValue(open ? 0.0 : 1.0);
    animation->setEndValue(open ? 1.0 : 0.0);
    // Closing is opening played backwards. A quarter of the way in, an opening row is at 1 - 0.75³
    // = 0.58, while a closing one is still at 1 - 0.25³ = 0.98.
    animation->setEasingCurve(open ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    // Set before the start because expanded_ has already changed: without an entry here, openness
    // would report the final state at once.
    animating_[key] = open ? 0.0 : 1.0;
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this, key, persistent](const QVariant& value) {
                animating_[key] = value.toDouble();
                if (persistent.isValid())
                    emit sizeHintChanged(persistent);
            });
    connect(animation, &QVariantAnimation::finished, this, [this, key, persistent] {
        // From here on openness reads expanded_ again, and the last size signal settles the row at
        // its final height.
        animating_.remove(key);
        if (persistent.isValid())
            emit sizeHintChanged(persistent);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Gives the table's full height however far the row is open, and builds late details itself when
// the row comes without them.
QRect ExpandableListRow::detailsTableRect(const QRect& rect, const ListRowContent& row, bool wide) {
    const int top = rect.top() + collapsedHeight(row, wide);
    ListRowContent built;
    return {rect.left() + l::detailsInset, top + l::detailsInset, rect.width() - 2 * l::detailsInset,
            DetailsTable::height(withDetails(row, built).details)};
}

QFont ExpandableListRow::detailsButtonFont() {
    QFont font(theme::fontFamily);
    font.setPixelSize(13);
    return font;
}

QRect ExpandableListRow::detailsButtonRect(const QRect& rect, const ListRowContent& row, bool wide) {
    if (row.detailsButton.isEmpty() || !row.hasDetails())
        return {};
    const QRect table = detailsTableRect(rect, row, wide);
    // The 32 leave 16 on each side of the centred text.
    const int width = QFontMetrics(detailsButtonFont()).horizontalAdvance(row.detailsButton) + 32;
    // at the details' start (the right, right to left), under the table
    return {table.right() + 1 - width, table.bottom() + 1 + l::detailsInset / 2, width,
            l::detailsButtonHeight};
}

QString DetailsTable::valueText(const std::optional<QString>& value) {
    return value && !value->isEmpty() ? *value : missingValue;
}

int DetailsTable::height(const QList<ListRowDetail>& rows) {
    return int(rows.size()) * l::detailsRowHeight;
}

namespace {

// The widest label sets the column, but at most half the table. Labels of 80.2 and 95.6 give 82
// and 97, so the column is 97; in a table 180 wide it is cut to 90.
int labelColumnWidth(const QRect& rect, const QList<ListRowDetail>& rows) {
    // Whole pixels rounded up: a label cut to its truncated width loses its last letters to the ellipsis.
    const QFontMetricsF labels(theme::text::detailLabel.font());
    int width = 0;
    for (const auto& row : rows)
        width = std::max(width, int(std::ceil(labels.horizontalAdvance(row.label))) + 1);
    return std::min(width, rect.width() / 2);
}

} // namespace

// One rect for each row, in the same order, so an index serves both lists. The cells lie at the
// left and leave the label column and the gap free at the right.
QList<QRect> DetailsTable::valueRects(const QRect& rect, const QList<ListRowDetail>& rows) {
    const int labelWidth = labelColumnWidth(rect, rows);
    QList<QRect> cells;
    cells.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        cells << QRect(rect.left(), rect.top() + i * l::detailsRowHeight,
                       rect.width() - labelWidth - l::detailsGap, l::detailsRowHeight);
    return cells;
}

// The whole value cell reacts, not just its text. A row's own onTap goes before copying; the copy
// reads the value directly, so tappable() must not hold for a row that has neither. Returns false
// if no tappable cell was hit.
bool DetailsTable::tapValue(const QRect& rect, const QList<ListRowDetail>& rows, const QPoint& at,
                            const QWidget* screen) {
    const QList<QRect> cells = valueRects(rect, rows);
    for (int i = 0; i < rows.size(); ++i) {
        if (!rows[i].tappable() || !cells[i].contains(at))
            continue;
        if (rows[i].onTap)
            rows[i].onTap();
        else
            copyTextToClipboard(*rows[i].value, screen);
        return true;
    }
    return false;
}

void DetailsTable::paint(QPainter& painter, const QRect& rect, const QList<ListRowDetail>& rows,
                         RowPictures* pictures) {
    const int labelWidth = labelColumnWidth(rect, rows);
    const QList<QRect> cells = valueRects(rect, rows);
    theme::TextStyle link = theme::text::detailValue;
    link.color = theme::colors::primary;
    for (int i = 0; i < rows.size(); ++i) {
        const ListRowDetail& row = rows[i];
        const QRect label(rect.right() + 1 - labelWidth, cells[i].top(), labelWidth, l::detailsRowHeight);
        drawText(painter, label, row.label, theme::text::detailLabel, (Qt::AlignRight | Qt::AlignAbsolute));
        QRect value = cells[i];
        // Not a std::optional made by a conditional: GCC 12 takes such a one for uninitialised.
        const bool copyIcon = !row.icon && row.copyOnTap && row.tappable();
        // A bank icon takes the place of the others; whichever is drawn, the value's right edge
        // moves past it.
        if (row.bank) {
            const int side = l::lineIcon;
            paintRowBankIcon(painter,
                             QRectF(value.right() + 1 - side, value.center().y() - side / 2.0, side, side),
                             *row.bank, pictures);
            value.setRight(value.right() - side - 4);
        } else if (row.icon || copyIcon) {
            const int side = l::lineIcon;
            paintIcon(painter, QRectF(value.right() + 1 - side, value.center().y() - side / 2.0, side, side),
                      copyIcon ? Icon::contentCopy : *row.icon,
                      theme::color(row.copyOnTap && !row.icon ? l::lineIconColor : row.iconColor));
            value.setRight(value.right() - side - 4);
        }
        if (row.pill) {
            // the pill follows the value's text, which gives it its room
            const int pillWide = pillWidth(*row.pill);
            const QFontMetrics values(theme::text::detailValue.font());
            // The text gives way to the pill. In a value from 0 to 299 with a pill of 60, a text
            // measured at 100 gets 101: the pill starts at 300 - 101 - 6 - 60 = 133 and the text
            // at 199. A text of 280 is held to 234, which puts the pill at 0.
            const int textWide = std::min(values.horizontalAdvance(valueText(row.value)) + 1,
                                          std::max(0, value.width() - pillWide - 6));
            const int height = QFontMetrics(pillFont(*row.pill)).height() + 2;
            paintPill(painter,
                      QRect(value.right() + 1 - textWide - 6 - pillWide, value.center().y() - height / 2,
                            pillWide, height),
                      *row.pill);
            value.setLeft(value.right() + 1 - textWide);
        }
        // Values with an action of their own are drawn below as underlined links, which drawText
        // cannot do because it sets the style's font itself. Values that are merely copied stay
        // plain.
        if (!row.onTap) {
            drawText(painter, value, valueText(row.value), theme::text::detailValue,
                     (Qt::AlignRight | Qt::AlignAbsolute));
            continue;
        }
        painter.save();
        QFont font = link.font();
        font.setUnderline(true);
        painter.setFont(font);
        painter.setPen(link.qcolor());
        const QString shown = painter.fontMetrics().elidedText(withoutBidiControls(valueText(row.value)),
                                                               Qt::ElideRight, value.width());
        painter.drawText(value,
                         int(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter | Qt::TextSingleLine),
                         rowLineText(shown));
        painter.restore();
    }
}

} // namespace pelvora
