// A loopback GET of a 300 KB body through ApiClient: headers, send, head wait, body read, cache write.
#include "api/account/user_local_data.h"
#include "core/client/api_client.h"
#include "core/prefs/memory_preferences.h"
#include "core/session/logout.h"
#include "core/session/secure_session_store.h"
#include "support/fakes/fake_connectivity_monitor.h"
#include "support/fakes/memory_response_cache.h"
#include "support/fakes/memory_token_backend.h"
#include "support/harness/run_task.h"
#include "support/servers/loopback_server.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace pelvora;
using namespace pelvora::test;

static void BM_ApiClientGet300KB(benchmark::State& state) {
    LoopbackServer server;
    server.reply("GET", "/v1/fund/1/deposit", ScriptedReply::json(200, QByteArray(300 * 1024, 'x')));
    auto tokens = std::make_shared<MemoryTokenBackend>();
    tokens->stored = SecureSessionStore::scramble(QStringLiteral("a.b.c"));
    auto session = std::make_shared<SecureSessionStore>(tokens, nullptr);
    auto cache = std::make_shared<MemoryResponseCache>();
    auto logout = std::make_shared<Logout>(
        session, std::make_shared<UserLocalData>(std::make_shared<MemoryPreferences>()), cache);
    ApiClient client(logout, session, cache, std::make_shared<FakeConnectivityMonitor>(), nullptr, "2.0.0",
                     {}, nullptr, server.url("/v1"));
    const QUrl url = server.url("/v1/fund/1/deposit?cursor=%7B%7D");
    for (auto _ : state) {
        // Identity: the loopback server would otherwise spend the time brotli-compressing the body.
        const auto response = runTask(client.get(url, {{"Accept-Encoding", "identity"}}));
        benchmark::DoNotOptimize(response.body.size());
    }
    state.SetBytesProcessed(state.iterations() * 300 * 1024);
}
BENCHMARK(BM_ApiClientGet300KB)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
