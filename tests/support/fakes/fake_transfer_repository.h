#pragma once

#include "api/ledger/transfer_repository.h"
#include "support/harness/fake_call.h"
#include "support/harness/fake_lists.h"

#include <QList>
#include <QMap>

#include <optional>

namespace pelvora::test {

// The transfer repository in memory, shared by the screens' tests. `transfers` are paged in their order,
// `pageSize` at a time, filtered by transferMatchesFilter. The statistics are summed over the same rows
// unless `statistics` is set. Deletes remove from `transfers`. `details` answers fetch by id (a missing id
// fails with 404); the saves that pass their gate are kept in `created` and `updated` (a create answers
// `createdId`). Each call records, can be held and can fail (its FakeCall).
class FakeTransferRepository
    : public StoredColumns<StoredSortOrder<TransferRepository, TransferSortItem, TransferSortItem::newest>> {
public:
    QList<TransferListItem> transfers;
    int pageSize = 20;
    std::optional<TransferStatistics> statistics;
    QMap<qint64, TransferDetails> details;
    QList<Transfer> created;
    qint64 createdId = 900;
    QList<Transfer> updated;
    using PageCall = FakePageCall<TransferFilter, TransferCursor>;

    FakeCall<TransferPage, PageCall> fetchPage{[this](PageCall& c) {
        return fakePage<TransferPage>(transfers, c.cursor, pageSize, [&c](const TransferListItem& row) {
            return transferMatchesFilter(row, c.filter);
        });
    }};
    FakeCall<TransferStatistics, TransferFilter> fetchStatistics{[this](TransferFilter& filter) {
        TransferStatistics total;
        for (const TransferListItem& row : selected(filter)) {
            ++total.count;
            total.amount += row.amount;
        }
        return statistics.value_or(total);
    }};
    FakeCall<TransferDetails, qint64> fetch{fakeLookup(details, QStringLiteral("یافت نشد."))};
    FakeGate saving; // creates and updates
    FakeCall<qint64, Transfer> create{saving, [this](Transfer& entry) {
                                          created.append(entry);
                                          return createdId;
                                      }};
    FakeCall<void, Transfer> update{saving, [this](Transfer& entry) { updated.append(entry); }};
    FakeCall<void, qint64> remove{[this](qint64& id) {
        transfers.removeIf([id](const TransferListItem& row) { return row.id == id; });
    }};

    QCoro::Task<TransferPage> fetchTransferPage(FundId, TransferFilter filter,
                                                TransferCursor cursor) override {
        return fetchPage({filter, cursor});
    }
    QCoro::Task<TransferStatistics> fetchTransferStatistics(FundId, TransferFilter filter) override {
        return fetchStatistics(filter);
    }
    QCoro::Task<TransferDetails> fetchTransfer(FundId, qint64 transferId) override {
        return fetch(transferId);
    }
    QCoro::Task<qint64> createTransfer(FundId, Transfer entry) override { return create(entry); }
    QCoro::Task<void> updateTransfer(FundId, Transfer entry) override { return update(entry); }
    QCoro::Task<void> deleteTransfer(FundId, qint64 transferId) override { return remove(transferId); }

    QList<TransferListItem> selected(const TransferFilter& filter) const {
        return fakeRows(transfers,
                        [&](const TransferListItem& row) { return transferMatchesFilter(row, filter); });
    }
};

} // namespace pelvora::test
