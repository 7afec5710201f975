#pragma once

#include "api/lists/list_preferences.h"
#include "model/funds/fund_id.h"
#include "model/ledger/deposit.h"
#include "model/ledger/deposit_filter.h"

#include <QList>

#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

// Deposits and withdrawals of a fund, with the list's stored sort order and report columns.
class DepositRepository : public SortOrderStore<DepositList>, public ColumnsStore<DepositList> {
public:
    // Stale fallback.
    virtual QCoro::Task<DepositPage> fetchDepositPage(FundId fundId, DepositFilter filter,
                                                      DepositCursor cursor) = 0;
    // Stale fallback.
    virtual QCoro::Task<DepositStatistics> fetchDepositStatistics(FundId fundId, DepositFilter filter) = 0;
    // Stale fallback.
    virtual QCoro::Task<DepositDetails> fetchDeposit(FundId fundId, qint64 depositId) = 0;
    // One call records the deposit for every listed member (a non-empty list), granting the request when
    // one is given. Returns the new id when exactly one member is listed, else 0.
    [[nodiscard]] virtual QCoro::Task<qint64> createDeposit(FundId fundId, Deposit deposit,
                                                            QList<qint64> memberIds,
                                                            std::optional<qint64> requestId) = 0;
    virtual QCoro::Task<void> updateDeposit(FundId fundId, Deposit deposit) = 0;
    virtual QCoro::Task<void> deleteDeposit(FundId fundId, qint64 depositId) = 0;
};

} // namespace pelvora
