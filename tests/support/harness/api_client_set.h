#pragma once

#include "api/account/user_local_data.h"
#include "core/client/api_client.h"
#include "core/session/logout.h"
#include "core/session/secure_session_store.h"
#include "support/fakes/failing_preferences.h"
#include "support/fakes/fake_connectivity_monitor.h"
#include "support/fakes/memory_response_cache.h"
#include "support/fakes/memory_token_backend.h"
#include "support/fakes/recording_crash_reporter.h"

#include <QUrl>

#include <memory>

namespace pelvora::test {

// A real ApiClient for an API base URL, over in-memory preferences, token store, response cache,
// connectivity and crash reporter. No token is stored; time-outs are short and resends do not wait.
struct ApiClientSet {
    ApiClientSet(const QUrl& apiBase, int timeoutMs) {
        ApiTiming timing;
        timing.headTimeoutMs = timeoutMs;
        timing.transferTimeoutMs = timeoutMs;
        timing.retryUnitMs = 1;
        client = std::make_shared<ApiClient>(logout, session, cache, connectivity, reporter, "2.0.0", timing,
                                             nullptr, apiBase);
    }

    std::shared_ptr<FailingPreferences> prefs = std::make_shared<FailingPreferences>();
    std::shared_ptr<MemoryTokenBackend> tokens = std::make_shared<MemoryTokenBackend>();
    std::shared_ptr<RecordingCrashReporter> reporter = std::make_shared<RecordingCrashReporter>();
    std::shared_ptr<SecureSessionStore> session = std::make_shared<SecureSessionStore>(tokens, reporter);
    std::shared_ptr<MemoryResponseCache> cache = std::make_shared<MemoryResponseCache>();
    std::shared_ptr<FakeConnectivityMonitor> connectivity = std::make_shared<FakeConnectivityMonitor>();
    std::shared_ptr<Logout> logout =
        std::make_shared<Logout>(session, std::make_shared<UserLocalData>(prefs), cache);
    std::shared_ptr<ApiClient> client;
};

} // namespace pelvora::test
