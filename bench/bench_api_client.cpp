// A loopback GET of a 300 KB body through ApiClient (headers, send, head wait, body read, the reader's
// parse), and the same GET read by its reader with the write to the real cache database handed off to the
// database's worker, each beside the floor: a bare QNetworkAccessManager GET of the same address with the
// same headers and a bare JSON parse of its body. And a deposit page as a screen reads it: a GET of 1,000
// rows with the response written into the SQLite cache, then read into list items
// (DepositApi::fetchDepositPage), beside the bare GET and parse of the same page. No floor calls the
// program's code in its timed part. Printed at the end: each measure's CPU time beside its floor's and their
// ratio (no goal: none is set for them).
#include "api/account/user_local_data.h"
#include "api/ledger/deposit_api.h"
#include "api/rest/fallback_patterns.h"
#include "core/client/api_client.h"
#include "core/prefs/memory_preferences.h"
#include "core/session/logout.h"
#include "core/session/secure_session_store.h"
#include "core/storage/app_database.h"
#include "core/storage/db_response_cache.h"
#include "deposit_reply.h"
#include "support/fakes/fake_connectivity_monitor.h"
#include "support/fakes/memory_response_cache.h"
#include "support/fakes/memory_token_backend.h"
#include "support/harness/run_task.h"
#include "support/harness/temp_data_dir.h"
#include "support/servers/loopback_server.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

#include <benchmark/benchmark.h>

using namespace pelvora;
using namespace pelvora::test;

namespace {

const QByteArray kBody = R"({"data":")" + QByteArray(300 * 1024, 'x') + R"("})";

// withCache: a DbResponseCache over a fresh database, and the body read as a call reads it.
void getLoop(benchmark::State& state, bool withCache) {
    LoopbackServer server;
    server.reply("GET", "/v1/fund/1/deposit", ScriptedReply::json(200, kBody));
    auto tokens = std::make_shared<MemoryTokenBackend>();
    tokens->stored = SecureSessionStore::obfuscate(QStringLiteral("a.b.c"));
    auto session = std::make_shared<SecureSessionStore>(tokens, nullptr);
    QTemporaryDir dir;
    auto database = std::make_shared<AppDatabase>(dir.path());
    std::shared_ptr<ResponseCache> cache;
    if (withCache)
        cache = std::make_shared<DbResponseCache>(database);
    auto logout = std::make_shared<Logout>(
        session, std::make_shared<UserLocalData>(std::make_shared<MemoryPreferences>()),
        std::make_shared<MemoryResponseCache>());
    ApiClient client(logout, session, cache, std::make_shared<FakeConnectivityMonitor>(), nullptr, "2.0.0",
                     {}, nullptr, server.url("/v1"));
    const QUrl url = server.url("/v1/fund/1/deposit?cursor=%7B%7D");
    const BodyReader<qsizetype> read = [](const Json& body) {
        return required<QString>(body, "data").size();
    };
    for (auto _ : state) {
        // Identity: the loopback server would otherwise spend the time brotli-compressing the body.
        auto response = runTask(client.get(url, {{"Accept-Encoding", "identity"}}));
        if (withCache)
            benchmark::DoNotOptimize(runTask(readFreshReply<qsizetype>(std::move(response), read)));
        else
            benchmark::DoNotOptimize(read(parseReplyBody(response.body)));
        state.PauseTiming();
        // The worker's writes are not the caller's time, but they must not pile up.
        if (withCache)
            runTask(cache->readCachedResponse(QStringLiteral("/v1/fund/1/deposit"), QString()));
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kBody.size());
}

// The floor: a bare GET of the address (with the headers a call sends) and a bare parse of its body.
Json bareGetAndParse(QNetworkAccessManager& network, const QUrl& url,
                     const QList<std::pair<QByteArray, QByteArray>>& headers) {
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer a.b.c");
    request.setRawHeader("User-Agent", "pelvora/2.0.0");
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    while (!reply->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    const QByteArray body = reply->readAll();
    return Json::parse(body.begin(), body.end());
}

void BM_BareGet300KB_Floor(benchmark::State& state) {
    LoopbackServer server;
    server.reply("GET", "/v1/fund/1/deposit", ScriptedReply::json(200, kBody));
    QNetworkAccessManager network;
    const QUrl url = server.url("/v1/fund/1/deposit?cursor=%7B%7D");
    for (auto _ : state) {
        const Json json = bareGetAndParse(network, url, {{"Accept-Encoding", "identity"}});
        benchmark::DoNotOptimize(json["data"].get_ref<const std::string&>().size());
    }
    state.SetBytesProcessed(state.iterations() * kBody.size());
}
BENCHMARK(BM_BareGet300KB_Floor)->Unit(benchmark::kMillisecond);

// localStore: what signing out clears (may be null).
std::shared_ptr<ApiClient> signedInClient(const LoopbackServer& server, std::shared_ptr<ResponseCache> cache,
                                          std::shared_ptr<LocalStore> localStore,
                                          std::shared_ptr<Preferences> prefs) {
    auto tokens = std::make_shared<MemoryTokenBackend>();
    tokens->stored = SecureSessionStore::obfuscate(QStringLiteral("a.b.c"));
    auto session = std::make_shared<SecureSessionStore>(tokens, nullptr);
    auto logout = std::make_shared<Logout>(session, std::make_shared<UserLocalData>(std::move(prefs)),
                                           std::move(localStore));
    return std::make_shared<ApiClient>(logout, session, cache, std::make_shared<FakeConnectivityMonitor>(),
                                       nullptr, "2.0.0", ApiTiming{}, nullptr, server.url("/v1"));
}

struct DepositServer {
    LoopbackServer server;
    TempDataDir dir;
    std::shared_ptr<MemoryPreferences> prefs = std::make_shared<MemoryPreferences>();
    DepositServer() {
        server.reply("GET", "/v1/fund/2/deposit", ScriptedReply::json(200, thousandDepositsReply()));
    }
};

void BM_FetchDepositPageWithCache(benchmark::State& state) {
    DepositServer s;
    auto cache = std::make_shared<DbResponseCache>(std::make_shared<AppDatabase>(s.dir.path()));
    DepositApi deposits(signedInClient(s.server, cache, nullptr, s.prefs), s.prefs);
    const DepositCursor cursor = firstDepositCursor(DepositSortItem::newest);
    for (auto _ : state) {
        DepositPage page = runTask(deposits.fetchDepositPage(FundId(2), DepositFilter{}, cursor));
        benchmark::DoNotOptimize(page);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FetchDepositPageWithCache)->Unit(benchmark::kMillisecond);

void BM_BareGetAndParse_Floor(benchmark::State& state) {
    DepositServer s;
    QNetworkAccessManager network;
    const QUrl url = s.server.url("/v1/fund/2/deposit?cursor=%7B%7D");
    for (auto _ : state) {
        Json json = bareGetAndParse(network, url, {});
        benchmark::DoNotOptimize(json);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_BareGetAndParse_Floor)->Unit(benchmark::kMillisecond);

// Keeps each run's CPU time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred)
                times[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

// The request and the reader's parse, without a cache.
static void BM_ApiClientGet300KB(benchmark::State& state) {
    getLoop(state, false);
}
BENCHMARK(BM_ApiClientGet300KB)->Unit(benchmark::kMillisecond);

// The same with its cache write to the database.
static void BM_ApiClientGet300KBCached(benchmark::State& state) {
    getLoop(state, true);
}
BENCHMARK(BM_ApiClientGet300KBCached)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto line = [&](const char* what, const char* ours, const char* floor) {
        const auto a = reporter.times.find(ours), b = reporter.times.find(floor);
        if (a != reporter.times.end() && b != reporter.times.end())
            std::printf("%-58s %8.3f ms  floor %8.3f ms  ratio %5.2f\n", what, a->second, b->second,
                        a->second / b->second);
    };
    line("ApiClient GET 300 KB / bare GET and parse", "BM_ApiClientGet300KB", "BM_BareGet300KB_Floor");
    line("ApiClient GET 300 KB, cache written / bare GET and parse", "BM_ApiClientGet300KBCached",
         "BM_BareGet300KB_Floor");
    line("deposit page of 1,000 rows, cached / bare GET and parse", "BM_FetchDepositPageWithCache",
         "BM_BareGetAndParse_Floor");
    benchmark::Shutdown();
    return 0;
}
