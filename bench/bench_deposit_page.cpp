// Reading a page of 1,000 deposit rows from its reply bytes into list items, beside a bare JSON parse of the
// same bytes.

#include "model/ledger/deposit.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

using namespace pelvora;

namespace {

QByteArray thousandDeposits() {
    QByteArray out = R"({"data":{"items":[)";
    for (int i = 1; i <= 1000; ++i) {
        if (i > 1)
            out += ',';
        const QByteArray n = QByteArray::number(i);
        const bool withdrawal = i % 10 == 0;
        out += R"({"id":)" + n + R"(,"fundAccountID":2,"memberID":)" + QByteArray::number(i % 50 + 1) +
               R"(,"amount":)" + (withdrawal ? QByteArray("-5000000") : QByteArray("2000000")) +
               R"(,"paymentDate":"2024-04-29T08:30:00Z",)" +
               (withdrawal ? QByteArray() : QByteArray(R"("forDate":["2024-03-20","2024-04-20"],)")) +
               R"("trackingCode":"DP)" + n +
               R"(","description":"واریز ماهانه سپرده",)"
               R"("createdAt":"2024-04-29T09:00:00Z","createdBy":1,)"
               R"("fundAccount":{"id":2,"title":"حساب پس‌انداز","bankID":2},)"
               R"("member":{"membershipNumber":)" +
               n + R"(,"profile":{"firstName":"مریم","lastName":"احمدی"}}})";
    }
    return out + R"(],"nextCursor":{"paymentDate":{"v":"2024-04-29T08:30:00Z","id":1000},"desc":true}}})";
}

const QByteArray& replyBytes() {
    static const QByteArray bytes = thousandDeposits();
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
