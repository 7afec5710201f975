// Parsing a member-list page of 1,000 members (with profiles, users, leaders and statistics) from its JSON
// bytes into MemberListPage, beside a bare JSON parse of the same bytes.

#include "api/members/member_readers.h"
#include "api/rest/api_reply.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

using namespace pelvora;

namespace {

// Writes the JSON as text, cutting the raw literals where a number goes in. Nothing here checks
// the result, so a lost comma or brace shows up only when a benchmark parses it.
QByteArray thousandMembers() {
    QByteArray out = R"({"data":{"items":[)";
    for (int i = 1; i <= 1000; ++i) {
        if (i > 1)
            out += ',';
        const QByteArray n = QByteArray::number(i);
        // Leaders run from 1 to 20: member 19 gets 20 and member 20 gets 1. The deposit is an int
        // product whose largest value, 1000 * 1000000, still fits in 32 bits; beyond 2,147 members
        // it would overflow. The loan balance cycles through seven values, so member 7 has 0 and
        // member 8 has 3000000.
        out +=
            R"({"id":)" + n + R"(,"fundID":3,"userID":)" + n + R"(,"leaderID":)" +
            QByteArray::number(i % 20 + 1) + R"(,"membershipNumber":)" + n +
            R"(,"membershipDate":"2023-03-21","permissions":{"a":false,"m":"r","d":"w"},)"
            R"("createdAt":"2023-03-21T10:00:00Z","createdBy":1,"updatedAt":"2024-01-01T08:00:00Z","updatedBy":2,)"
            R"("profile":{"memberID":)" +
            n + R"(,"firstName":"حسین","lastName":"رضایی )" + n +
            R"(","avatarURL":"https://cdn.example.org/avatar/)" + n +
            R"(.jpg","gender":"مرد","nationalNumber":"0012345678","bankCardNumber":"6037991234567890",)"
            R"("bankSheba":"120170000000101234567001"},)"
            R"("user":{"id":)" +
            n + R"(,"mobile":989120000000,"profile":{"userID":)" + n +
            R"(,"firstName":"حسین","lastName":"رضایی"}},)"
            R"("leader":{"profile":{"firstName":"علی","lastName":"محمدی"}},)"
            R"("statistics":{"deposit":)" +
            QByteArray::number(i * 1000000) + R"(,"lastDepositForDateTo":"2024-02-20","loanBalance":)" +
            QByteArray::number(i % 7 * 3000000) + R"(,"deferredInstallmentCount":1}})";
    }
    // The cursor repeats the last member's name and id, 1000, so it must change together with the
    // loop's bound.
    return out + R"(],"nextCursor":{"profile":{"lastName":{"v":"رضایی 1000","id":1000}}},)"
                 R"("extra":{"profileAccess":"w"}}})";
}

// Built on the first call and then kept for the whole run. Both benchmarks call it before their
// loops, so building the text is not timed.
const QByteArray& replyBytes() {
    static const QByteArray bytes = thousandMembers();
    return bytes;
}

void BM_ParseMemberPage(benchmark::State& state) {
    const QByteArray& bytes = replyBytes();
    for (auto _ : state) {
        MemberListPage page = parseMemberPage(parseReplyBody(bytes), true);
        // Keeps the compiler from dropping a parse whose result is never read.
        benchmark::DoNotOptimize(page);
    }
    // Counts UTF-8 bytes, in which each Persian letter takes two.
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_BareMemberPageJson(benchmark::State& state) {
    const QByteArray& bytes = replyBytes();
    for (auto _ : state) {
        auto json = nlohmann::json::parse(bytes.begin(), bytes.end());
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace

BENCHMARK(BM_ParseMemberPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareMemberPageJson)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
