#pragma once

// The REST kit: URLs (api_url.h), reply bodies (api_reply.h), the fallbacks to cached replies (this file)
// and the one-line use cases (repository_call.h).
//
// Awaited calls and lifetimes, everywhere in the program:
// - A repository (FundApi, UserApi, ...) is a container singleton that outlives its calls, so its
//   coroutines may use `this` and its members after a suspension. Anything else that a coroutine needs after
//   a suspension it holds itself: parameters by value, shared objects by shared_ptr.
// - A widget can be gone when its coroutine resumes: it awaits every call through the UI kit's guarded()
//   and returns at once when that says the widget or its page has gone.
// - An awaited call is created on its own line, named for what it is, and then awaited:
//       auto reply = client_->get(url);
//       const ApiResponse response = co_await std::move(reply);
//   GCC 12 mis-destroys lambdas and temporaries that stand inside a co_await expression.
// - `co_return member_;` moves from the member (QCoro 0.8): return a copy, `co_return T(member_);`.

#include "api/rest/api_reply.h"
#include "api/rest/api_url.h"
#include "core/client/api_client.h"
#include "core/net/api_exception.h"
#include "core/net/cache_key.h"
#include "core/net/fire_and_forget.h"
#include "core/storage/response_cache.h"

#include <QList>
#include <QUrl>

#include <any>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace pelvora {

// Reads a whole reply body (the JSON object holding `data`) into a call's result.
template <class T> using BodyReader = std::function<T(const Json& body)>;

// The readers of the common reply shapes over a record's parser: its `data` (statistics), or one object of
// its `data` (a record's details), or the whole body (a list page; T named, as page parsers are overloaded).
template <class T> BodyReader<T> readReplyBody(T (*parse)(const Json&)) {
    return parse;
}
template <class T> BodyReader<T> readReplyData(T (*parse)(const Json&)) {
    return [parse](const Json& body) { return parse(replyData(body)); };
}
template <class T> BodyReader<T> readReplyObject(const char* key, T (*parse)(const Json&)) {
    return [key, parse](const Json& body) { return parse(requiredObject(replyData(body), key)); };
}

// Reads a fresh reply body with the call's reader. Read, it replaces the cached copy of its URL; a body that
// the reader cannot read (ParseError) leaves the copy, and the call fails with a ConnectionException carrying
// it (the ParseError when there is no copy).
template <class T> QCoro::Task<T> readFreshReply(ApiResponse response, BodyReader<T> read) {
    std::optional<T> value;
    std::exception_ptr unreadable;
    try {
        value.emplace(read(parseReplyBody(response.body)));
    } catch (const ParseError&) {
        unreadable = std::current_exception();
    }
    if (unreadable) {
        if (!response.freshCopy)
            std::rethrow_exception(unreadable);
        auto refusal = response.freshCopy->refuse(unreadable);
        co_await std::move(refusal);
    }
    if (response.freshCopy)
        response.freshCopy->keep(response.body);
    co_return std::move(*value);
}

// The stale fallback: the fresh result; or, when the GET failed with a cached reply, a plain ApiException
// copy whose `cached` holds the result read from that reply (a cached body that cannot be read raises its
// ParseError instead). Other failures pass unchanged.
template <class T> QCoro::Task<T> staleFallback(QCoro::Task<ApiResponse> request, BodyReader<T> read) {
    try {
        ApiResponse response = co_await std::move(request);
        auto fresh = readFreshReply<T>(std::move(response), read);
        co_return co_await std::move(fresh);
    } catch (const ApiException& e) {
        const auto* cached = std::any_cast<CachedResponse>(&e.cached);
        if (!cached)
            throw;
        T stale = read(decodeCachedBody(cached->bodyBytes));
        throw copyApiException(e, std::nullopt, std::any(std::move(stale)));
    }
}

// The stale result: as the stale fallback, but the result read from the cached reply is returned.
template <class T> QCoro::Task<T> staleResult(QCoro::Task<ApiResponse> request, BodyReader<T> read) {
    std::optional<T> stale;
    try {
        auto fallback = staleFallback<T>(std::move(request), std::move(read));
        co_return co_await std::move(fallback);
    } catch (ApiException& e) {
        T* cached = std::any_cast<T>(&e.cached);
        if (!cached)
            throw;
        stale = std::move(*cached);
    }
    co_return std::move(*stale);
}

// Receives the values of a cached-first stream; returns false when the listener has cancelled.
template <class T> using StreamListener = std::function<bool(T value)>;

// The cached-first stream: the result read from the cached reply of the URL (when there is one), then the
// fresh result. The task ends after the fresh value, or fails with the GET's failure.
template <class T>
QCoro::Task<void> cachedFirstStream(std::shared_ptr<ApiClient> client, std::shared_ptr<ResponseCache> cache,
                                    QUrl url, BodyReader<T> read, StreamListener<T> listener,
                                    RawHeaders headers = {}) {
    if (cache) {
        const auto [path, query] = cacheKeyOf(url);
        auto cacheRead = cache->readCachedResponse(path, query);
        // NOLINTNEXTLINE(bugprone-use-after-move): clang 14 counts the co_await as a use of the parameters
        std::optional<CachedResponse> cached = co_await std::move(cacheRead);
        if (cached && !listener(read(decodeCachedBody(cached->bodyBytes))))
            co_return;
    }
    auto freshRead = client->get(url, std::move(headers));
    ApiResponse response = co_await std::move(freshRead);
    auto fresh = readFreshReply<T>(std::move(response), std::move(read));
    listener(co_await std::move(fresh));
}

// The in-memory lists of a memory-first read, by key. Shared with the quiet reads that run on unawaited.
template <class Key, class T> class MemoryLists {
public:
    const QList<T>* find(const Key& key) const {
        const auto it = lists_.find(key);
        return it == lists_.end() ? nullptr : &it->second;
    }
    QList<T>* find(const Key& key) {
        const auto it = lists_.find(key);
        return it == lists_.end() ? nullptr : &it->second;
    }
    void put(const Key& key, QList<T> list) { lists_[key] = std::move(list); }
    void drop(const Key& key) { lists_.erase(key); }
    void clear() { lists_.clear(); }

private:
    std::map<Key, QList<T>> lists_;
};

namespace detail {

template <class Key, class T>
QCoro::Task<QList<T>> memoryServerRead(std::shared_ptr<ApiClient> client,
                                       std::weak_ptr<MemoryLists<Key, T>> lists, Key key, QUrl url,
                                       BodyReader<QList<T>> read) {
    auto freshRead = client->get(url);
    ApiResponse response = co_await std::move(freshRead);
    auto fresh = readFreshReply<QList<T>>(std::move(response), std::move(read));
    QList<T> list = co_await std::move(fresh);
    if (auto alive = lists.lock())
        alive->put(key, list);
    co_return list;
}

template <class Key, class T>
QCoro::Task<void> quietMemoryServerRead(std::shared_ptr<ApiClient> client,
                                        std::weak_ptr<MemoryLists<Key, T>> lists, Key key, QUrl url,
                                        BodyReader<QList<T>> read) {
    try {
        auto serverRead = memoryServerRead<Key, T>(std::move(client), std::move(lists), key, std::move(url),
                                                   std::move(read));
        // NOLINTNEXTLINE(bugprone-use-after-move): clang 14 counts the co_await as a use of the parameters
        (void)co_await std::move(serverRead);
    } catch (const ApiException&) {
        // Quietly: an empty list, which is not stored.
    }
}

} // namespace detail

// The memory-first read: the list held in memory for the key (the same list again); else, with a cached
// reply of the URL, the list read from it at once while a quiet server read refreshes the memory; else a
// strict server read, whose list is kept. The quiet read starts before the cached body is read: a cached
// body that cannot be read fails this call with its ParseError, and the fresh reply still comes, fills the
// memory and replaces the bad row.
template <class Key, class T>
QCoro::Task<QList<T>> memoryFirstRead(std::shared_ptr<MemoryLists<Key, T>> lists, Key key,
                                      std::shared_ptr<ApiClient> client, std::shared_ptr<ResponseCache> cache,
                                      QUrl url, BodyReader<QList<T>> read) {
    if (const QList<T>* held = lists->find(key))
        co_return *held;
    std::optional<CachedResponse> cached;
    if (cache) {
        const auto [path, query] = cacheKeyOf(url);
        auto cacheRead = cache->readCachedResponse(path, query);
        cached = co_await std::move(cacheRead);
    }
    if (!cached) {
        auto strict = detail::memoryServerRead<Key, T>(client, lists, key, url, read);
        co_return co_await std::move(strict);
    }
    fireAndForget(detail::quietMemoryServerRead<Key, T>(client, lists, key, url, read),
                  QStringLiteral("memory-first refresh"));
    co_return read(decodeCachedBody(cached->bodyBytes));
}

} // namespace pelvora
