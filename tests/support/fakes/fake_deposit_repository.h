#pragma once

#include "api/ledger/deposit_repository.h"
#include "support/harness/fake_call.h"
#include "support/harness/fake_lists.h"

#include <QList>
#include <QMap>

#include <optional>

namespace pelvora::test {

// The deposit repository in memory, shared by the screens' tests. `deposits` are paged in their order (the
// test puts them in the order of the sort it checks), `pageSize` at a time, filtered by
// depositMatchesFilter. The statistics are summed over the same rows unless `statistics` is set. Deletes
// remove from `deposits`. `details` answers fetch by id (a missing id fails with 404); the saves that pass
// their gate are kept in `created` and `updated` (a create answers `createdId` for one member, 0 for
// several, as the server does). Each call records, can be held and can fail (its FakeCall).
class FakeDepositRepository
    : public StoredColumns<StoredSortOrder<DepositRepository, DepositSortItem, DepositSortItem::newest>> {
public:
    QList<DepositListItem> deposits;
    int pageSize = 20;
    std::optional<DepositStatistics> statistics;
    bool matchMembers = true; // false: the member filter selects no rows out (every member's rows are shown)
    QMap<qint64, DepositDetails> details;
    using PageCall = FakePageCall<DepositFilter, DepositCursor>;
    struct CreateCall {
        Deposit deposit;
        QList<qint64> memberIds;
        std::optional<qint64> requestId;
    };
    QList<CreateCall> created;
    qint64 createdId = 900;
    QList<Deposit> updated;

    FakeCall<DepositPage, PageCall> fetchPage{[this](PageCall& c) {
        return fakePage<DepositPage>(deposits, c.cursor, pageSize, [this, &c](const DepositListItem& row) {
            return depositMatchesFilter(row, c.filter, matchMembers);
        });
    }};
    FakeCall<DepositStatistics, DepositFilter> fetchStatistics{
        [this](DepositFilter& filter) { return statistics.value_or(sum(filter)); }};
    FakeCall<void, qint64> remove{
        [this](qint64& id) { deposits.removeIf([id](const DepositListItem& row) { return row.id == id; }); }};
    FakeCall<DepositDetails, qint64> fetch{fakeLookup(details, QStringLiteral("واریز یافت نشد."))};
    FakeGate saving; // creates and updates
    FakeCall<qint64, CreateCall> create{saving, [this](CreateCall& c) {
                                            created.append(c);
                                            return c.memberIds.size() == 1 ? createdId : 0;
                                        }};
    FakeCall<void, Deposit> update{saving, [this](Deposit& d) { updated.append(d); }};

    QCoro::Task<DepositPage> fetchDepositPage(FundId, DepositFilter filter, DepositCursor cursor) override {
        return fetchPage({filter, cursor});
    }
    QCoro::Task<DepositStatistics> fetchDepositStatistics(FundId, DepositFilter filter) override {
        return fetchStatistics(filter);
    }
    QCoro::Task<void> deleteDeposit(FundId, qint64 depositId) override { return remove(depositId); }
    QCoro::Task<DepositDetails> fetchDeposit(FundId, qint64 depositId) override { return fetch(depositId); }
    QCoro::Task<qint64> createDeposit(FundId, Deposit deposit, QList<qint64> memberIds,
                                      std::optional<qint64> requestId) override {
        return create({deposit, memberIds, requestId});
    }
    QCoro::Task<void> updateDeposit(FundId, Deposit deposit) override { return update(deposit); }

    QList<DepositListItem> selected(const DepositFilter& filter) const {
        return fakeRows(deposits, [&](const DepositListItem& row) {
            return depositMatchesFilter(row, filter, matchMembers);
        });
    }

private:
    DepositStatistics sum(const DepositFilter& filter) const {
        DepositStatistics total;
        for (const DepositListItem& row : selected(filter)) {
            ++total.count;
            total.amount += row.amount;
        }
        return total;
    }
};

} // namespace pelvora::test
