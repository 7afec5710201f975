#pragma once

#include "api/ledger/income_expense_repository.h"
#include "support/harness/fake_call.h"
#include "support/harness/fake_lists.h"

#include <QList>
#include <QMap>

#include <optional>

namespace pelvora::test {

// The income and expense repository in memory, shared by the screens' tests; it also removes loan fees (the
// loans' LoanContributionRemover, `removeFee`, which shares the hold and error of `remove`). `entries` are
// paged in their order, `pageSize` at a time, filtered by incomeExpenseMatchesFilter. The statistics are
// summed over the same rows unless `statistics` is set. Deletes remove from `entries`. `details` answers
// fetch by id (a missing id fails with 404); the saves that pass their gate are kept in `created` and
// `updated` (a create answers `createdId`). Each call records, can be held and can fail (its FakeCall).
class FakeIncomeExpenseRepository
    : public StoredColumns<
          StoredSortOrder<IncomeExpenseRepository, IncomeExpenseSortItem, IncomeExpenseSortItem::newest>>,
      public LoanContributionRemover {
public:
    QList<IncomeExpenseListItem> entries;
    int pageSize = 20;
    std::optional<IncomeExpenseStatistics> statistics;
    QMap<qint64, IncomeExpenseDetails> details;
    QList<IncomeExpense> created;
    qint64 createdId = 900;
    QList<IncomeExpense> updated;
    using PageCall = FakePageCall<IncomeExpenseFilter, IncomeExpenseCursor>;

    FakeCall<IncomeExpensePage, PageCall> fetchPage{[this](PageCall& c) {
        return fakePage<IncomeExpensePage>(
            entries, c.cursor, pageSize,
            [&c](const IncomeExpenseListItem& row) { return incomeExpenseMatchesFilter(row, c.filter); });
    }};
    FakeCall<IncomeExpenseStatistics, IncomeExpenseFilter> fetchStatistics{
        [this](IncomeExpenseFilter& filter) { return statistics.value_or(sum(filter)); }};
    FakeCall<IncomeExpenseDetails, qint64> fetch{fakeLookup(details, QStringLiteral("یافت نشد."))};
    FakeGate saving; // creates and updates
    FakeCall<qint64, IncomeExpense> create{saving, [this](IncomeExpense& entry) {
                                               created.append(entry);
                                               return createdId;
                                           }};
    FakeCall<void, IncomeExpense> update{saving, [this](IncomeExpense& entry) { updated.append(entry); }};
    FakeCall<void, qint64> remove{[this](qint64& id) {
        entries.removeIf([id](const IncomeExpenseListItem& row) { return row.id == id; });
    }};
    FakeCall<void, qint64> removeFee{remove, [this](qint64& loanId) { // by loan id
                                         entries.removeIf([loanId](const IncomeExpenseListItem& row) {
                                             return row.loan && row.loan->id == loanId;
                                         });
                                     }};

    QCoro::Task<IncomeExpensePage> fetchIncomeExpensePage(FundId, IncomeExpenseFilter filter,
                                                          IncomeExpenseCursor cursor) override {
        return fetchPage({filter, cursor});
    }
    QCoro::Task<IncomeExpenseStatistics> fetchIncomeExpenseStatistics(FundId,
                                                                      IncomeExpenseFilter filter) override {
        return fetchStatistics(filter);
    }
    QCoro::Task<IncomeExpenseDetails> fetchIncomeExpense(FundId, qint64 entryId) override {
        return fetch(entryId);
    }
    QCoro::Task<qint64> createIncomeExpense(FundId, IncomeExpense entry) override { return create(entry); }
    QCoro::Task<void> updateIncomeExpense(FundId, IncomeExpense entry) override { return update(entry); }
    QCoro::Task<void> deleteIncomeExpense(FundId, qint64 entryId) override { return remove(entryId); }
    QCoro::Task<void> deleteLoanContribution(FundId, qint64 loanId) override { return removeFee(loanId); }

    QList<IncomeExpenseListItem> selected(const IncomeExpenseFilter& filter) const {
        return fakeRows(entries, [&](const IncomeExpenseListItem& row) {
            return incomeExpenseMatchesFilter(row, filter);
        });
    }

private:
    IncomeExpenseStatistics sum(const IncomeExpenseFilter& filter) const {
        IncomeExpenseStatistics total;
        for (const IncomeExpenseListItem& row : selected(filter)) {
            ++total.count;
            total.amount += row.amount;
        }
        return total;
    }
};

} // namespace pelvora::test
