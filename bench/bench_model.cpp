// Parsing a reply of 1,000 funds of the user (MyFund with its member) from its JSON bytes, beside a bare
// JSON parse of the same bytes.

#include "api/rest/api_reply.h"
#include "model/common/record_json.h"
#include "model/funds/fund.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

using namespace pelvora;

namespace {

// The same number n runs through a fund and its nested member: fund 7 has member 7, user 7 and the
// identifier fund7, so the records differ while keeping one shape.
QByteArray thousandFunds() {
    QByteArray out = R"({"data":{"funds":[)";
    for (int i = 1; i <= 1000; ++i) {
        if (i > 1)
            out += ',';
        const QByteArray n = QByteArray::number(i);
        // The permissions mix false, strings and null, so the parse meets several kinds of value
        // within one object.
        out +=
            R"({"member":{"id":)" + n + R"(,"fundID":)" + n + R"(,"userID":)" + n +
            R"(,"membershipNumber":)" + n +
            R"(,"membershipDate":"2023-03-21","permissions":{"a":false,"fundAccounts":"read",)"
            R"("members":"readWrite","deposits":"read","loans":null},"createdAt":"2023-03-21T10:00:00Z",)"
            R"("createdBy":1},"pendingRequestCount":2,"unreadNotificationCount":5,"id":)" +
            n + R"(,"name":"صندوق قرض‌الحسنه شماره )" + n +
            R"(","status":"فعال","logoURL":"https://cdn.example.org/logo/)" + n +
            R"(.jpg","identifier":"fund)" + n +
            R"(","email":null,"establishmentDate":"2020-01-01","address":"تهران، خیابان آزادی",)"
            R"("createdAt":"2023-03-21T10:00:00Z","createdBy":1,"updatedAt":"2024-01-01T08:00:00Z","updatedBy":2})";
    }
    // Closes the array, then data, then the reply itself.
    return out + "]}}";
}

const QByteArray& replyBytes() {
    static const QByteArray bytes = thousandFunds();
    return bytes;
}

// The JSON parse is inside the timed loop, so the time above the bare parse's is the cost of
// turning the JSON into records.
void BM_ParseMyFunds(benchmark::State& state) {
    const QByteArray& bytes = replyBytes();
    for (auto _ : state) {
        // Held in a local until the records are built, so that whatever refers into it stays valid
        // through the next line.
        const Json body = parseReplyBody(bytes);
        auto funds = recordList(requiredArray(replyData(body), "funds"), "funds", parseMyFund);
        benchmark::DoNotOptimize(funds);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_BareJsonParse(benchmark::State& state) {
    const QByteArray& bytes = replyBytes();
    // Parses straight from the byte range and builds the whole JSON tree, with no typed records
    // after it.
    for (auto _ : state) {
        auto json = nlohmann::json::parse(bytes.begin(), bytes.end());
        benchmark::DoNotOptimize(json);
    }
    // The same byte count as in the other benchmark, which makes the two throughputs directly
    // comparable.
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace

BENCHMARK(BM_ParseMyFunds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareJsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
