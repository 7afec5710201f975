#include "ui_kit/lists/expandable_list_row.h"

#include "ui_kit/lists/row_leading.h"
#include "ui_kit/lists/table_cells.h"
#include "ui_kit/style/list_theme.h"

#include <QAbstractItemView>
#include <QEasingCurve>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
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

ListRowContent contentOf(const QModelIndex& index) {
    const auto* model = qobject_cast<const PagedListModelBase*>(index.model());
    if (!model || index.row() < 0 || index.row() >= model->itemCount())
        return *noRow();
    return model->rowContent(index.row());
}

int collapsedHeight(const ListRowContent& row, bool wide) {
    const int leading = row.hasLeading() ? l::leadingSide : 0;
    if (wide)
        return 2 * l::rowInset + std::max({leading, l::iconButton, l::cellLineHeight});
    int column = int(row.cells.size()) * l::cellLineHeight + (row.hasLeading() ? l::leadingSide + 4 : 0);
    if (row.hasActions && !row.details.isEmpty())
        column = std::max(column, l::iconButton + l::rowIcon); // more button above the arrow
    return 2 * l::rowInset + std::max(column, l::iconButton);
}

QRect arrowRect(const QRect& rect, const ListRowContent& row, bool wide, int collapsed) {
    const QRect top(rect.left(), rect.top(), rect.width(), collapsed);
    if (wide) {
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
    const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, int(align | Qt::AlignVCenter | Qt::TextSingleLine), shown);
}

} // namespace

ExpandableListRow::ExpandableListRow(QObject* parent)
    : QStyledItemDelegate(parent), pictures_(new RowPictures(nullptr, this)) {
    connect(pictures_, &RowPictures::changed, this, [this] {
        if (auto* view = qobject_cast<QAbstractItemView*>(this->parent()))
            view->viewport()->update();
    });
}

void ExpandableListRow::setPictureCache(RemoteImageCache* cache) {
    pictures_->setCache(cache);
}

QRect ExpandableListRow::leadingRect(const QRect& rect, const ListRowContent& row, bool wide) {
    if (!row.hasLeading())
        return {};
    const int collapsed = collapsedHeight(row, wide);
    const int right = rect.right() + 1 - (wide ? l::wideRowRightInset : l::narrowLeadingRightInset);
    const int top = wide ? rect.top() + (collapsed - l::leadingSide) / 2 : rect.top() + l::rowInset;
    return {right - l::leadingSide, top, l::leadingSide, l::leadingSide};
}

void ExpandableListRow::setExpanded(const QString& key, bool expanded) {
    if (expanded)
        expanded_.insert(key);
    else
        expanded_.remove(key);
}

double ExpandableListRow::openness(const QString& key) const {
    if (const auto it = animating_.constFind(key); it != animating_.constEnd())
        return *it;
    return expanded_.contains(key) ? 1.0 : 0.0;
}

int ExpandableListRow::rowHeight(const ListRowContent& row, bool wide, double openness) {
    const int details = row.details.isEmpty() ? 0 : DetailsTable::height(row.details) + 2 * l::detailsInset;
    return collapsedHeight(row, wide) + int(std::lround(details * openness));
}

QSize ExpandableListRow::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const ListRowContent row = contentOf(index);
    return {option.rect.width(), rowHeight(row, wide_, openness(row.key))};
}

QRect ExpandableListRow::moreButtonRect(const QRect& rect, const ListRowContent& row, bool wide) {
    const int collapsed = collapsedHeight(row, wide);
    if (wide)
        return {rect.left() + l::rowInset, rect.top() + (collapsed - l::iconButton) / 2, l::iconButton,
                l::iconButton};
    return {rect.left() + l::rowInset - 8, rect.top() + l::rowInset - 8, l::iconButton, l::iconButton};
}

void ExpandableListRow::paintRow(QPainter& painter, const QRect& rect, const ListRowContent& row, bool wide,
                                 double openness, const QImage& picture) {
    painter.save();
    painter.setClipRect(rect);
    painter.setLayoutDirection(Qt::RightToLeft);
    const int collapsed = collapsedHeight(row, wide);
    const QRect top(rect.left(), rect.top(), rect.width(), collapsed);
    painter.fillRect(top, theme::color(theme::colors::white));

    const int right =
        top.right() + 1 -
        (wide ? l::wideRowRightInset : (row.hasLeading() ? l::narrowLeadingRightInset : l::rowInset));
    if (wide) {
        int startExtra = 0;
        if (row.hasLeading()) {
            paintRowLeading(painter, leadingRect(rect, row, wide), row, picture);
            startExtra = l::leadingSide + l::leadingGapWide;
        }
        const QRect strip(top.left(), top.top() + l::rowInset, top.width(), collapsed - 2 * l::rowInset);
        const auto cells = tableCellRects(strip, {int(row.cells.size()), 1, startExtra});
        for (int i = 0; i < cells.size(); ++i)
            drawText(painter, cells[i].adjusted(4, 0, -4, 0), row.cells[i], theme::text::body,
                     (Qt::AlignRight | Qt::AlignAbsolute));
    } else {
        const int left =
            top.left() + l::rowInset + (row.hasActions || !row.details.isEmpty() ? l::iconButton : 0);
        int y = top.top() + l::rowInset;
        if (row.hasLeading()) {
            paintRowLeading(painter, leadingRect(rect, row, wide), row, picture);
            y += l::leadingSide + 4;
        }
        for (int i = 0; i < row.cells.size(); ++i, y += l::cellLineHeight)
            drawText(painter, QRect(left, y, right - left, l::cellLineHeight), row.cells[i],
                     i == 0 ? theme::text::body : theme::text::subtitle,
                     (Qt::AlignRight | Qt::AlignAbsolute));
    }
    if (row.hasActions)
        paintIcon(painter, QRectF(moreButtonRect(rect, row, wide)).adjusted(8, 8, -8, -8), Icon::moreHoriz,
                  theme::color(l::moreButton));
    if (!row.details.isEmpty())
        paintIcon(painter, arrowRect(rect, row, wide, collapsed), Icon::expandMore, theme::color(l::arrow),
                  {180.0 * openness, {}});

    if (openness > 0 && !row.details.isEmpty()) {
        const QRect details(rect.left(), top.bottom() + 1, rect.width(), rect.bottom() - top.bottom());
        QLinearGradient gradient(details.topLeft(), details.bottomLeft());
        gradient.setColorAt(0, theme::color(l::detailsTop));
        gradient.setColorAt(0.1, theme::color(l::detailsBottom));
        gradient.setColorAt(1, theme::color(l::detailsBottom));
        painter.fillRect(details, gradient);
        painter.setClipRect(details);
        DetailsTable::paint(painter, detailsTableRect(rect, row, wide), row.details);
        painter.setClipRect(rect);
    }
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), theme::color(l::rowDivider));
    painter.restore();
}

void ExpandableListRow::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const ListRowContent row = contentOf(index);
    paintRow(*painter, option.rect, row, wide_, openness(row.key),
             row.hasPicture() ? pictures_->picture(row) : QImage());
}

bool ExpandableListRow::editorEvent(QEvent* event, QAbstractItemModel* model,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    Q_UNUSED(model);
    if (event->type() == QEvent::MouseButtonPress) {
        pressed_.start();
        pressedIndex_ = index;
        return false;
    }
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || pressedIndex_ != index)
        return false;
    const bool held = pressed_.isValid() && pressed_.elapsed() >= l::longPress;
    pressedIndex_ = QPersistentModelIndex();
    const ListRowContent row = contentOf(index);
    const QRect rect = option.rect;
    const QPoint at = mouse->position().toPoint();
    const QRect top(rect.left(), rect.top(), rect.width(), collapsedHeight(row, wide_));
    if (!top.contains(at)) {
        // inside the open details: a click (not a long press) on a tappable value runs its action
        if (!held)
            DetailsTable::tapValue(detailsTableRect(rect, row, wide_), row.details, at);
        return true;
    }
    if (row.hasActions && (held || moreButtonRect(rect, row, wide_).contains(at))) {
        emit actionsRequested(index.row());
        return true;
    }
    if (!row.details.isEmpty())
        toggle(index, row.key);
    emit expansionChanged(index.row(), expanded_.contains(row.key));
    return true;
}

void ExpandableListRow::toggle(const QModelIndex& index, const QString& key) {
    const bool open = !expanded_.contains(key);
    setExpanded(key, open);
    const QPersistentModelIndex persistent(index);
    const int duration = theme::motion::scaled(l::rowExpansion);
    if (duration <= 0) {
        animating_.remove(key);
        emit sizeHintChanged(index);
        return;
    }
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(duration);
    animation->setStartValue(open ? 0.0 : 1.0);
    animation->setEndValue(open ? 1.0 : 0.0);
    animation->setEasingCurve(open ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    animating_[key] = open ? 0.0 : 1.0;
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this, key, persistent](const QVariant& value) {
                animating_[key] = value.toDouble();
                if (persistent.isValid())
                    emit sizeHintChanged(persistent);
            });
    connect(animation, &QVariantAnimation::finished, this, [this, key, persistent] {
        animating_.remove(key);
        if (persistent.isValid())
            emit sizeHintChanged(persistent);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QRect ExpandableListRow::detailsTableRect(const QRect& rect, const ListRowContent& row, bool wide) {
    const int top = rect.top() + collapsedHeight(row, wide);
    return {rect.left() + l::detailsInset, top + l::detailsInset, rect.width() - 2 * l::detailsInset,
            DetailsTable::height(row.details)};
}

QString DetailsTable::valueText(const std::optional<QString>& value) {
    return value && !value->isEmpty() ? *value : missingValue;
}

int DetailsTable::height(const QList<ListRowDetail>& rows) {
    return int(rows.size()) * l::detailsRowHeight;
}

namespace {

int labelColumnWidth(const QRect& rect, const QList<ListRowDetail>& rows) {
    const QFontMetrics labels(theme::text::detailLabel.font());
    int width = 0;
    for (const auto& row : rows)
        width = std::max(width, labels.horizontalAdvance(row.label));
    return std::min(width, rect.width() / 2);
}

} // namespace

QList<QRect> DetailsTable::valueRects(const QRect& rect, const QList<ListRowDetail>& rows) {
    const int labelWidth = labelColumnWidth(rect, rows);
    QList<QRect> cells;
    cells.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        cells << QRect(rect.left(), rect.top() + i * l::detailsRowHeight,
                       rect.width() - labelWidth - l::detailsGap, l::detailsRowHeight);
    return cells;
}

bool DetailsTable::tapValue(const QRect& rect, const QList<ListRowDetail>& rows, const QPoint& at) {
    const QList<QRect> cells = valueRects(rect, rows);
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].onTap && cells[i].contains(at)) {
            rows[i].onTap();
            return true;
        }
    }
    return false;
}

void DetailsTable::paint(QPainter& painter, const QRect& rect, const QList<ListRowDetail>& rows) {
    const int labelWidth = labelColumnWidth(rect, rows);
    const QList<QRect> cells = valueRects(rect, rows);
    theme::TextStyle link = theme::text::detailValue;
    link.color = theme::colors::primary;
    for (int i = 0; i < rows.size(); ++i) {
        const ListRowDetail& row = rows[i];
        const QRect label(rect.right() + 1 - labelWidth, cells[i].top(), labelWidth, l::detailsRowHeight);
        drawText(painter, label, row.label, theme::text::detailLabel, (Qt::AlignRight | Qt::AlignAbsolute));
        if (!row.onTap) {
            drawText(painter, cells[i], valueText(row.value), theme::text::detailValue,
                     (Qt::AlignRight | Qt::AlignAbsolute));
            continue;
        }
        painter.save();
        QFont font = link.font();
        font.setUnderline(true);
        painter.setFont(font);
        painter.setPen(link.qcolor());
        const QString shown =
            painter.fontMetrics().elidedText(valueText(row.value), Qt::ElideRight, cells[i].width());
        painter.drawText(
            cells[i], int(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter | Qt::TextSingleLine), shown);
        painter.restore();
    }
}

} // namespace pelvora
