/*
 * Deletes one cache entry, whose key is derived from the same myFundsUrl that FundApi requests, so
 * both keep naming the same reply.
 */
#include "api/funds/forget_cached_fund_list.h"

#include "api/funds/fund_api.h"
#include "core/net/cache_key.h"
#include "core/storage/response_cache.h"

namespace pelvora {

ForgetCachedFundListUseCase::ForgetCachedFundListUseCase(std::shared_ptr<ResponseCache> cache, QUrl apiBase)
    : cache_(std::move(cache)), fundListUrl_(myFundsUrl(ApiUrls(std::move(apiBase)))) {}

QCoro::Task<void> ForgetCachedFundListUseCase::operator()() const {
    if (!cache_)
        co_return;
    // The copy keeps the cache alive until the deletion ends.
    const auto cache = cache_;
    const auto [path, query] = cacheKeyOf(fundListUrl_);
    auto deleting = cache->deleteCachedResponse(path, query);
    co_await std::move(deleting);
}

} // namespace pelvora
