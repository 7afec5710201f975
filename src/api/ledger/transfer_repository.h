#pragma once

#include "api/lists/list_preferences.h"
#include "model/ledger/transfer.h"
#include "model/ledger/transfer_filter.h"

#include <qcoro/qcorotask.h>

namespace pelvora {

// Transfers between the accounts of a fund, with the list's stored sort order and report columns.
class TransferRepository : public SortOrderStore<TransferList>, public ColumnsStore<TransferList> {
public:
    // Stale fallback.
    virtual QCoro::Task<TransferPage> fetchTransferPage(qint64 fundId, TransferFilter filter,
                                                        TransferCursor cursor) = 0;
    // Stale fallback.
    virtual QCoro::Task<TransferStatistics> fetchTransferStatistics(qint64 fundId, TransferFilter filter) = 0;
    // Stale fallback.
    virtual QCoro::Task<TransferDetails> fetchTransfer(qint64 fundId, qint64 transferId) = 0;
    // Returns the new id.
    virtual QCoro::Task<qint64> createTransfer(qint64 fundId, Transfer transfer) = 0;
    virtual QCoro::Task<void> updateTransfer(qint64 fundId, Transfer transfer) = 0;
    virtual QCoro::Task<void> deleteTransfer(qint64 fundId, qint64 transferId) = 0;
};

} // namespace pelvora
