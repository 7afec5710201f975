/*
 * Times one write and one read of a 256 KB body through DbResponseCache over an AppDatabase in a
 * temporary directory. Each benchmark function builds its own Bench before its timed loop, so the
 * two share no database and the setup is not measured. Throughput counts the body's bytes once per
 * iteration.
 */
#include "core/storage/app_database.h"
#include "core/storage/db_response_cache.h"
#include "support/harness/run_task.h"
#include "support/harness/temp_data_dir.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace pelvora;

namespace {

// A list page of about 256 KB, shaped like the API's JSON.
QByteArray jsonBody(qsizetype size) {
    QByteArray body = "{\"items\":[";
    // The 200 bytes held back leave room for one more row (under 170 bytes) and the 24-byte tail,
    // so the body ends just under size.
    for (int i = 0; body.size() < size - 200; ++i) {
        if (i)
            body += ',';
        body += "{\"id\":" + QByteArray::number(100000 + i) +
                ",\"amount\":" + QByteArray::number(i * 7919 % 100000000) + ",\"date\":\"2024-03-" +
                QByteArray::number(10 + i % 18) +
                "T08:30:00Z\",\"member\":{\"id\":" + QByteArray::number(i % 311) +
                ",\"firstName\":\"علی\",\"lastName\":\"محمدی\"},\"description\":\"واریز ماهانه\"}";
    }
    body += "],\"nextCursor\":{\"id\":1}}";
    return body;
}

// The member order matters: db is opened on dir's path and cache takes db, and destruction runs in
// reverse.
struct Bench {
    test::TempDataDir dir;
    std::shared_ptr<AppDatabase> db = std::make_shared<AppDatabase>(dir.path());
    DbResponseCache cache{db};
    QByteArray body = jsonBody(256 * 1024);
};

void BM_PutCachedResponse(benchmark::State& state) {
    Bench b;
    for (auto _ : state)
        test::runTask(b.cache.putCachedResponse("/v1/fund/12/deposit", "cursor=%7B%7D", b.body));
    state.SetBytesProcessed(state.iterations() * b.body.size());
}
BENCHMARK(BM_PutCachedResponse)->Unit(benchmark::kMillisecond);

void BM_ReadCachedResponse(benchmark::State& state) {
    Bench b;
    // Stored once outside the timed loop, so that the reads have an entry to find.
    test::runTask(b.cache.putCachedResponse("/v1/fund/12/deposit", "cursor=%7B%7D", b.body));
    for (auto _ : state) {
        auto cached = test::runTask(b.cache.readCachedResponse("/v1/fund/12/deposit", "cursor=%7B%7D"));
        benchmark::DoNotOptimize(cached);
    }
    state.SetBytesProcessed(state.iterations() * b.body.size());
}
BENCHMARK(BM_ReadCachedResponse)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
