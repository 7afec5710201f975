/*
 * Clears the stored reply of the fund list, taking path and query from the same myFundsUrl that
 * defines the list's cache key.
 */
#include "api/funds/fund_list_cache.h"

#include "api/funds/fund_api.h"
#include "core/net/cache_key.h"
#include "core/storage/response_cache.h"

namespace pelvora {

QCoro::Task<void> ForgetCachedFundListUseCase::operator()() const {
    if (!cache_)
        co_return;
    const auto [path, query] = cacheKeyOf(myFundsUrl(urls_));
    auto deleting = cache_->deleteCachedResponse(path, query);
    co_await std::move(deleting);
}

} // namespace pelvora
