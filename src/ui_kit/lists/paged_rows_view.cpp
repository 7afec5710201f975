/*
 * Shows a flat, paged list with rows of differing heights, scrolled by pixel, and animates rows as
 * they come and go. Row heights sit in a Fenwick tree, so finding a row's top or the row at a
 * given y stays fast in long lists. Model signals first bring the heights up to date, then
 * updateGeometries() sets the scroll range, then the viewport repaints. Removed rows live on
 * outside the model as shrinking entries, which add to the tops of the rows below them, while a
 * placed row grows by having its stored height scaled.
 */
#include "ui_kit/lists/paged_rows_view.h"

#include "ui_kit/forms/press_keys.h"
#include "ui_kit/lists/expandable_list_row.h"
#include "ui_kit/style/focus_marks.h"
#include "ui_kit/style/list_theme.h"

#include <QAccessible>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace pelvora {

namespace l = theme::lists;

// RowHeights

int RowHeights::before(int row) const {
    // Adds up the heights of rows 0 to row - 1. Each step strips the lowest set bit, so row 6
    // reads node 6 (rows 4 and 5) and node 4 (rows 0 to 3).
    int sum = 0;
    for (int i = row; i > 0; i -= i & -i)
        sum += tree_[size_t(i)];
    return sum;
}

// Walks down the tree by halving steps instead of summing row by row. With heights 10, 20, 30, y =
// 29 passes node 1 (10) and stops in row 1, while y = 30 passes node 2 (30) and gives row 2. A y
// at or past the total gives -1.
int RowHeights::rowAt(int y) const {
    if (y < 0 || heights_.empty())
        return -1;
    int position = 0;
    int rest = y;
    int step = 1;
    // The largest power of two within the count; a greater first step would point past the tree.
    while (step * 2 <= count())
        step *= 2;
    for (; step > 0; step /= 2) {
        const int next = position + step;
        // The <= makes a y on a boundary belong to the lower row, and steps over rows of zero
        // height, such as one that has just begun to grow.
        if (next <= count() && tree_[size_t(next)] <= rest) {
            position = next;
            rest -= tree_[size_t(next)];
        }
    }
    return position < count() ? position : -1;
}

// Passes only the difference up to the nodes that cover the row, so the cost is logarithmic. The
// row must exist already; there is no range check.
void RowHeights::set(int row, int height) {
    const int delta = height - heights_[size_t(row)];
    heights_[size_t(row)] = height;
    if (delta == 0)
        return;
    // Nodes count from 1, so row r starts at node r + 1, and adding the lowest set bit leads to
    // the next node covering it.
    for (int i = row + 1; i <= count(); i += i & -i)
        tree_[size_t(i)] += delta;
}

void RowHeights::append(int height) {
    heights_.push_back(height);
    const int i = count();
    if (tree_.empty())
        tree_.push_back(0);
    // node i covers rows i - lowbit(i) .. i - 1
    tree_.push_back(height + before(i - 1) - before(i - (i & -i)));
}

void RowHeights::insert(int row, const std::vector<int>& heights) {
    // Appending a page extends the tree in place; an insertion further up shifts the rows behind
    // it and needs a rebuild over the whole list.
    if (row == count()) {
        for (int h : heights)
            append(h);
        return;
    }
    heights_.insert(heights_.begin() + row, heights.begin(), heights.end());
    rebuild();
}

// Both ends are included, and both must be existing rows.
void RowHeights::remove(int first, int last) {
    heights_.erase(heights_.begin() + first, heights_.begin() + last + 1);
    rebuild();
}

void RowHeights::clear() {
    heights_.clear();
    tree_.clear();
}

// Builds the tree in one linear pass: by the time node i is reached, its smaller nodes have
// already added their sums, so it is complete and can be handed to its parent.
void RowHeights::rebuild() {
    tree_.assign(heights_.size() + 1, 0);
    for (size_t i = 1; i <= heights_.size(); ++i) {
        tree_[i] += heights_[i - 1];
        // For an unsigned i, ~i + 1 is its negation, so the mask isolates the lowest set bit: node
        // 6 adds 2 and hands its sum to node 8.
        const size_t parent = i + (i & (~i + 1));
        if (parent <= heights_.size())
            tree_[parent] += tree_[i];
    }
}

// PagedRowsView

PagedRowsView::PagedRowsView(QWidget* parent) : QAbstractItemView(parent) {
    lateGeometries_ = new QTimer(this); // before the first updateGeometries()
    lateGeometries_->setSingleShot(true);
    connect(lateGeometries_, &QTimer::timeout, this, &PagedRowsView::updateGeometries);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    setMouseTracking(true);
    setProperty("ownFocusMark", true); // the current row carries the mark
}

void PagedRowsView::setRowDelegate(ExpandableListRow* delegate) {
    delegate_ = delegate;
    setItemDelegate(delegate);
    // The delegate reports a changed height for a single row this way, and only that row is then
    // measured again.
    connect(delegate, &QAbstractItemDelegate::sizeHintChanged, this, &PagedRowsView::onSizeHintChanged);
}

void PagedRowsView::setModel(QAbstractItemModel* model) {
    QAbstractItemModel* old = this->model();
    // Fetched before the base call, which installs a new selection model and leaves the old one
    // undeleted.
    QItemSelectionModel* oldSelection = selectionModel();
    QAbstractItemView::setModel(model);
    if (old && old != model) {
        disconnect(old, &QAbstractItemModel::rowsRemoved, this, &PagedRowsView::onRowsRemoved);
        if (auto* paged = qobject_cast<PagedListModelBase*>(old)) {
            disconnect(paged, &PagedListModelBase::rowRemovedWithContent, this, &PagedRowsView::startLeaving);
            disconnect(paged, &PagedListModelBase::rowPlaced, this, &PagedRowsView::startGrowing);
            disconnect(paged, &PagedListModelBase::stateChanged, this, &PagedRowsView::onStateChanged);
        }
        if (oldSelection && oldSelection != selectionModel())
            oldSelection->deleteLater();
        // The running animations are direct children of the view. They belong to rows of the old
        // model, so they must go before they can act on the new one's; reset() below clears
        // growing_ through relayout().
        qDeleteAll(findChildren<QVariantAnimation*>(Qt::FindDirectChildrenOnly));
        leaving_.clear();
    }
    // Connected to rowsRemoved rather than handled in rowsAboutToBeRemoved(), so the heights
    // change only once the model has really dropped the rows.
    connect(model, &QAbstractItemModel::rowsRemoved, this, &PagedRowsView::onRowsRemoved);
    if (auto* paged = qobject_cast<PagedListModelBase*>(model)) {
        connect(paged, &PagedListModelBase::rowRemovedWithContent, this, &PagedRowsView::startLeaving);
        connect(paged, &PagedListModelBase::rowPlaced, this, &PagedRowsView::startGrowing);
        connect(paged, &PagedListModelBase::stateChanged, this, &PagedRowsView::onStateChanged);
    }
    reset();
    verticalScrollBar()->setValue(0);
}

int PagedRowsView::measure(int row) const {
    if (!delegate_ || !model())
        return 0;
    QStyleOptionViewItem option;
    // Only the width is given, since the height is what the delegate is asked for; the result
    // therefore holds for the current viewport width.
    option.rect = QRect(0, 0, viewport()->width(), 0);
    return delegate_->sizeHint(option, model()->index(row, 0)).height();
}

void PagedRowsView::reset() {
    QAbstractItemView::reset();
    relayout();
}

// Measures every row from scratch. Growth in progress is dropped and its rows take their full
// height at once; an animation still running then finds no entry and changes no height.
void PagedRowsView::relayout() {
    heights_.clear();
    growing_.clear();
    if (model()) {
        const int rows = model()->rowCount();
        for (int row = 0; row < rows; ++row)
            heights_.append(measure(row));
    }
    updateGeometries();
    viewport()->update();
}

void PagedRowsView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsInserted(parent, start, end);
    // The list is flat, so rows below a valid parent have no place in heights_.
    if (parent.isValid())
        return;
    const int inserted = end - start + 1;
    std::vector<int> heights;
    heights.reserve(size_t(inserted));
    for (int row = start; row <= end; ++row)
        heights.push_back(measure(row));
    heights_.insert(start, heights);
    // Keeps each leaving row in front of the same neighbour: with before = 5, inserting rows 2 to
    // 4 makes it 8. An entry with before equal to start stays, and so appears above the new rows.
    for (Leaving& leaving : leaving_)
        if (leaving.before > start)
            leaving.before += end - start + 1;
    // Rows that come below what is shown (a page appended) leave the shown rows as they were.
    if (rowTop(start) - verticalOffset() >= viewport()->height()) {
        if (!deferGeometries())
            updateGeometries();
        return;
    }
    updateGeometries();
    viewport()->update();
}

// During a fetch-all the pages below the rows shown change only the scroll bar's range: it follows them at
// most once in progressRefresh, like the progress, and not a repaint of the bar after every page.
bool PagedRowsView::deferGeometries() {
    const auto* paged = qobject_cast<const PagedListModelBase*>(model());
    const int wait = theme::motion::scaled(theme::motion::progressRefresh);
    if (!paged || !paged->fetchingAll() || wait <= 0)
        return false;
    // A running timer is not restarted; otherwise pages arriving faster than the wait would put
    // the update off again and again.
    if (!lateGeometries_->isActive())
        lateGeometries_->start(wait);
    return true;
}

void PagedRowsView::onStateChanged() {
    const auto* paged = qobject_cast<const PagedListModelBase*>(model());
    // Needed only while an update is pending; updateGeometries() stops the timer itself, so it
    // does not run a second time.
    if (lateGeometries_->isActive() && paged && !paged->fetchingAll())
        updateGeometries(); // the fetch-all ended: the range is right before anything reads it
}

void PagedRowsView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
}

void PagedRowsView::onRowsRemoved(const QModelIndex& parent, int first, int last) {
    if (parent.isValid() || first >= heights_.count())
        return;
    // last is clamped because heights_ may hold fewer rows than the signal names.
    heights_.remove(first, std::min(last, heights_.count() - 1));
    const int n = last - first + 1;
    // Entries past the removed range move up by n, and those inside it gather at its start.
    // Removing rows 3 to 5 turns before = 8 into 5, and before = 5 or 6 into 3.
    for (Leaving& leaving : leaving_)
        if (leaving.before > last)
            leaving.before -= n;
        else if (leaving.before > first)
            leaving.before = first;
    updateGeometries();
    viewport()->update();
}

void PagedRowsView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                const QList<int>& roles) {
    if (roles.size() == 1 && roles.first() == PagedListModelBase::rowLookRole) {
        // Without the base's walk over every changed row for the area to repaint: no row has an editor, and
        // the rows shown are all that a new look repaints.
        viewport()->update();
        return;
    }
    // A new layout of every row (Qt::SizeHintRole alone) is measured below, without the base's walk.
    if (roles.size() != 1 || roles.first() != Qt::SizeHintRole)
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    // The loop stops at the rows known to heights_, whatever range the signal gives.
    for (int row = topLeft.row(); row <= bottomRight.row() && row < heights_.count(); ++row)
        heights_.set(row, measure(row));
    // The loop above has just stored the full height of rows that are still growing. It becomes
    // their new target and is then scaled back: a new height of 80 at shown = 0.25 is stored as
    // 20, so the row does not jump open.
    for (Growing& growing : growing_)
        if (growing.index.isValid() && growing.index.row() >= topLeft.row() &&
            growing.index.row() <= bottomRight.row()) {
            growing.fullHeight = heights_.at(growing.index.row());
            placeGrowing(growing);
        }
    updateGeometries();
    viewport()->update();
}

void PagedRowsView::onSizeHintChanged(const QModelIndex& index) {
    if (!index.isValid() || index.row() >= heights_.count())
        return;
    heights_.set(index.row(), measure(index.row()));
    updateGeometries();
    viewport()->update();
}

int PagedRowsView::leavingHeight(const Leaving& leaving) const {
    return int(std::lround(leaving.fullHeight * leaving.shown));
}

// Sums the leaving rows drawn above the given row. An entry's before names the row that follows
// it, so an equal value counts; passing the row count includes those after the last row.
int PagedRowsView::leavingAbove(int row) const {
    int sum = 0;
    for (const Leaving& leaving : leaving_)
        if (leaving.before <= row)
            sum += leavingHeight(leaving);
    return sum;
}

// In content coordinates; subtract verticalOffset() to get a position in the viewport.
int PagedRowsView::rowTop(int row) const {
    return heights_.before(row) + leavingAbove(row);
}

int PagedRowsView::contentHeight() const {
    int leaving = 0;
    for (const Leaving& l : leaving_)
        leaving += leavingHeight(l);
    return heights_.total() + leaving + roomBelow_;
}

// Adds empty space after the last row, which only lengthens the scroll range and moves no row.
void PagedRowsView::setRoomBelow(int height) {
    if (roomBelow_ == height)
        return;
    roomBelow_ = height;
    updateGeometries();
}

// In viewport coordinates, so it may lie outside the visible part. A row at height zero gives a
// rectangle that is not valid, which scrollTo() then ignores.
QRect PagedRowsView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= heights_.count())
        return {};
    return {0, rowTop(index.row()) - verticalOffset(), viewport()->width(), heights_.at(index.row())};
}

QRect PagedRowsView::leavingRect(int i) const {
    if (i < 0 || i >= int(leaving_.size()))
        return {};
    const Leaving& leaving = leaving_[size_t(i)];
    // Starts from the live rows above and then adds the other leaving rows above this one.
    int top = heights_.before(std::min(leaving.before, heights_.count()));
    for (int j = 0; j < i; ++j)
        if (leaving_[size_t(j)].before <= leaving.before)
            top += leavingHeight(leaving_[size_t(j)]);
    // Entries sharing the same before stack in list order. For A and B both at 3 and a later C at
    // 1, A lies below C only, while B lies below C and A.
    for (int j = i + 1; j < int(leaving_.size()); ++j)
        if (leaving_[size_t(j)].before < leaving.before)
            top += leavingHeight(leaving_[size_t(j)]);
    return {0, top - verticalOffset(), viewport()->width(), leavingHeight(leaving)};
}

QModelIndex PagedRowsView::indexAt(const QPoint& point) const {
    if (!model())
        return {};
    const int y = point.y() + verticalOffset();
    // A few leaving rows at most: step over them from the row found without them.
    int row = heights_.rowAt(std::max(0, y - leavingAbove(heights_.count())));
    // Taking off the height of all leaving rows can only give a row at or above the right one, so
    // the search runs downwards from there, using true tops.
    for (int guess = std::max(0, row - int(leaving_.size())); guess >= 0 && guess < heights_.count();
         ++guess) {
        const int top = rowTop(guess);
        // The point lies above this row but below the one before it, so it is on a leaving row,
        // which has no index. With rows of 40 and a leaving row of 20 before row 1, y = 50 falls
        // short of row 1's top at 60.
        if (y < top)
            break;
        if (y < top + heights_.at(guess))
            return model()->index(guess, 0);
    }
    row = heights_.rowAt(y);
    if (leaving_.empty() && row >= 0)
        return model()->index(row, 0);
    return {};
}

void PagedRowsView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    const QRect rect = visualRect(index);
    if (!rect.isValid())
        return;
    QScrollBar* bar = verticalScrollBar();
    // Back to content coordinates, which is what the scroll bar's value counts. To bring a row at
    // 400 with height 50 into a viewport of 300 from below, the bar goes to 400 + 50 - 300 = 150.
    const int top = rect.top() + verticalOffset();
    if (hint == PositionAtTop || (hint == EnsureVisible && rect.top() < 0))
        bar->setValue(top);
    else if (hint == PositionAtBottom || (hint == EnsureVisible && rect.bottom() > viewport()->height()))
        bar->setValue(top + rect.height() - viewport()->height());
    else if (hint == PositionAtCenter)
        bar->setValue(top + rect.height() / 2 - viewport()->height() / 2);
}

QModelIndex PagedRowsView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
    const QModelIndex current = currentIndex();
    if (!model() || model()->rowCount() == 0)
        return {};
    // The result is clamped at both ends, without wrapping. Actions not named below, such as page
    // up and page down, return this starting row.
    int row = current.isValid() ? current.row() : 0;
    if (cursorAction == MoveUp || cursorAction == MovePrevious)
        row = std::max(0, row - 1);
    else if (cursorAction == MoveDown || cursorAction == MoveNext)
        row = std::min(model()->rowCount() - 1, row + 1);
    else if (cursorAction == MoveHome)
        row = 0;
    else if (cursorAction == MoveEnd)
        row = model()->rowCount() - 1;
    return model()->index(row, 0);
}

void PagedRowsView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    // F4 and Down are kept out of the press keys here and go on to the base class, where Down
    // moves the current row through moveCursor().
    if (current.isValid() &&
        (menuKey || (isPressKey(event) && event->key() != Qt::Key_F4 && event->key() != Qt::Key_Down))) {
        event->accept();
        // A key held down is consumed but acts only on its first press.
        if (event->isAutoRepeat())
            return;
        // The menu keys do not count as a click; the delegate learns of them through the flag
        // passed to pressRow().
        if (!menuKey)
            emit clicked(current);
        if (delegate_)
            delegate_->pressRow(current, menuKey);
        return;
    }
    QAbstractItemView::keyPressEvent(event);
}

void PagedRowsView::focusInEvent(QFocusEvent* event) {
    // From the keyboard only (a click makes its own row current), and the first row in sight: nothing
    // scrolls.
    if (event->reason() != Qt::MouseFocusReason && !currentIndex().isValid() && model() &&
        model()->rowCount() > 0) {
        // No index is found when a leaving row lies at the top edge, hence the fallback to row 0.
        QModelIndex first = indexAt(QPoint(viewport()->width() / 2, 0));
        if (!first.isValid())
            first = model()->index(0, 0);
        // Set before the base class handles the focus, since that would otherwise choose a current
        // row itself. NoUpdate moves the current index without selecting anything.
        selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    }
    QAbstractItemView::focusInEvent(event);
    viewport()->update();
}

void PagedRowsView::focusOutEvent(QFocusEvent* event) {
    QAbstractItemView::focusOutEvent(event);
    viewport()->update();
}

void PagedRowsView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QAbstractItemView::currentChanged(current, previous);
    // The focus mark leaves one row and appears on another, so both need painting.
    viewport()->update();
    // Assistive tools see focus on the view as a whole; the event names the row as its child, so
    // that a move within the list is announced too.
    if (QAccessible::isActive() && hasFocus() && current.isValid()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(current.row());
        QAccessible::updateAccessibility(&focus);
    }
}

int PagedRowsView::verticalOffset() const {
    return verticalScrollBar()->value();
}

void PagedRowsView::updateGeometries() {
    // This call does the work a deferred update was waiting for, whoever makes it.
    lateGeometries_->stop();
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(l::cellLineHeight);
    // Content of 1000 in a viewport of 300 scrolls from 0 to 700; content that fits leaves the
    // range at 0. The bar pulls its value into a shortened range by itself.
    bar->setRange(0, std::max(0, contentHeight() - viewport()->height()));
    QAbstractItemView::updateGeometries();
}

void PagedRowsView::resizeEvent(QResizeEvent* event) {
    QAbstractItemView::resizeEvent(event);
    updateGeometries();
}

void PagedRowsView::scrollContentsBy(int, int dy) {
    // Moves the pixels already drawn, so only the uncovered strip needs painting. The horizontal
    // shift is ignored, as rows always span the viewport's width.
    viewport()->scroll(0, dy);
}

void PagedRowsView::paintEvent(QPaintEvent* event) {
    if (!model() || !delegate_)
        return;
    QPainter painter(viewport());
    const QRect area = event->rect();
    const int top = area.top() + verticalOffset();
    const int rows = heights_.count();
    // Finds a first row at or above the area in the same way as indexAt(). A result of -1 means
    // the area starts below the last row, so no live row is painted.
    int row = heights_.rowAt(std::max(0, top - leavingAbove(rows)));
    row = row < 0 ? rows : std::max(0, row - int(leaving_.size()));
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The keyboard's mark on the current row, as on any focused control.
    // A list driven from a search field above it ("currentRowShown") marks its row as well.
    const bool focused = (hasFocus() || property("currentRowShown").toBool()) && focusMarksShown();
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    for (; row < rows; ++row) {
        const QRect rect = visualRect(model()->index(row, 0));
        if (rect.top() > area.bottom())
            break;
        if (rect.bottom() < area.top() || rect.height() <= 0)
            continue;
        option.rect = rect;
        painter.save();
        // Keeps a row that is still growing from painting over the one below, since its rectangle
        // is shorter than its full content.
        painter.setClipRect(rect);
        delegate_->paint(&painter, option, model()->index(row, 0));
        if (focused && row == current)
            paintFocusMark(painter, rect);
        painter.restore();
    }
    for (int i = 0; i < int(leaving_.size()); ++i) {
        const QRect rect = leavingRect(i);
        if (rect.height() <= 0 || !rect.intersects(area))
            continue;
        const Leaving& leaving = leaving_[size_t(i)];
        painter.save();
        painter.setClipRect(rect);
        painter.setOpacity(leaving.shown);
        // drawn at its full height as it was shown, its lower part cut off as it shrinks
        ExpandableListRow::paintRow(painter, QRect(rect.topLeft(), QSize(rect.width(), leaving.fullHeight)),
                                    leaving.content, delegate_->isWide(), leaving.openness);
        painter.restore();
    }
}

// Takes over a row the model has given up: the entry keeps its own content, openness and full
// height, so painting it never asks the model. Its row number serves as before, the position of
// the row that now follows.
void PagedRowsView::startLeaving(int row, const ListRowContent& content) {
    const int duration = theme::motion::scaled(l::rowExpansion);
    const double openness = delegate_ && delegate_->isExpanded(content.key) ? 1.0 : 0.0;
    const int full = ExpandableListRow::rowHeight(content, delegate_ ? delegate_->isWide() : true, openness);
    // Without an animation the end is reported at once, so that whoever waits for
    // leavingFinished() is not held up.
    if (duration <= 0 || !isVisible()) {
        emit leavingFinished();
        return;
    }
    const quint64 tag = ++nextTag_;
    // Starts at the full height, so the rows below stay where they were and then close the gap
    // smoothly.
    leaving_.push_back({row, content, openness, full, 1.0, tag});
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(duration);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    // Found again by its tag: entries before it may have gone meanwhile.
    const auto find = [this, tag]() -> Leaving* {
        for (Leaving& leaving : leaving_)
            if (leaving.tag == tag)
                return &leaving;
        return nullptr;
    };
    connect(animation, &QVariantAnimation::valueChanged, this, [this, find](const QVariant& value) {
        if (Leaving* leaving = find()) {
            leaving->shown = value.toDouble();
            updateGeometries();
            viewport()->update();
        }
    });
    connect(animation, &QVariantAnimation::finished, this, [this, find] {
        // The entry goes before the range is computed and the signal sent, so listeners see a list
        // without it. The pointer difference gives its current position in the vector.
        if (Leaving* leaving = find())
            leaving_.erase(leaving_.begin() + (leaving - leaving_.data()));
        updateGeometries();
        viewport()->update();
        emit leavingFinished();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    updateGeometries();
    viewport()->update();
}

void PagedRowsView::placeGrowing(Growing& growing) {
    // The persistent index follows its row through insertions and removals; once the row itself is
    // gone it is invalid and no height is touched. A full height of 60 at shown = 0.5 is stored as
    // 30.
    if (growing.index.isValid())
        heights_.set(growing.index.row(), int(std::lround(growing.fullHeight * growing.shown)));
}

void PagedRowsView::startGrowing(int row) {
    const int duration = theme::motion::scaled(l::rowExpansion);
    // The row must already be in heights_, as its full height is read from there. A list's only
    // row appears at once, without growing.
    if (duration <= 0 || !isVisible() || row < 0 || row >= heights_.count() || heights_.count() < 2)
        return;
    growing_.append({model()->index(row, 0), heights_.at(row), 0.0});
    // Sets the height to zero now, so the row is not seen at full size before the first animation
    // step.
    placeGrowing(growing_.last());
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(duration);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    const QPersistentModelIndex index = growing_.last().index;
    // Looks the entry up by index each time, since positions in growing_ shift as other rows
    // finish.
    const auto step = [this, index](double shown) {
        for (int i = 0; i < growing_.size(); ++i)
            if (growing_[i].index == index) {
                growing_[i].shown = shown;
                placeGrowing(growing_[i]);
                // Removed only after the full height has been stored; the entry must not be used
                // past this point.
                if (shown >= 1.0)
                    growing_.removeAt(i);
                break;
            }
        updateGeometries();
        viewport()->update();
    };
    connect(animation, &QVariantAnimation::valueChanged, this,
            [step](const QVariant& value) { step(value.toDouble()); });
    // Makes sure the row ends at its full height. If the last value already removed the entry,
    // this only refreshes the range and the picture.
    connect(animation, &QVariantAnimation::finished, this, [step] { step(1.0); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    updateGeometries();
    viewport()->update();
}

} // namespace pelvora
