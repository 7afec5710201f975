#pragma once

#include <QUrl>

#include <memory>
#include <qcoro/qcorotask.h>

namespace pelvora {

class ResponseCache;

// Deletes the cached reply of the user's fund list (the GET of /v1/fund), so that the funds tab reads it
// afresh; nothing without a response cache.
class ForgetCachedFundListUseCase {
public:
    ForgetCachedFundListUseCase(std::shared_ptr<ResponseCache> cache, // may be null
                                QUrl apiBase);
    QCoro::Task<void> operator()() const;

private:
    std::shared_ptr<ResponseCache> cache_;
    QUrl fundListUrl_;
};

} // namespace pelvora
