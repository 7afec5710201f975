#pragma once

#include "ui_kit/lists/paged_list_model.h"

#include <functional>

namespace pelvora {

// The rows of a list that arrives whole (a picker's list, replaced as a whole by each value of a stream) for
// PagedRowsView and ExpandableListRow: no paging, no loading state. The owner keeps the items; the model asks
// it for a row's content when a view paints or measures it.
//
//   model->setRows(int(members.size()), [this](int row, bool) { return memberRow(shown_[row]); });
//   model->refreshRows(); // the same rows with new contents
//   model->restyleRows(); // the same rows with a new look (a tick, a busy state)
class WholeListModel : public PagedListModelBase {
    Q_OBJECT
public:
    using RowAt = std::function<ListRowContent(int row, bool wide)>;

    explicit WholeListModel(QObject* parent = nullptr);

    // Replaces every row (a model reset).
    void setRows(int count, RowAt rowAt);
    // Every row changed its content but not its count; one row did.
    void refreshRows();
    void refreshRow(int row);
    // Every row changed its look but no row its height (a tick, a busy state): nothing is measured again.
    void restyleRows();

    bool hasNextCursor() const override { return false; }
    int itemCount() const override { return count_; }
    ListRowContent rowContent(int row) const override { return rowAt_(row, isWide()); }
    QCoro::Task<void> loadNextPage(bool initialLoad) override;

private:
    int count_ = 0;
    RowAt rowAt_;
};

} // namespace pelvora
