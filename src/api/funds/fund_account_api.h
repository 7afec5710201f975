/*
 * Offers the fund account operations on top of REST calls, an in-memory list of references per
 * fund, and the preferences. The lists sit behind a shared pointer so that a coroutine waiting for
 * a reply can hold them on its own. A reference or statistics read can fill a fund's entry, while
 * the writes only alter or drop one that is already there.
 */
#pragma once

#include "api/funds/fund_account_repository.h"
#include "api/rest/api_url.h"
#include "api/rest/fallback_patterns.h"

#include <memory>

namespace pelvora {

class ApiClient;
class Preferences;
class ResponseCache;

class FundAccountApi : public FundAccountRepository {
public:
    // A create appends to an entry holding fewer references than this; a fuller entry is dropped.
    static constexpr qsizetype maxAppendedListSize = 20;

    FundAccountApi(std::shared_ptr<ApiClient> client,
                   std::shared_ptr<ResponseCache> cache, // may be null
                   std::shared_ptr<Preferences> prefs);

    QCoro::Task<QList<FundAccountRef>> fetchFundAccountRefs(FundId fundId) override;
    QCoro::Task<QList<FundAccount>> fetchFundAccountStatistics(FundId fundId) override;
    QCoro::Task<FundAccountDetails> fetchFundAccount(FundId fundId, qint64 id) override;
    // The account is taken by value, so the new id lands in the coroutine's copy; callers must
    // take it from the result.
    QCoro::Task<qint64> createFundAccount(FundAccount account) override;
    QCoro::Task<void> updateFundAccount(FundAccount account) override;
    QCoro::Task<void> deleteFundAccount(FundId fundId, qint64 id) override;

    QCoro::Task<void> saveCheckedFundAccounts(FundId fundId, QList<qint64> ids) override;
    std::optional<qint64> lastChosenAccountId(FundAccountCategory category, FundId fundId) const override;
    QCoro::Task<void> saveLastChosenAccountId(FundAccountCategory category, FundId fundId,
                                              qint64 accountId) override;

    void clearFundAccountLists() override;

    using Lists = MemoryLists<qint64, FundAccountRef>;

private:
    // Must stay declared before urls_: members are initialized in declaration order, and urls_ is
    // built from client_->apiBase().
    std::shared_ptr<ApiClient> client_;
    ApiUrls urls_;
    std::shared_ptr<ResponseCache> cache_;
    std::shared_ptr<Preferences> prefs_;
    // Keyed by the plain number of the fund id.
    std::shared_ptr<Lists> lists_;
};

} // namespace pelvora
