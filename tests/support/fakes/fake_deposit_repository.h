#pragma once

#include "api/ledger/deposit_repository.h"
#include "core/net/api_exception.h"
#include "support/harness/pending.h"

#include <QList>
#include <QMap>

#include <optional>

namespace pelvora::test {

// The deposit repository in memory, shared by the screens' tests. `deposits` are paged in their order (the
// test puts them in the order of the sort it checks), `pageSize` at a time, filtered by
// depositMatchesFilter; a later page's cursor carries the index of its first row. The statistics are summed
// over the same rows unless `statistics` is set. Deletes remove from `deposits`; each call can be held or
// failed. `details` answers fetchDeposit by id; creates and updates are recorded (a create answers
// `createdId` for one member, 0 for several, as the server does).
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
    QMap<qint64, DepositDetails> details;
    std::optional<ApiException> fetchError;
    std::shared_ptr<Pending<bool>> holdFetch;
    int fetchCalls = 0;
    struct CreateCall {
        Deposit deposit;
        QList<qint64> memberIds;
        std::optional<qint64> requestId;
    };
    QList<CreateCall> created;
    qint64 createdId = 900;
    QList<Deposit> updated;
    std::optional<ApiException> saveError;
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
        // Walked from the cursor's row, so that a page costs its own rows only (large lists in benchmarks).
        const Json& position = cursor.position("paymentDate");
        qsizetype at = position.is_object() && position.contains("index") ? position["index"].get<int>() : 0;
        DepositPage page;
        for (; at < deposits.size() && page.items.size() < pageSize; ++at)
            if (depositMatchesFilter(deposits[at], filter, true))
                page.items << deposits[at];
        for (qsizetype next = at; next < deposits.size(); ++next)
            if (depositMatchesFilter(deposits[next], filter, true)) {
                DepositCursor later = cursor;
                later.positions[0] = Json::object();
                later.positions[0]["index"] = int(next);
                page.nextCursor = later;
                break;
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
    QCoro::Task<DepositDetails> fetchDeposit(FundId, qint64 depositId) override {
        ++fetchCalls;
        if (holdFetch) {
            auto waiting = holdFetch->wait();
            co_await std::move(waiting);
        }
        if (fetchError)
            throw *fetchError;
        if (!details.contains(depositId))
            throw ApiException(404, QStringLiteral("واریز یافت نشد."));
        co_return details.value(depositId);
    }
    QCoro::Task<qint64> createDeposit(FundId, Deposit deposit, QList<qint64> memberIds,
                                      std::optional<qint64> requestId) override {
        if (saveError)
            throw *saveError;
        const bool one = memberIds.size() == 1;
        created.append({std::move(deposit), std::move(memberIds), requestId});
        co_return one ? createdId : 0;
    }
    QCoro::Task<void> updateDeposit(FundId, Deposit deposit) override {
        if (saveError)
            throw *saveError;
        updated.append(std::move(deposit));
        co_return;
    }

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
};

} // namespace pelvora::test
