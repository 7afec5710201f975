#pragma once

#include "api/ledger/deposit_repository.h"
#include "core/net/api_exception.h"
#include "support/harness/pending.h"

#include <QList>

#include <optional>
#include <stdexcept>

namespace pelvora::test {

// The deposit repository in memory, shared by the screens' tests. `deposits` are paged in their order (the
// test puts them in the order of the sort it checks), `pageSize` at a time, filtered by
// depositMatchesFilter; a later page's cursor carries the next index. The statistics are summed over the
// same rows unless `statistics` is set. Deletes remove from `deposits`; each call can be held or failed.
class FakeDepositRepository : public DepositRepository {
public:
    QList<DepositListItem> deposits;
    int pageSize = 20;
    std::optional<ApiException> pageError;
    struct PageCall {
        DepositFilter filter;
        DepositCursor cursor;
    };
    QList<PageCall> pageCalls;
    std::optional<DepositStatistics> statistics;
    std::optional<ApiException> statisticsError;
    std::shared_ptr<Pending<bool>> holdStatistics;
    int statisticsCalls = 0;
    QList<qint64> deleted;
    std::optional<ApiException> deleteError;
    std::shared_ptr<Pending<bool>> holdDelete;
    DepositSortItem storedSort = DepositSortItem::newest;
    QStringList storedColumns;

    QList<DepositListItem> selected(const DepositFilter& filter) const {
        QList<DepositListItem> rows;
        for (const DepositListItem& row : deposits)
            if (depositMatchesFilter(row, filter, true))
                rows << row;
        return rows;
    }

    QCoro::Task<DepositPage> fetchDepositPage(FundId, DepositFilter filter, DepositCursor cursor) override {
        pageCalls.append({filter, cursor});
        if (pageError)
            throw *pageError;
        const QList<DepositListItem> rows = selected(filter);
        const Json& position = cursor.position("paymentDate");
        const int from =
            position.is_object() && position.contains("index") ? position["index"].get<int>() : 0;
        DepositPage page;
        page.items = rows.mid(from, pageSize);
        if (from + pageSize < rows.size()) {
            DepositCursor next = cursor;
            next.positions[0] = Json::object();
            next.positions[0]["index"] = from + pageSize;
            page.nextCursor = next;
        }
        co_return page;
    }
    QCoro::Task<DepositStatistics> fetchDepositStatistics(FundId, DepositFilter filter) override {
        ++statisticsCalls;
        if (holdStatistics) {
            auto waiting = holdStatistics->wait();
            co_await std::move(waiting);
        }
        if (statisticsError)
            throw *statisticsError;
        if (statistics)
            co_return *statistics;
        DepositStatistics sum;
        for (const DepositListItem& row : selected(filter)) {
            ++sum.count;
            sum.amount += row.amount;
        }
        co_return sum;
    }
    QCoro::Task<void> deleteDeposit(FundId, qint64 depositId) override {
        deleted.append(depositId);
        if (holdDelete) {
            auto waiting = holdDelete->wait();
            co_await std::move(waiting);
        }
        if (deleteError)
            throw *deleteError;
        for (int i = 0; i < deposits.size(); ++i)
            if (deposits[i].id == depositId)
                deposits.removeAt(i--);
    }
    QCoro::Task<DepositDetails> fetchDeposit(FundId, qint64) override { fail(); }
    QCoro::Task<qint64> createDeposit(FundId, Deposit, QList<qint64>, std::optional<qint64>) override {
        fail();
    }
    QCoro::Task<void> updateDeposit(FundId, Deposit) override { fail(); }

    DepositSortItem readSortOrder() const override { return storedSort; }
    QCoro::Task<void> saveSortOrder(DepositSortItem order) override {
        storedSort = order;
        co_return;
    }
    QStringList readColumns() const override { return storedColumns; }
    QCoro::Task<void> saveColumns(QStringList titles) override {
        storedColumns = std::move(titles);
        co_return;
    }

private:
    [[noreturn]] static void fail() { throw std::logic_error("not used by these screens"); }
};

} // namespace pelvora::test
