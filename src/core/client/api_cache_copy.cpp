/*
 * Reads and writes the cached copies of GET replies. For a fresh reply, freshGetCopy hands out a
 * slot bound to its context, URL and session; the reader then calls keep, which stores the body in
 * the background, or refuse, which reports the error and throws, with the old copy if there is
 * one. Reads and writes both take their key from cacheKeyOf, so they meet on the same entry.
 */
#include "core/client/api_steps.h"

#include "core/net/api_messages.h"
#include "core/net/cache_key.h"
#include "core/net/fire_and_forget.h"
#include "core/storage/response_cache.h"

#include <utility>

namespace pelvora::api_steps {

QCoro::Task<std::any> cachedResponseForRequest(Context ctx, const ApiRequest& request) {
    if (request.method != "GET" || !ctx->responseCache)
        co_return std::any();
    const auto [path, query] = cacheKeyOf(request.url);
    try {
        auto cacheRead = ctx->responseCache->readCachedResponse(path, query);
        auto cached = co_await std::move(cacheRead);
        if (cached)
            co_return std::any(std::move(*cached));
    } catch (const std::exception&) {
        // A cache that cannot be read has no copy to offer.
    }
    co_return std::any();
}

namespace {

// The parameters are taken by value because the write may outlive the slot. ctx->responseCache is
// used unchecked: ApiClient::get asks for a slot only when a cache is set.
QCoro::Task<void> keepCopy(Context ctx, QUrl url, QByteArray body, RequestSession session) {
    const auto [path, query] = cacheKeyOf(url);
    auto standing = sessionStands(ctx, session);
    if (!co_await std::move(standing))
        co_return; // signed out (or another user signed in) while the reply was on its way
    // co_await is not allowed inside a catch block, so the error is carried out and reported
    // below.
    std::optional<ReportedError> failure;
    try {
        auto cacheWrite = ctx->responseCache->putCachedResponse(path, query, std::move(body));
        co_await std::move(cacheWrite);
    } catch (...) {
        failure = ReportedError::fromCurrentException();
    }
    // The response stands even when it could not be cached.
    if (failure) {
        auto reporting = report(ctx, *failure, url);
        co_await std::move(reporting);
    }
}

class CacheSlot : public FreshGetCopy {
public:
    CacheSlot(Context ctx, QUrl url, RequestSession session)
        : ctx_(std::move(ctx)), url_(std::move(url)), session_(session) {}

    void keep(const QByteArray& body) const override {
        fireAndForget(keepCopy(ctx_, url_, body, session_), QStringLiteral("response cache write"),
                      ctx_->crashReporter);
    }

    QCoro::Task<void> refuse(std::exception_ptr unreadable) const override {
        // Copied into the coroutine's frame, so the slot may be destroyed while the report or the
        // cache read is suspended.
        const Context ctx = ctx_;
        const QUrl url = url_;
        std::optional<ReportedError> reported;
        try {
            std::rethrow_exception(unreadable);
        } catch (...) {
            reported = ReportedError::fromCurrentException();
        }
        auto reporting = report(ctx, *reported, url);
        co_await std::move(reporting);
        // The method must be GET, or cachedResponseForRequest returns empty without looking.
        auto cacheRead = cachedResponseForRequest(ctx, ApiRequest{"GET", url, {}, {}});
        std::any cached = co_await std::move(cacheRead);
        if (!cached.has_value())
            std::rethrow_exception(unreadable);
        throw ConnectionException(api_messages::unreadableReply, std::move(cached));
    }

private:
    Context ctx_;
    QUrl url_;
    RequestSession session_;
};

} // namespace

std::shared_ptr<const FreshGetCopy> freshGetCopy(Context ctx, QUrl url, RequestSession session) {
    return std::make_shared<CacheSlot>(std::move(ctx), std::move(url), session);
}

} // namespace pelvora::api_steps
