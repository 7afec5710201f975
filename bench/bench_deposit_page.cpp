// Reading a page of 1,000 deposit rows from its reply bytes into list items, beside a bare JSON parse of the
// same bytes.

#include "deposit_reply.h"
#include "model/ledger/deposit.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

using namespace pelvora;

namespace {

const QByteArray& replyBytes() {
    static const QByteArray bytes = thousandDepositsReply();
    return bytes;
}

void BM_ParseDepositPage(benchmark::State& state) {
    const QByteArray& bytes = replyBytes();
    for (auto _ : state) {
        DepositPage page = parseDepositPage(bytes);
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The same JSON type as the readers (key order kept).
void BM_BareDepositPageJsonParse(benchmark::State& state) {
    const QByteArray& bytes = replyBytes();
    for (auto _ : state) {
        Json json = Json::parse(bytes.begin(), bytes.end());
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// nlohmann's default JSON type (keys sorted, no order kept), for comparison.
void BM_BareDepositPageDefaultJsonParse(benchmark::State& state) {
    const QByteArray& bytes = replyBytes();
    for (auto _ : state) {
        auto json = nlohmann::json::parse(bytes.begin(), bytes.end());
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace

BENCHMARK(BM_ParseDepositPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareDepositPageJsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareDepositPageDefaultJsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
