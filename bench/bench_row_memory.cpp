// What 100,000 rows of each big list cost in memory, read through the program's readers from replies of
// 1,000 rows with the variety of a fund (300 members' names, four accounts, dates over two years, tracking
// codes on every other row) and held as a list model holds them (one QList): the heap they take (arenas and
// mapped blocks, the row array included), per row and for 100,000, beside sizeof the row type. Deposits have
// the bound of 40 MB for 100,000 rows; members, loans and installments are held to the same discipline.

#include "bench_goal.h"
#include "bench_list_floor.h"
#include "model/ledger/deposit.h"
#include "model/loans/installment.h"
#include "model/loans/loan.h"
#include "model/members/member.h"

#include <QApplication>

#include <cstdio>
#include <exception>
#include <string>

using namespace pelvora;
using namespace pelvora::bench;

namespace {

constexpr int rowCount = 100000;
constexpr int replyRows = 1000;

const char* const firstNames[] = {"علی",  "محمد", "زهرا", "فاطمه", "حسین",
                                  "مریم", "رضا",  "سارا", "مهدی",  "نرگس"};
const char* const lastNames[] = {"رضایی", "محمدی", "حسینی",           "کریمی", "احمدی",
                                 "موسوی", "جعفری", "صادقی",           "رحیمی", "نوری",
                                 "اکبری", "قاسمی", "علی‌پور", "کاظمی", "یزدانی"};
const char* const accountTitles[] = {"ملت", "صندوق", "ملی جاری", "سپه"};

Json personJson(int member) {
    return Json{{"firstName", firstNames[member % 10]}, {"lastName", lastNames[(member / 10 + member) % 15]}};
}
Json memberRefJson(int member) {
    return Json{{"membershipNumber", member + 1}, {"profile", personJson(member)}};
}
Json accountJson(int i) {
    return Json{{"id", i % 4 + 1}, {"title", accountTitles[i % 4]}};
}
std::string day(int i) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT08:30:00Z", 2023 + (i % 24) / 12, i % 12 + 1,
                  1 + i % 28);
    return text;
}

Json depositJson(int i) {
    Json o{{"id", i + 1},
           {"fundAccountID", i % 4 + 1},
           {"memberID", (i * 7) % 300 + 1},
           {"amount", 100000 + (i % 50) * 20000},
           {"paymentDate", day(i)},
           {"fundAccount", accountJson(i)},
           {"member", memberRefJson((i * 7) % 300)}};
    if (i % 7 != 0)
        o["forDate"] = Json::array({day(i).substr(0, 10), day(i + 2).substr(0, 10)});
    if (i % 2 == 0)
        o["trackingCode"] = std::to_string(700000000 + i);
    return o;
}

Json memberJson(int i) {
    return Json{{"id", i + 1},
                {"fundID", 1},
                {"membershipNumber", i + 1},
                {"membershipDate", day(i)},
                {"permissions", Json::object()},
                {"profile", Json{{"firstName", firstNames[i % 10]},
                                 {"lastName", lastNames[i % 15]},
                                 {"gender", "مرد"},
                                 {"mobile", 989120000000 + i}}},
                {"statistics", Json{{"deposit", i * 1000},
                                    {"loanBalance", (i % 7) * 3000000},
                                    {"deferredInstallmentCount", i % 3}}}};
}

Json loanJson(int i) {
    Json o{{"id", i + 1},
           {"fundAccountID", i % 4 + 1},
           {"installmentsFundAccountID", i % 4 + 1},
           {"memberID", (i * 7) % 300 + 1},
           {"type", i % 5 == 0 ? "اضطراری" : "عادی"},
           {"amount", 50000000 + (i % 20) * 1000000},
           {"balance", 20000000},
           {"installmentCount", 20},
           {"lendingDate", day(i)},
           {"fundAccount", accountJson(i)},
           {"member", memberRefJson((i * 7) % 300)},
           {"paidInstallmentCount", i % 20},
           {"nextInstallmentID", i * 20 + 1},
           {"nextInstallmentAmount", 2500000},
           {"nextInstallmentDueDate", day(i + 1)}};
    if (i % 2 == 0)
        o["trackingCode"] = std::to_string(800000000 + i);
    return o;
}

// The installments of 5,000 loans of 20 each; each names its loan as the server does, alike for all 20.
Json installmentJson(int i) {
    const int loan = i / 20;
    Json o{{"id", i + 1},
           {"loanID", loan + 1},
           {"amount", 2500000},
           {"number", i % 20 + 1},
           {"dueDate", day(i).substr(0, 10)},
           {"loan", Json{{"id", loan + 1},
                         {"memberID", (loan * 7) % 300 + 1},
                         {"member", memberRefJson((loan * 7) % 300)},
                         {"amount", 50000000},
                         {"type", "عادی"},
                         {"installmentCount", 20},
                         {"installmentsFundAccountID", loan % 4 + 1},
                         {"installmentsFundAccount", accountJson(loan)}}}};
    if (i % 3 == 0) {
        o["paymentDate"] = day(i);
        o["trackingCode"] = std::to_string(900000000 + i);
    }
    return o;
}

// 100,000 rows of T read from replies of 1,000 (each reply's text parsed, then its rows read), held in one
// list; the heap they take beyond what was in use before, in bytes.
template <class T, class MakeJson, class Read> double heapOf(MakeJson makeJson, Read read, QList<T>& rows) {
    const std::size_t before = heapInUse();
    for (int first = 0; first < rowCount; first += replyRows) {
        Json items = Json::array();
        for (int i = first; i < first + replyRows; ++i)
            items.push_back(makeJson(i));
        const std::string reply = items.dump();
        const Json parsed = Json::parse(reply);
        for (const Json& item : parsed)
            rows.append(read(item));
    }
    return double(heapInUse()) - double(before);
}

template <class T, class MakeJson, class Read>
void measure(const char* what, MakeJson makeJson, Read read, std::optional<double> boundMb) {
    try {
        QList<T> rows;
        const double bytes = heapOf<T>(makeJson, read, rows);
        // The row array: its capacity, as the list grew it.
        const double array = double(rows.capacity()) * double(sizeof(T));
        std::printf("%-14s sizeof %4zu B, heap %6.0f B a row (row array %4.0f, the rest %4.0f), %6.1f MB for "
                    "100,000\n",
                    what, sizeof(T), bytes / rowCount, array / rowCount, (bytes - array) / rowCount,
                    bytes / 1e6);
        if (boundMb)
            printBound("100,000 deposit rows held, heap", bytes / 1e6, 0, "MB", *boundMb);
    } catch (const std::exception& e) {
        std::printf("%-14s not read: %s\n", what, e.what());
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    measure<DepositListItem>("deposits", depositJson, parseDepositListItem, 40.0);
    measure<MemberListItem>("members", memberJson, parseMemberListItem, std::nullopt);
    measure<LoanListItem>("loans", loanJson, parseLoanListItem, std::nullopt);
    measure<InstallmentListItem>("installments", installmentJson, parseInstallmentListItem, std::nullopt);
    return 0;
}
