/*
 * Keeps the loading state of a cursor-paged list, while a derived class holds the rows and the
 * cursor. start(), fetchMore() and retry() launch loadNextPage(), which runs beginLoad(), then
 * failLoad() or endLoadFromCache() if the request failed, and finishLoad() at the end. loading_ is
 * the gate: it stays true after a failure, so only retry() goes on from there.
 */
#include "ui_kit/lists/paged_list_model.h"

#include "core/net/fire_and_forget.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/lists/list_texts.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace pelvora {

PagedListView pagedListViewFor(bool hasItems, bool hasError, bool loading) {
    if (hasItems)
        return PagedListView::rows;
    if (hasError)
        return PagedListView::firstLoadError;
    return loading ? PagedListView::firstLoad : PagedListView::empty;
}

QStringList ListRowContent::cellTexts() const {
    QStringList texts;
    texts.reserve(cells.size());
    for (const RowCell& cell : cells)
        texts << cell.text;
    return texts;
}

void PagedListModelBase::freeOnWorker(std::shared_ptr<void> rows) {
    // The pointer is moved from lambda to lambda, so the worker's reset() frees the rows only if
    // the caller kept no reference.
    auto free = [rows = std::move(rows)]() mutable {
        QThreadPool::globalInstance()->start([rows = std::move(rows)]() mutable { rows.reset(); });
    };
    // After the events already posted (the new rows' layout and paint): a worker freeing them meanwhile
    // would slow that paint down, its frees contending for the heap with it.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(free), Qt::QueuedConnection);
    else
        free();
}

void PagedListModelBase::setWide(bool wide) {
    if (wide_ == wide)
        return;
    wide_ = wide;
    // An empty model has no first or last index to name, so it sends nothing.
    if (itemCount() > 0)
        emit dataChanged(index(0), index(itemCount() - 1), {Qt::SizeHintRole});
}

bool PagedListModelBase::canFetchMore(const QModelIndex& parent) const {
    // Item views may call fetchMore() themselves; started_ keeps them from loading before start().
    return !parent.isValid() && started_ && hasNextCursor() && !loading_ && !fetchingAll_;
}

void PagedListModelBase::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    fireAndForget(loadNextPage(false), QStringLiteral("paged list: next page"));
}

void PagedListModelBase::retry() {
    // loading_ is not tested, as a failure leaves it true. beginLoad() clears error_, so a second
    // click finds nothing to retry.
    if (fetchingAll_ || !error_ || !hasNextCursor())
        return;
    fireAndForget(loadNextPage(false), QStringLiteral("paged list: retry"));
}

void PagedListModelBase::start() {
    if (started_)
        return;
    started_ = true;
    fireAndForget(loadNextPage(true), QStringLiteral("paged list: first page"));
}

QVariant PagedListModelBase::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= itemCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return rowContent(index.row()).cellTexts().join(QStringLiteral(" · "));
    return {};
}

void PagedListModelBase::beginLoad(bool initialLoad) {
    started_ = true;
    loading_ = true;
    error_ = nullptr;
    if (!initialLoad)
        emit stateChanged();
}

std::shared_ptr<const ApiException> PagedListModelBase::capture(const ApiException& e) {
    // The derived types are tried first: copying through the base would cut off the type that the
    // views test with dynamic_cast.
    if (const auto* unauthorized = dynamic_cast<const UnauthorizedException*>(&e))
        return std::make_shared<UnauthorizedException>(*unauthorized);
    if (const auto* connection = dynamic_cast<const ConnectionException*>(&e))
        return std::make_shared<ConnectionException>(*connection);
    return std::make_shared<ApiException>(e);
}

std::shared_ptr<const ApiException> PagedListModelBase::unexpectedFailure() {
    return std::make_shared<ApiException>(0, kit_texts::unexpectedError);
}

void PagedListModelBase::failLoad(std::shared_ptr<const ApiException> e) {
    if (fetchingAll_) {
        fetchingAll_ = false;
        dropPageAhead();
        emit fetchAllInterrupted();
    }
    error_ = std::move(e);
    // An empty list shows the error in its full view instead.
    if (rowCount() > 0)
        emit pageFailed(*error_);
    // loading_ stays true: automatic loading stops until retry().
}

std::shared_ptr<const ApiException> PagedListModelBase::pagingFault() {
    return std::make_shared<ApiException>(0, list_texts::pagesDoNotMove);
}

void PagedListModelBase::endLoadFromCache(std::shared_ptr<const ApiException> e) {
    // Read before staleError_ is replaced: only the first cached page stops a fetch-all, and one
    // begun on stale rows goes on.
    const bool interrupts = fetchingAll_ && !staleError_;
    staleError_ = std::move(e);
    if (interrupts) {
        fetchingAll_ = false;
        dropPageAhead();
        emit fetchAllInterrupted();
        emit pageFailed(*staleError_);
    }
}

void PagedListModelBase::finishLoad() {
    // Flipped, so that two loads in a row never send the same value.
    progressTick_ = !progressTick_;
    emit progressTicked(progressTick_);
    emit stateChanged();
}

} // namespace pelvora
