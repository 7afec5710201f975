#pragma once

#include "ui_kit/lists/paged_list_model.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPersistentModelIndex>
#include <QSet>
#include <QStyledItemDelegate>

class QVariantAnimation;

namespace pelvora {

class RowPictures;
struct PictureSources;

// The painted row of every list: the main values as table cells (wide) or stacked lines (narrow), the more
// button, the expansion arrow and the details that slide open under the row. The open state is kept per row
// key (the page's storage), so a row scrolled away and back, or replaced after an edit, stays open.
//
//   tap on the more button, or a press held 500 ms -> actionsRequested (when the row has actions)
//   tap on the text button under the open details -> detailsButtonClicked
//   any other tap -> toggles the details (when there are any), then expansionChanged
//   the keyboard (pressRow): a press key on the current row is a tap on it, the menu key (or Shift+F10) the
//   more button; a row with actions and no details opens its actions on a press key as well
class ExpandableListRow : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ExpandableListRow(QObject* parent = nullptr);

    void setWide(bool wide) { wide_ = wide; }
    bool isWide() const { return wide_; }
    bool isExpanded(const QString& key) const { return expanded_.contains(key); }
    // Stores the state without animation (a screen restoring a row).
    void setExpanded(const QString& key, bool expanded);
    // Closes every row at once, its animation stopped (the rows were replaced by others).
    void forgetRows();
    // A key on the focused row: a press key (`menu` false) or the menu key. Answers whether it did anything.
    bool pressRow(const QModelIndex& index, bool menu);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // The row's height: collapsed, plus `openness` (0 to 1) of its details.
    static int rowHeight(const ListRowContent& row, bool wide, double openness);
    // Paints one row into rect (also the skeleton's placeholder rows and the row leaving the list); the bank
    // logos come through `pictures` (none: only the wallets of accounts without a bank are drawn).
    static void paintRow(QPainter& painter, const QRect& rect, const ListRowContent& row, bool wide,
                         double openness, const QImage& picture = {}, RowPictures* pictures = nullptr);
    // Where the leading view of a row lies in its rect (empty without one).
    static QRect leadingRect(const QRect& rect, const ListRowContent& row, bool wide);
    // Where the leading views' pictures and the bank logos come from (none by default: no picture loads).
    void setPictureSources(PictureSources sources);
    // Where the more button of a row lies in its rect.
    static QRect moreButtonRect(const QRect& rect, const ListRowContent& row, bool wide);
    // Where the choice mark and the unread badge of a row lie in its rect (empty without them).
    static QRect markRect(const QRect& rect, const ListRowContent& row, bool wide);
    static QRect unreadBadgeRect(const QRect& rect, const ListRowContent& row, bool wide);
    static QFont unreadBadgeFont();
    static void paintUnreadBadge(QPainter& painter, const QRect& rect);
    // Where the details table of a row lies in its rect (under the collapsed row).
    static QRect detailsTableRect(const QRect& rect, const ListRowContent& row, bool wide);
    // Where the text button under the details lies in its rect (empty without one).
    static QRect detailsButtonRect(const QRect& rect, const ListRowContent& row, bool wide);
    static QFont detailsButtonFont();

signals:
    void actionsRequested(int row);
    void detailsButtonClicked(int row);
    void expansionChanged(int row, bool expanded);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    double openness(const QString& key) const;
    void toggle(const QModelIndex& index, const QString& key);

    bool wide_ = true;
    RowPictures* pictures_;
    QSet<QString> expanded_;
    QHash<QString, double> animating_;
    QElapsedTimer pressed_;
    QPersistentModelIndex pressedIndex_;
};

// The key/value table of the details: labels at their natural width, a gap of 8, values filling the rest;
// a missing value reads "—"; a value with a tap action is drawn as a link, one copied on a tap after the
// copy icon, one with an icon after it.
struct DetailsTable {
    static QString valueText(const std::optional<QString>& value);
    static int height(const QList<ListRowDetail>& rows);
    static void paint(QPainter& painter, const QRect& rect, const QList<ListRowDetail>& rows,
                      RowPictures* pictures = nullptr);
    // The value cell of each row, laid out in rect.
    static QList<QRect> valueRects(const QRect& rect, const QList<ListRowDetail>& rows);
    // Runs the tap action of the value at `at` (or copies it, telling it on the screen), if any; answers
    // whether one ran.
    static bool tapValue(const QRect& rect, const QList<ListRowDetail>& rows, const QPoint& at,
                         const QWidget* screen = nullptr);
};

} // namespace pelvora
