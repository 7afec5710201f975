#pragma once

#include "model/funds/fund_account.h"
#include "model/funds/fund_account_category.h"
#include "model/funds/fund_account_ref.h"
#include "model/funds/fund_id.h"

#include <QList>

#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

// The accounts of a fund, with an in-memory list of each fund's references that every write keeps in step.
class FundAccountRepository {
public:
    virtual ~FundAccountRepository() = default;

    // Sorted by id. Memory-first read.
    virtual QCoro::Task<QList<FundAccountRef>> fetchFundAccountRefs(FundId fundId) = 0;
    // With statistics and `selected`, sorted by id. Stale fallback.
    virtual QCoro::Task<QList<FundAccount>> fetchFundAccountStatistics(FundId fundId) = 0;
    // Stale fallback.
    virtual QCoro::Task<FundAccountDetails> fetchFundAccount(FundId fundId, qint64 id) = 0;
    // Writes the new id into the account.
    // Returns the new id.
    [[nodiscard]] virtual QCoro::Task<qint64> createFundAccount(FundAccount account) = 0;
    virtual QCoro::Task<void> updateFundAccount(FundAccount account) = 0;
    virtual QCoro::Task<void> deleteFundAccount(FundId fundId, qint64 id) = 0;

    virtual QCoro::Task<void> saveCheckedFundAccounts(FundId fundId, QList<qint64> ids) = 0;
    virtual std::optional<qint64> lastChosenAccountId(FundAccountCategory category, FundId fundId) const = 0;
    virtual QCoro::Task<void> saveLastChosenAccountId(FundAccountCategory category, FundId fundId,
                                                      qint64 accountId) = 0;

    // Forgets every in-memory account list (sign-out).
    virtual void clearFundAccountLists() = 0;
};

} // namespace pelvora
