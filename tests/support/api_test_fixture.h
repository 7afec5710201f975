#pragma once

#include "core/api_client.h"
#include "core/api_exception.h"
#include "core/logout.h"
#include "core/memory_preferences.h"
#include "core/secure_session_store.h"
#include "support/fake_connectivity_monitor.h"
#include "support/jwt_builder.h"
#include "support/loopback_server.h"
#include "support/memory_response_cache.h"
#include "support/memory_token_backend.h"
#include "support/recording_crash_reporter.h"
#include "support/run_task.h"

#include <memory>
#include <stdexcept>
#include <typeinfo>

namespace pelvora::test {

// Preferences in memory whose writes can be made to fail.
class FailingPreferences : public MemoryPreferences {
public:
    bool failWrites = false;

protected:
    QCoro::Task<void> persist() override {
        if (failWrites)
            throw std::runtime_error("preferences not written");
        co_return;
    }
};

// A real ApiClient against the scripted loopback server, signed in, with an in-memory response cache.
struct ApiFixture {
    ApiFixture() {
        tokens->stored = SecureSessionStore::scramble(makeJwt(R"({"jti":"abcdefghijk42","secret":"S"})"));
        ApiTiming timing;
        timing.headTimeoutMs = 3000;
        timing.transferTimeoutMs = 3000;
        timing.retryUnitMs = 1;
        client = std::make_shared<ApiClient>(logout, session, cache, connectivity, reporter, "2.0.0", timing,
                                             nullptr, server.url("/v1"));
    }

    LoopbackServer server;
    std::shared_ptr<FailingPreferences> prefs = std::make_shared<FailingPreferences>();
    std::shared_ptr<MemoryTokenBackend> tokens = std::make_shared<MemoryTokenBackend>();
    std::shared_ptr<RecordingCrashReporter> reporter = std::make_shared<RecordingCrashReporter>();
    std::shared_ptr<SecureSessionStore> session = std::make_shared<SecureSessionStore>(tokens, reporter);
    std::shared_ptr<MemoryResponseCache> cache = std::make_shared<MemoryResponseCache>();
    std::shared_ptr<FakeConnectivityMonitor> connectivity = std::make_shared<FakeConnectivityMonitor>();
    std::shared_ptr<Logout> logout =
        std::make_shared<Logout>(session, std::make_shared<UserLocalData>(prefs), cache);
    std::shared_ptr<ApiClient> client;

    // Puts a body in the cache under the key of an API path and query.
    void cacheBody(const QString& path, const QString& query, const QByteArray& body) {
        cache->rows.insert({"/v1" + path, query}, body);
    }
    // Recorded requests of a method and path.
    int count(const QByteArray& method, const QByteArray& path) const {
        int n = 0;
        for (const RecordedRequest& r : server.requests())
            n += r.method == method && r.path == path;
        return n;
    }
    RecordedRequest last() const { return server.requests().back(); }
};

// The exception a task raises, of exactly type E (a derived type does not count).
template <typename E, typename T> E exactThrow(QCoro::Task<T> task) {
    const std::exception_ptr error = taskError(std::move(task));
    if (!error)
        throw std::runtime_error("expected an exception, got none");
    try {
        std::rethrow_exception(error);
    } catch (const E& e) {
        if (typeid(e) != typeid(E))
            throw std::runtime_error(std::string("exception of another type: ") + typeid(e).name());
        return e;
    }
}

// Spins the event loop until the condition holds (or a bound passes).
template <typename F> bool spinUntil(F condition, int timeoutMs = 5000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    return condition();
}

} // namespace pelvora::test
