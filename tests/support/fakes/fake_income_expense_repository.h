#pragma once

#include "api/ledger/income_expense_repository.h"
#include "core/net/api_exception.h"
#include "support/harness/pending.h"

#include <QList>
#include <QMap>

#include <optional>

namespace pelvora::test {

// The income and expense repository in memory, shared by the screens' tests; it also removes loan fees (the
// loans' LoanContributionRemover), recording them in `feesDeleted`. `entries` are paged in their order,
// `pageSize` at a time, filtered by incomeExpenseMatchesFilter; a later page's cursor carries the next index.
// The statistics are summed over the same rows unless `statistics` is set. Deletes remove from `entries`;
// each call can be held or failed. `details` answers fetchIncomeExpense by id; creates and updates are
// recorded (a create answers `createdId`).
class FakeIncomeExpenseRepository : public IncomeExpenseRepository, public LoanContributionRemover {
public:
    QList<IncomeExpenseListItem> entries;
    int pageSize = 20;
    std::optional<ApiException> pageError;
    struct PageCall {
        IncomeExpenseFilter filter;
        IncomeExpenseCursor cursor;
    };
    QList<PageCall> pageCalls;
    std::shared_ptr<Pending<bool>> holdPage;
    std::optional<IncomeExpenseStatistics> statistics;
    std::optional<ApiException> statisticsError;
    std::shared_ptr<Pending<bool>> holdStatistics;
    QList<IncomeExpenseFilter> statisticsCalls;
    QList<qint64> deleted;
    QList<qint64> feesDeleted; // loan ids
    std::optional<ApiException> deleteError;
    std::shared_ptr<Pending<bool>> holdDelete;
    QMap<qint64, IncomeExpenseDetails> details;
    std::optional<ApiException> fetchError;
    std::shared_ptr<Pending<bool>> holdFetch;
    int fetchCalls = 0;
    QList<IncomeExpense> created;
    qint64 createdId = 900;
    QList<IncomeExpense> updated;
    std::optional<ApiException> saveError;
    std::shared_ptr<Pending<bool>> holdSave;
    IncomeExpenseSortItem storedSort = IncomeExpenseSortItem::newest;
    QStringList storedColumns;

    QList<IncomeExpenseListItem> selected(const IncomeExpenseFilter& filter) const {
        QList<IncomeExpenseListItem> rows;
        for (const IncomeExpenseListItem& row : entries)
            if (incomeExpenseMatchesFilter(row, filter))
                rows << row;
        return rows;
    }

    QCoro::Task<IncomeExpensePage> fetchIncomeExpensePage(FundId, IncomeExpenseFilter filter,
                                                          IncomeExpenseCursor cursor) override {
        pageCalls.append({filter, cursor});
        if (holdPage) {
            auto waiting = holdPage->wait();
            co_await std::move(waiting);
        }
        if (pageError)
            throw *pageError;
        const QList<IncomeExpenseListItem> rows = selected(filter);
        const Json& position = cursor.position("date");
        const int from =
            position.is_object() && position.contains("index") ? position["index"].get<int>() : 0;
        IncomeExpensePage page;
        page.items = rows.mid(from, pageSize);
        if (from + pageSize < rows.size()) {
            IncomeExpenseCursor next = cursor;
            next.positions[0] = Json::object();
            next.positions[0]["index"] = from + pageSize;
            page.nextCursor = next;
        }
        co_return page;
    }
    QCoro::Task<IncomeExpenseStatistics> fetchIncomeExpenseStatistics(FundId,
                                                                      IncomeExpenseFilter filter) override {
        statisticsCalls.append(filter);
        if (holdStatistics) {
            auto waiting = holdStatistics->wait();
            co_await std::move(waiting);
        }
        if (statisticsError)
            throw *statisticsError;
        if (statistics)
            co_return *statistics;
        IncomeExpenseStatistics sum;
        for (const IncomeExpenseListItem& row : selected(filter)) {
            ++sum.count;
            sum.amount += row.amount;
        }
        co_return sum;
    }
    QCoro::Task<IncomeExpenseDetails> fetchIncomeExpense(FundId, qint64 entryId) override {
        ++fetchCalls;
        if (holdFetch) {
            auto waiting = holdFetch->wait();
            co_await std::move(waiting);
        }
        if (fetchError)
            throw *fetchError;
        if (!details.contains(entryId))
            throw ApiException(404, QStringLiteral("یافت نشد."));
        co_return details.value(entryId);
    }
    QCoro::Task<qint64> createIncomeExpense(FundId, IncomeExpense entry) override {
        auto waiting = waitForSave();
        co_await std::move(waiting);
        created.append(std::move(entry));
        co_return createdId;
    }
    QCoro::Task<void> updateIncomeExpense(FundId, IncomeExpense entry) override {
        auto waiting = waitForSave();
        co_await std::move(waiting);
        updated.append(std::move(entry));
    }
    QCoro::Task<void> deleteIncomeExpense(FundId, qint64 entryId) override {
        deleted.append(entryId);
        auto waiting = waitForDelete();
        co_await std::move(waiting);
        removeEntry([entryId](const IncomeExpenseListItem& row) { return row.id == entryId; });
    }
    QCoro::Task<void> deleteLoanContribution(FundId, qint64 loanId) override {
        feesDeleted.append(loanId);
        auto waiting = waitForDelete();
        co_await std::move(waiting);
        removeEntry(
            [loanId](const IncomeExpenseListItem& row) { return row.loan && row.loan->id == loanId; });
    }

    IncomeExpenseSortItem readSortOrder() const override { return storedSort; }
    QCoro::Task<void> saveSortOrder(IncomeExpenseSortItem order) override {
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
        for (int i = 0; i < entries.size(); ++i)
            if (match(entries[i]))
                entries.removeAt(i--);
    }
};

} // namespace pelvora::test
