#pragma once

#include "api/lists/list_preferences.h"
#include "model/funds/fund_id.h"
#include "model/ledger/transfer.h"
#include "model/ledger/transfer_filter.h"

#include <qcoro/qcorotask.h>

namespace pelvora {

// Transfers between the accounts of a fund, with the list's stored sort order and report columns.
class TransferRepository : public SortOrderStore<TransferList>, public ColumnsStore<TransferList> {
public:
    // Stale fallback.
    virtual QCoro::Task<TransferPage> fetchTransferPage(FundId fundId, TransferFilter filter,
                                                        TransferCursor cursor) = 0;
    // Stale fallback.
    virtual QCoro::Task<TransferStatistics> fetchTransferStatistics(FundId fundId, TransferFilter filter) = 0;
    // Stale fallback.
    virtual QCoro::Task<TransferDetails> fetchTransfer(FundId fundId, qint64 transferId) = 0;
    // Returns the new id.
    [[nodiscard]] virtual QCoro::Task<qint64> createTransfer(FundId fundId, Transfer transfer) = 0;
    virtual QCoro::Task<void> updateTransfer(FundId fundId, Transfer transfer) = 0;
    virtual QCoro::Task<void> deleteTransfer(FundId fundId, qint64 transferId) = 0;
};

} // namespace pelvora
