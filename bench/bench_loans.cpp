// Reading a loan's details with a 240-installment schedule and a page of 1,000 installment rows from their
// JSON bytes, each beside a bare JSON parse of the same bytes.

#include "api/loans/installments/installment_replies.h"
#include "api/loans/loan_replies.h"
#include "api/rest/api_reply.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

using namespace pelvora;

namespace {

// Month n counted from January 2024: the year moves on every 12, so 13 gives 2025-02-20 and 239
// gives 2043-12-20. The fixed day 20 exists in every month, and months below 10 need the added
// zero to keep two digits.
QByteArray dueDate(int n) {
    const int year = 2024 + n / 12;
    const int month = 1 + n % 12;
    return QByteArray::number(year) + (month < 10 ? "-0" : "-") + QByteArray::number(month) + "-20";
}

// The figures agree with each other: 240 installments of 10,000,000 make the amount, and the 120
// left unpaid make the balance. Change the count, the amount or the paid split together.
QByteArray loanDetails() {
    QByteArray out =
        R"({"data":{"loan":{"id":30,"fundAccountID":1,"installmentsFundAccountID":2,"memberID":3,"type":"عادی",)"
        R"("amount":2400000000,"balance":1200000000,"installmentCount":240,"contributionID":40,)"
        R"("lendingDate":"2023-12-20T08:30:00Z","trackingCode":"LN-1402","description":"وام مسکن",)"
        R"("createdAt":"2023-12-20T08:30:00Z","createdBy":1,"updatedAt":"2024-01-01T08:00:00Z","updatedBy":2,)"
        R"("creator":{"firstName":"علی","lastName":"محمدی"},"updater":{"firstName":"مریم","lastName":"احمدی"},)"
        R"("member":{"membershipNumber":7,"profile":{"firstName":"رضا","lastName":"کریمی"}},)"
        R"("contribution":{"fundAccountID":2,"amount":24000000},"installments":[)";
    for (int i = 0; i < 240; ++i) {
        if (i > 0)
            out += ',';
        out += R"({"id":)" + QByteArray::number(1000 + i) + R"(,"amount":10000000,"dueDate":")" + dueDate(i) +
               R"(","paid":)" + (i < 120 ? "true" : "false") + "}";
    }
    // Closes the installments array, then the loan, data and outer objects.
    return out + "]}}}";
}

QByteArray installmentPage() {
    QByteArray out = R"({"data":{"items":[)";
    for (int i = 0; i < 1000; ++i) {
        if (i > 0)
            out += ',';
        const QByteArray n = QByteArray::number(i + 1);
        // Rows fall into loans of 24: i = 25 gives id 26, loan 2, installment 2, due 2024-02-20.
        // The 1,000 rows reach loan 42, which gets only 16. Every third row, from the first,
        // carries a paymentDate; the others omit the key altogether. The member cycles through 40
        // independently of the loan.
        out +=
            R"({"id":)" + n + R"(,"fundID":2,"loanID":)" + QByteArray::number(i / 24 + 1) +
            R"(,"amount":1000000,"dueDate":")" + dueDate(i % 24) + '"' +
            (i % 3 ? QByteArray() : QByteArray(R"(,"paymentDate":"2024-03-20T08:30:00Z")")) +
            R"(,"trackingCode":"TR)" + n + R"(","createdAt":"2023-12-20T08:30:00Z","createdBy":1,"number":)" +
            QByteArray::number(i % 24 + 1) +
            R"(,"loan":{"installmentsFundAccountID":2,"installmentsFundAccount":{"id":2,"title":"حساب اقساط"},)"
            R"("memberID":)" +
            QByteArray::number(i % 40 + 1) + R"(,"member":{"membershipNumber":)" +
            QByteArray::number(i % 40 + 1) +
            R"(,"profile":{"firstName":"رضا","lastName":"کریمی"}},"amount":24000000,"installmentCount":24}})";
    }
    return out + R"(],"nextCursor":{"unpaidDueDate":{"o":1000}}}})";
}

// Built on the first call and kept, so both benchmarks of this body read identical bytes. Callers
// take the reference before their timed loop, which keeps the building out of the figures.
const QByteArray& detailsBytes() {
    static const QByteArray bytes = loanDetails();
    return bytes;
}

const QByteArray& pageBytes() {
    static const QByteArray bytes = installmentPage();
    return bytes;
}

void BM_ParseLoanDetails(benchmark::State& state) {
    const QByteArray& bytes = detailsBytes();
    for (auto _ : state) {
        // The timed part is both steps, from raw bytes to the typed result, and the freeing of
        // that result at the end of each pass.
        LoanDetails details = parseLoanDetailsBody(parseReplyBody(bytes));
        benchmark::DoNotOptimize(details);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_BareJsonParseLoanDetails(benchmark::State& state) {
    const QByteArray& bytes = detailsBytes();
    for (auto _ : state) {
        // Builds the generic JSON tree only, with no typed fields read from it.
        auto json = nlohmann::json::parse(bytes.begin(), bytes.end());
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_ParseInstallmentPage(benchmark::State& state) {
    const QByteArray& bytes = pageBytes();
    for (auto _ : state) {
        InstallmentPage page = parseInstallmentPage(parseReplyBody(bytes));
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_BareJsonParseInstallmentPage(benchmark::State& state) {
    const QByteArray& bytes = pageBytes();
    for (auto _ : state) {
        auto json = nlohmann::json::parse(bytes.begin(), bytes.end());
        benchmark::DoNotOptimize(json);
    }
    // The same byte count as the typed benchmark, so the two throughputs compare directly.
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace

BENCHMARK(BM_ParseLoanDetails);
BENCHMARK(BM_BareJsonParseLoanDetails);
BENCHMARK(BM_ParseInstallmentPage);
BENCHMARK(BM_BareJsonParseInstallmentPage);
// The generated main creates no Qt application object, so code timed here can't rely on one.
BENCHMARK_MAIN();
