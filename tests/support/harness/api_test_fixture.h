#pragma once

#include "core/net/api_exception.h"
#include "support/harness/api_client_set.h"
#include "support/harness/expect_throw.h"
#include "support/harness/jwt_builder.h"
#include "support/harness/run_task.h"
#include "support/harness/spin_until.h"
#include "support/servers/loopback_server.h"

#include <memory>
#include <stdexcept>
#include <typeinfo>

namespace pelvora::test {

// Base of ApiFixture that holds the loopback server, so that it is up before the client and outlives it.
struct LoopbackServerHolder {
    LoopbackServer server;
};

// A real ApiClient against the scripted loopback server, signed in, with an in-memory response cache.
struct ApiFixture : LoopbackServerHolder, ApiClientSet {
    explicit ApiFixture(int timeoutMs = 3000) : ApiClientSet(server.url("/v1"), timeoutMs) {
        tokens->stored = SecureSessionStore::obfuscate(makeJwt(R"({"jti":"abcdefghijk42","secret":"S"})"));
    }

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

} // namespace pelvora::test
