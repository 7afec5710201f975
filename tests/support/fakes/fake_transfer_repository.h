#pragma once

#include "api/ledger/transfer_repository.h"
#include "core/net/api_exception.h"
#include "support/harness/pending.h"

#include <QList>
#include <QMap>

#include <optional>

namespace pelvora::test {

// The transfer repository in memory, shared by the screens' tests. `transfers` are paged in their order,
// `pageSize` at a time, filtered by transferMatchesFilter; a later page's cursor carries the next index. The
// statistics are summed over the same rows unless `statistics` is set. Deletes remove from `transfers`; each
// call can be held or failed. `details` answers fetchTransfer by id; creates and updates are recorded (a
// create answers `createdId`).
class FakeTransferRepository : public TransferRepository {
public:
    QList<TransferListItem> transfers;
    int pageSize = 20;
    std::optional<ApiException> pageError;
    struct PageCall {
        TransferFilter filter;
        TransferCursor cursor;
    };
    QList<PageCall> pageCalls;
    std::shared_ptr<Pending<bool>> holdPage;
    std::optional<TransferStatistics> statistics;
    std::optional<ApiException> statisticsError;
    std::shared_ptr<Pending<bool>> holdStatistics;
    QList<TransferFilter> statisticsCalls;
    QList<qint64> deleted;
    std::optional<ApiException> deleteError;
    std::shared_ptr<Pending<bool>> holdDelete;
    QMap<qint64, TransferDetails> details;
    std::optional<ApiException> fetchError;
    std::shared_ptr<Pending<bool>> holdFetch;
    int fetchCalls = 0;
    QList<Transfer> created;
    qint64 createdId = 900;
    QList<Transfer> updated;
    std::optional<ApiException> saveError;
    std::shared_ptr<Pending<bool>> holdSave;
    TransferSortItem storedSort = TransferSortItem::newest;
    QStringList storedColumns;

    QList<TransferListItem> selected(const TransferFilter& filter) const {
        QList<TransferListItem> rows;
        for (const TransferListItem& row : transfers)
            if (transferMatchesFilter(row, filter))
                rows << row;
        return rows;
    }

    QCoro::Task<TransferPage> fetchTransferPage(FundId, TransferFilter filter,
                                                TransferCursor cursor) override {
        pageCalls.append({filter, cursor});
        if (holdPage) {
            auto waiting = holdPage->wait();
            co_await std::move(waiting);
        }
        if (pageError)
            throw *pageError;
        const QList<TransferListItem> rows = selected(filter);
        const Json& position = cursor.position("date");
        const int from =
            position.is_object() && position.contains("index") ? position["index"].get<int>() : 0;
        TransferPage page;
        page.items = rows.mid(from, pageSize);
        if (from + pageSize < rows.size()) {
            TransferCursor next = cursor;
            next.positions[0] = Json::object();
            next.positions[0]["index"] = from + pageSize;
            page.nextCursor = next;
        }
        co_return page;
    }
    QCoro::Task<TransferStatistics> fetchTransferStatistics(FundId, TransferFilter filter) override {
        statisticsCalls.append(filter);
        if (holdStatistics) {
            auto waiting = holdStatistics->wait();
            co_await std::move(waiting);
        }
        if (statisticsError)
            throw *statisticsError;
        if (statistics)
            co_return *statistics;
        TransferStatistics sum;
        for (const TransferListItem& row : selected(filter)) {
            ++sum.count;
            sum.amount += row.amount;
        }
        co_return sum;
    }
    QCoro::Task<TransferDetails> fetchTransfer(FundId, qint64 transferId) override {
        ++fetchCalls;
        if (holdFetch) {
            auto waiting = holdFetch->wait();
            co_await std::move(waiting);
        }
        if (fetchError)
            throw *fetchError;
        if (!details.contains(transferId))
            throw ApiException(404, QStringLiteral("یافت نشد."));
        co_return details.value(transferId);
    }
    QCoro::Task<qint64> createTransfer(FundId, Transfer entry) override {
        auto waiting = waitForSave();
        co_await std::move(waiting);
        created.append(std::move(entry));
        co_return createdId;
    }
    QCoro::Task<void> updateTransfer(FundId, Transfer entry) override {
        auto waiting = waitForSave();
        co_await std::move(waiting);
        updated.append(std::move(entry));
    }
    QCoro::Task<void> deleteTransfer(FundId, qint64 transferId) override {
        deleted.append(transferId);
        auto waiting = waitForDelete();
        co_await std::move(waiting);
        removeEntry([transferId](const TransferListItem& row) { return row.id == transferId; });
    }
    TransferSortItem readSortOrder() const override { return storedSort; }
    QCoro::Task<void> saveSortOrder(TransferSortItem order) override {
        storedSort = order;
        co_return;
    }
    QStringList readColumns() const override { return storedColumns; }
    QCoro::Task<void> saveColumns(QStringList titles) override {
        storedColumns = std::move(titles);
        co_return;
    }

private:
    QCoro::Task<void> waitForSave() {
        if (holdSave) {
            auto waiting = holdSave->wait();
            co_await std::move(waiting);
        }
        if (saveError)
            throw *saveError;
    }
    QCoro::Task<void> waitForDelete() {
        if (holdDelete) {
            auto waiting = holdDelete->wait();
            co_await std::move(waiting);
        }
        if (deleteError)
            throw *deleteError;
    }
    template <class Match> void removeEntry(Match match) {
        for (int i = 0; i < transfers.size(); ++i)
            if (match(transfers[i]))
                transfers.removeAt(i--);
    }
};

} // namespace pelvora::test
