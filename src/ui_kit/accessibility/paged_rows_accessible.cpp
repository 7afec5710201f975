/*
 * Gives assistive technology a list interface for the view and one child interface per row, made
 * only when asked for. Lookups by number, focus or screen point all end in child(), which keeps
 * the ids of registered rows in rows_ by row number. A row object tracks its model row through a
 * persistent index, so a cached entry can drift from its key; child() checks for that before
 * handing it out.
 */
#include "ui_kit/accessibility/paged_rows_accessible.h"

#include "ui_kit/accessibility/accessible_texts.h"
#include "ui_kit/lists/paged_rows_view.h"

#include <QAbstractItemModel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QScrollBar>

namespace pelvora {

namespace {

// One row of the list.
class PagedRowAccessible : public QAccessibleInterface {
public:
    PagedRowAccessible(PagedRowsView* view, int row) : view_(view), index_(view->model()->index(row, 0)) {}

    // Gives -1 once the row has left the model, which matches no requested index, so child()
    // replaces the entry.
    int row() const { return index_.isValid() ? index_.row() : -1; }
    bool isValid() const override { return view_ && index_.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name || !isValid())
            return {};
        return accessibleText(index().data(Qt::AccessibleTextRole).toString());
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        // The row's rectangle is clipped to the viewport before mapping to the screen: a row 50
        // high starting at y = -20 is reported from the viewport's top edge with height 30.
        const QRect shown = view_->visualRect(index()) & view_->viewport()->rect();
        if (shown.isEmpty())
            return {};
        return QRect(view_->viewport()->mapToGlobal(shown.topLeft()), shown.size());
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        // Selection here means the current index; it stays when the view loses the focus, while
        // focused needs both.
        const bool current = view_->currentIndex() == index_;
        state.selected = current;
        state.focused = current && view_->hasFocus();
        state.invisible = rect().isEmpty();
        state.offscreen = state.invisible;
        return state;
    }

private:
    QModelIndex index() const { return index_; }

    QPointer<PagedRowsView> view_;
    QPersistentModelIndex index_;
};

} // namespace

PagedRowsAccessible::PagedRowsAccessible(PagedRowsView* view) : QAccessibleWidget(view, QAccessible::List) {}

PagedRowsAccessible::~PagedRowsAccessible() {
    forgetRows();
}

PagedRowsView* PagedRowsAccessible::view() const {
    return static_cast<PagedRowsView*>(object());
}

void PagedRowsAccessible::forgetRows() {
    // The rows have no QObject whose destruction would drop them from Qt's accessibility cache, so
    // they are deleted by id here.
    for (const QAccessible::Id id : std::as_const(rows_))
        QAccessible::deleteAccessibleInterface(id);
    rows_.clear();
}

QAccessible::State PagedRowsAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.multiSelectable = false;
    return state;
}

QString PagedRowsAccessible::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Name || kind == QAccessible::Description)
        return accessibleText(kind == QAccessible::Name ? widget()->accessibleName()
                                                        : widget()->accessibleDescription());
    return QAccessibleWidget::text(kind);
}

int PagedRowsAccessible::childCount() const {
    const QAbstractItemModel* model = view()->model();
    return model ? model->rowCount() : 0;
}

QAccessibleInterface* PagedRowsAccessible::child(int index) const {
    // Also covers a view without a model, whose childCount() is 0, so the row constructor can use
    // the model unchecked.
    if (index < 0 || index >= childCount())
        return nullptr;
    if (const auto found = rows_.constFind(index); found != rows_.constEnd()) {
        auto* row = static_cast<PagedRowAccessible*>(QAccessible::accessibleInterface(*found));
        // After an insert above row 3, the interface cached under 3 reports 4: it is deleted,
        // which ends pointers to it handed out earlier, and a new one takes key 3.
        if (row && row->row() == index)
            return row;
        QAccessible::deleteAccessibleInterface(*found); // its row moved or left
    }
    auto* row = new PagedRowAccessible(view(), index);
    rows_.insert(index, QAccessible::registerAccessibleInterface(row));
    return row;
}

int PagedRowsAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // Pointers are compared before the cast, so a foreign interface gives -1; the answer is the
    // row's present number, not its key in the cache.
    for (auto it = rows_.constBegin(); it != rows_.constEnd(); ++it)
        if (QAccessible::accessibleInterface(it.value()) == child)
            return static_cast<const PagedRowAccessible*>(child)->row();
    return -1;
}

QAccessibleInterface* PagedRowsAccessible::focusChild() const {
    const QModelIndex current = view()->currentIndex();
    if (!view()->hasFocus() || !current.isValid())
        return nullptr;
    return child(current.row());
}

QAccessibleInterface* PagedRowsAccessible::childAt(int x, int y) const {
    // The point arrives in screen coordinates, while indexAt works in the viewport's.
    const QPoint at = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = view()->indexAt(at);
    return index.isValid() ? child(index.row()) : nullptr;
}

} // namespace pelvora
