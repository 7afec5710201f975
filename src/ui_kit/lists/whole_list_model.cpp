/*
 * Announces row changes to the views while the items stay with the owner, who updates them before
 * calling a refresh.
 */
#include "ui_kit/lists/whole_list_model.h"

namespace pelvora {

WholeListModel::WholeListModel(QObject* parent) : PagedListModelBase(parent) {
    loading_ = false;
    started_ = true;
}

void WholeListModel::setRows(int count, RowAt rowAt) {
    beginResetModel();
    // Without a callback the count is forced to zero, because rowContent calls rowAt_ unchecked;
    // the test must precede the move below.
    count_ = rowAt ? std::max(0, count) : 0;
    rowAt_ = std::move(rowAt);
    endResetModel();
    emit stateChanged();
}

void WholeListModel::refreshRows() {
    if (count_ > 0)
        emit dataChanged(index(0), index(count_ - 1));
}

void WholeListModel::restyleRows() {
    if (count_ > 0)
        emit dataChanged(index(0), index(count_ - 1), {rowLookRole});
}

void WholeListModel::refreshRow(int row) {
    if (row >= 0 && row < count_)
        emit dataChanged(index(row), index(row));
}

QCoro::Task<void> WholeListModel::loadNextPage(bool) {
    co_return;
}

} // namespace pelvora
