// The peak memory of one large reply: a loopback GET of a body just under the API cap (63 MB) through
// ApiClient, with its length declared and streamed without one, beside the floor: a bare
// QNetworkAccessManager GET of the same bytes, read as they come into one buffer. Each measure is the growth
// of the peak resident memory over the memory before the request (the baseline), in MiB; the goal is at most
// twice the body, a goal line each (bench_goal.h) beside the floor's figure.
#include "api/account/user_local_data.h"
#include "bench_goal.h"
#include "core/client/api_client.h"
#include "core/net/network_access.h"
#include "core/prefs/memory_preferences.h"
#include "core/session/logout.h"
#include "core/session/secure_session_store.h"
#include "support/fakes/fake_connectivity_monitor.h"
#include "support/fakes/memory_response_cache.h"
#include "support/fakes/memory_token_backend.h"
#include "support/harness/run_task.h"
#include "support/servers/loopback_server.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkReply>

#include <benchmark/benchmark.h>

#include <malloc.h>

using namespace pelvora;
using namespace pelvora::test;
using pelvora::bench::printBound;

namespace {

constexpr qint64 kMiB = 1024 * 1024;
constexpr qint64 kBodyBytes = 63 * 1000 * 1000;

// The resident memory now and at its peak since the last reset, in bytes.
qint64 residentField(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').front().toLongLong() * 1024;
    return -1;
}

// Starts a measure: the freed heap handed back, the peak reset to the memory in use; answers that memory.
qint64 startMeasure() {
    malloc_trim(0);
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
    return residentField("VmRSS:");
}

double peakGrowthMiB(qint64 baseline) {
    return double(residentField("VmHWM:") - baseline) / double(kMiB);
}

// A body the server sends as it is ('[' and spaces, which the server does not compress).
ScriptedReply largeReply(bool declared) {
    ScriptedReply reply;
    reply.generatedBytes = kBodyBytes;
    reply.declareLength = declared;
    reply.contentType = "application/octet-stream";
    return reply;
}

// The floor: a bare GET whose bytes are appended to one buffer as they come.
qint64 bareGet(const QUrl& url) {
    QNetworkRequest request(url);
    request.setRawHeader("Accept-Encoding", "identity");
    std::unique_ptr<QNetworkReply> reply(networkAccessManager().get(request));
    reply->setReadBufferSize(kMiB);
    QByteArray body;
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] { body += reply->readAll(); });
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    body += reply->readAll();
    return body.size();
}

struct Client {
    explicit Client(const LoopbackServer& server) {
        ApiTiming timing;
        timing.headTimeoutMs = 60000;
        client =
            std::make_shared<ApiClient>(logout, session, cache, std::make_shared<FakeConnectivityMonitor>(),
                                        nullptr, "2.0.0", timing, nullptr, server.url("/v1"));
    }
    std::shared_ptr<MemoryTokenBackend> tokens = std::make_shared<MemoryTokenBackend>();
    std::shared_ptr<SecureSessionStore> session = std::make_shared<SecureSessionStore>(tokens, nullptr);
    std::shared_ptr<MemoryResponseCache> cache = std::make_shared<MemoryResponseCache>();
    std::shared_ptr<Logout> logout = std::make_shared<Logout>(
        session, std::make_shared<UserLocalData>(std::make_shared<MemoryPreferences>()), cache);
    std::shared_ptr<ApiClient> client;
};

void replyPeak(benchmark::State& state, bool declared) {
    LoopbackServer server;
    server.reply("GET", "/v1/fund", largeReply(declared));
    Client c(server);
    double floor = 0;
    double peak = 0;
    for (auto _ : state) {
        const qint64 floorBaseline = startMeasure();
        benchmark::DoNotOptimize(bareGet(server.url("/v1/fund")));
        floor = peakGrowthMiB(floorBaseline);

        const qint64 baseline = startMeasure();
        const ApiResponse response = runTask(c.client->get(server.url("/v1/fund")), 120000);
        benchmark::DoNotOptimize(response.body.size());
        peak = peakGrowthMiB(baseline);
        if (response.body.size() != kBodyBytes)
            state.SkipWithError("the body did not arrive whole");
    }
    state.counters["body_MiB"] = double(kBodyBytes) / double(kMiB);
    state.counters["floor_MiB"] = floor;
    state.counters["client_MiB"] = peak;
    state.counters["ratio"] = floor > 0 ? peak / floor : 0;
    state.counters["per_body"] = peak / (double(kBodyBytes) / double(kMiB));
    const double bodyMiB = double(kBodyBytes) / double(kMiB);
    printBound(declared ? "reply of 63 MB, length declared: peak MiB" : "reply of 63 MB, streamed: peak MiB",
               peak, floor, "MiB", 2 * bodyMiB);
}

void BM_ReplyPeakDeclaredLength(benchmark::State& state) {
    replyPeak(state, true);
}
void BM_ReplyPeakStreamed(benchmark::State& state) {
    replyPeak(state, false);
}
BENCHMARK(BM_ReplyPeakDeclaredLength)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplyPeakStreamed)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
