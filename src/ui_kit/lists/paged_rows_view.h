#pragma once

#include "ui_kit/lists/paged_list_model.h"

#include <QAbstractItemView>
#include <QList>
#include <QPersistentModelIndex>

#include <vector>

class QTimer;
class QVariantAnimation;

namespace pelvora {

class ExpandableListRow;

// Row heights with their running sums (a Fenwick tree): a change of one row, an append and the search for
// the row at a height cost a logarithm of the row count; an insertion or removal inside the list rebuilds
// the sums without asking any row again.
class RowHeights {
public:
    int count() const { return int(heights_.size()); }
    int at(int row) const { return heights_[size_t(row)]; }
    int total() const { return before(count()); }
    // The sum of the heights of rows 0 .. row - 1.
    int before(int row) const;
    // The row holding height y (0 <= y < total()), else -1.
    int rowAt(int y) const;
    void set(int row, int height);
    void append(int height);
    void insert(int row, const std::vector<int>& heights);
    void remove(int first, int last);
    void clear();

private:
    void rebuild();

    std::vector<int> heights_;
    std::vector<int> tree_; // 1-based
};

// The vertical list of a PagedList: rows one under another, each as high as the row delegate says. It asks
// the delegate for a height only when a row comes, changes or changes its size, so an appended page costs
// its own rows and a row opening costs that row. A row removed with removeAt() is drawn where it was, in
// the state it was shown in, while its height goes to 0 and the rows under it move up; a row placed with
// insertAt() grows from 0. During a fetch-all, pages appended below the rows shown set the scroll bar's range
// at most once in theme::motion::progressRefresh, and at once when it ends.
class PagedRowsView : public QAbstractItemView {
    Q_OBJECT
public:
    explicit PagedRowsView(QWidget* parent = nullptr);

    // A new model: its rows from the top, the rows still leaving or growing dropped.
    void setModel(QAbstractItemModel* model) override;
    void setRowDelegate(ExpandableListRow* delegate);

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    // Relayouts every row (a change of the layout, wide or narrow).
    void relayout();
    // The content height: the rows, the leaving ones and the room under them.
    int contentHeight() const;
    // The room under the last row (for the floating buttons), part of the scrolled content.
    void setRoomBelow(int height);
    int leavingCount() const { return int(leaving_.size()); }
    // Where a leaving row is drawn now (empty once gone).
    QRect leavingRect(int i) const;

signals:
    void leavingFinished();

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    // Space and Enter on the current row are a tap on it (clicked, then the row's own press), the menu key
    // and Shift+F10 its more button.
    void keyPressEvent(QKeyEvent* event) override;
    // The first row in sight becomes current when the keyboard brings the focus without one, so that the
    // arrows have a start.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect&, QItemSelectionModel::SelectionFlags) override {}
    QRegion visualRegionForSelection(const QItemSelection&) const override { return {}; }
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

protected slots:
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void reset() override;

private:
    struct Leaving {
        int before; // the row now in its place (the rows from it on are drawn under it)
        ListRowContent content;
        double openness; // as it was shown
        int fullHeight;
        double shown = 1; // its height's share, 1 to 0
        quint64 tag = 0;
    };
    struct Growing {
        QPersistentModelIndex index;
        int fullHeight;
        double shown = 0;
    };

    int measure(int row) const;
    bool deferGeometries();
    void onStateChanged();
    void onRowsRemoved(const QModelIndex& parent, int first, int last);
    void onSizeHintChanged(const QModelIndex& index);
    void startLeaving(int row, const ListRowContent& content);
    void startGrowing(int row);
    int leavingAbove(int row) const; // the current heights of the leaving rows drawn above row
    int leavingHeight(const Leaving& l) const;
    int rowTop(int row) const; // in content coordinates
    void placeGrowing(Growing& growing);

    ExpandableListRow* delegate_ = nullptr;
    RowHeights heights_;
    std::vector<Leaving> leaving_;
    QList<Growing> growing_;
    int roomBelow_ = 0;
    QTimer* lateGeometries_; // the scroll bar's range after pages of a fetch-all
    quint64 nextTag_ = 0;
};

} // namespace pelvora
