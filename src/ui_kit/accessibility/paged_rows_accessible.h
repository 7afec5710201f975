#pragma once

#include <QAccessibleWidget>
#include <QHash>

namespace pelvora {

class PagedRowsView;

// The paged list for screen readers: a list whose items are its rows, each named by the model's
// Qt::AccessibleTextRole (the row's texts), the current row focused and selected while the list has the
// focus. A row's interface follows its row (a persistent index) and is made again once it moved.
class PagedRowsAccessible : public QAccessibleWidget {
public:
    explicit PagedRowsAccessible(PagedRowsView* view);
    ~PagedRowsAccessible() override;

    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    PagedRowsView* view() const;

private:
    void forgetRows();

    mutable QHash<int, QAccessible::Id> rows_;
};

} // namespace pelvora
