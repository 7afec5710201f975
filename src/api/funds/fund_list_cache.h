#pragma once

#include "api/rest/api_url.h"

#include <memory>

#include <qcoro/qcorotask.h>

namespace pelvora {

class ResponseCache;

// `forgetCachedFundList`: deletes the cached reply of the user's fund list, so that a list shown next cannot
// come from the cache. Nothing happens without a response cache.
class ForgetCachedFundListUseCase {
public:
    ForgetCachedFundListUseCase(std::shared_ptr<ResponseCache> cache, QUrl apiBase)
        : cache_(std::move(cache)), urls_(std::move(apiBase)) {}
    QCoro::Task<void> operator()() const;

private:
    std::shared_ptr<ResponseCache> cache_;
    ApiUrls urls_;
};

} // namespace pelvora
