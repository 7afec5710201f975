// The development server paging the large fund's 100,000 deposits: the first, a middle and the last page,
// and the first and the middle page under each filter the search dialogs send (member, group, tracking code,
// amounts, payment dates, months, accounts, the withdrawal chip, several at once; each filter's middle page
// found by walking that filter's own pages), each beside the floor of one signed-in request (the user's
// profile) on the same connection. Printed at the end, one goal line a case (bench_goal.h) naming the rows
// the page held: the page's time, the floor's, their ratio and the bound (a page within 10 ms); a case whose
// page holds no row measures nothing and its line says MISSED. The server's peak resident memory is printed
// as a counter (goal: within 300 MB).

#include "bench_goal.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

const char kCode[] = "135790";

// The server as a child process: its standard output read for the port, its request log dropped.
class Server {
public:
    Server() {
        int out[2];
        if (pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            close(out[0]);
            execl(PELVORA_DEVSERVER_PATH, PELVORA_DEVSERVER_PATH, "--port", "0", "--code", kCode,
                  "--demo-size", "large", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        FILE* lines = fdopen(out[0], "r");
        char line[256];
        while (lines && std::fgets(line, sizeof line, lines)) {
            const std::string text = line;
            const std::string prefix = "listening on port ";
            if (text.rfind(prefix, 0) == 0) {
                port_ = std::stoi(text.substr(prefix.size()));
                break;
            }
        }
        output_ = lines;
    }
    ~Server() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (output_)
            std::fclose(output_);
    }
    int port() const { return port_; }
    // The peak resident set of the server so far, in MiB.
    double peakMiB() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string key;
        while (status >> key) {
            if (key == "VmHWM:") {
                double kib = 0;
                status >> kib;
                return kib / 1024.0;
            }
            status.ignore(1 << 12, '\n');
        }
        return 0;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    FILE* output_ = nullptr;
};

std::string percentEncoded(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The signed-in session on the large fund, and the cursors of its first, middle and last page of deposits,
// found by walking every page once.
struct Paging {
    Server server;
    httplib::Client client{"127.0.0.1", server.port()};
    httplib::Headers headers;
    std::string fundPath; // /v1/fund/<id>
    Json cursors[3];      // first, middle, last
    std::size_t pages = 0;
    std::int64_t memberId = 0, leaderId = 0, accountId = 0;

    Paging() {
        client.set_read_timeout(120, 0);
        const Json login{{"sms", {{"mobile", 989120000000}, {"code", std::stoll(kCode)}}},
                         {"user", nullptr},
                         {"email", nullptr},
                         {"session", {{"fcmToken", nullptr}}}};
        const auto signedIn = client.Post("/v1/auth/login", login.dump(), "application/json");
        if (!signedIn || !signedIn->has_header("jwt"))
            return;
        headers = {{"Authorization", "Bearer " + signedIn->get_header_value("jwt")}};
        const auto fund = client.Get("/v1/fund/identifier/large5000", headers);
        if (!fund || fund->status != 200)
            return;
        const std::int64_t fundId = Json::parse(fund->body)["data"]["fund"]["id"];
        fundPath = "/v1/fund/" + std::to_string(fundId);
        // A member, a group leader and an account for the filters. (The members are a named copy: a
        // range-for over a member of a temporary reads a destroyed object.)
        Json members = Json::array();
        if (const auto summary = client.Get(fundPath + "/member/summary?filters=%7B%7D", headers))
            members = Json::parse(summary->body)["data"]["members"];
        for (const Json& m : members) {
            if (memberId == 0 && m["membershipNumber"] == 1000)
                memberId = m["id"];
            if (leaderId == 0 && m.contains("leaderID"))
                leaderId = m["leaderID"];
        }
        if (const auto accounts = client.Get(fundPath + "/account", headers)) {
            const Json list = Json::parse(accounts->body)["data"]["fundAccounts"];
            if (!list.empty())
                accountId = list[0]["id"];
        }
        if (accountId == 0) { // the large fund's deposits name no account: one is opened for the added rows
            const Json account{{"fundAccount", {{"title", "صندوق"}}}};
            if (const auto opened =
                    client.Post(fundPath + "/account", headers, account.dump(), "application/json");
                opened && opened->status == 201)
                accountId = Json::parse(opened->body)["data"]["fundAccount"]["id"];
        }
        // The large fund has no withdrawal, no tracking code, no amount between its round ones and no
        // account: the rows the rarer filters find are added through the API, 60 of each (three pages),
        // untimed.
        std::vector<std::int64_t> someMembers;
        for (const Json& m : members)
            if (someMembers.size() < 60)
                someMembers.push_back(m["id"]);
        const auto addRows = [&](std::int64_t amount, const Json& months, const Json& trackingCode) {
            const Json body{{"deposit",
                             {{"fundAccountID", accountId},
                              {"amount", amount},
                              {"paymentDate", "2025-04-05T08:30:00Z"},
                              {"forDate", months},
                              {"trackingCode", trackingCode},
                              {"memberIDs", someMembers}}}};
            const auto added = client.Post(fundPath + "/deposit", headers, body.dump(), "application/json");
            if (!added || added->status != 201)
                std::fprintf(stderr, "the rarer rows were not added: %d %s\n", added ? added->status : 0,
                             added ? added->body.c_str() : "");
        };
        addRows(-1500000, nullptr, nullptr);
        addRows(1050000, Json::array({"2025-03-21", "2025-03-21"}), "DP1100");
        const std::vector<Json> all = walk(Json::object());
        pages = all.size();
        cursors[0] = all.front();
        cursors[1] = all[all.size() / 2];
        cursors[2] = all.back();
    }

    // The cursor of every page under the filters, in order (the first page's cursor first).
    std::vector<Json> walk(const Json& filters) {
        std::vector<Json> all{Json{{"paymentDate", Json::object()}}};
        while (true) {
            const Json page = get(filters, all.back());
            if (page.is_null() || page["data"]["nextCursor"].is_null())
                break;
            all.push_back(page["data"]["nextCursor"]);
        }
        return all;
    }

    Json get(const Json& filters, const Json& cursor) {
        const auto reply = client.Get(fundPath + "/deposit?filters=" + percentEncoded(filters.dump()) +
                                          "&cursor=" + percentEncoded(cursor.dump()),
                                      headers);
        if (!reply || reply->status != 200)
            return nullptr;
        return Json::parse(reply->body);
    }
};

Paging& paging() {
    static Paging instance;
    return instance;
}

// The rows of each case's page, by its name (without "BM_"), for the goal lines.
std::map<std::string, std::size_t>& rowsOfCase() {
    static std::map<std::string, std::size_t> rows;
    return rows;
}

// `pages`: how many pages the filter has. A page that holds no row is an error: it would time an empty
// answer.
void pageAt(benchmark::State& state, const std::string& name, const Json& filters, const Json& cursor,
            std::size_t pages) {
    Paging& p = paging();
    if (p.pages == 0) {
        state.SkipWithError("the server did not start or page");
        return;
    }
    std::size_t rows = 0;
    for (auto _ : state) {
        const Json page = p.get(filters, cursor);
        rows = page.is_null() ? 0 : page["data"]["items"].size();
        benchmark::DoNotOptimize(rows);
    }
    rowsOfCase()[name] = rows;
    if (rows == 0)
        state.SkipWithError("the page holds no row");
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["server_peak_MiB"] = p.server.peakMiB();
}

// The filters of the search dialogs, as the screens send them (dates of a day range as the UTC instants of
// its first and last second in Tehran; months as the plain date of their first day).
std::vector<std::pair<std::string, Json>> searchFilters() {
    const Paging& p = paging();
    return {
        {"member", Json{{"member", {{"id", p.memberId}, {"leaderID", nullptr}}}}},
        {"group", Json{{"member", {{"id", p.leaderId}, {"leaderID", p.leaderId}}}}},
        {"trackingCode", Json{{"trackingCode", "DP1100"}}},
        {"amount", Json{{"amount", {1500000, 1500000}}}},
        {"rareAmount", Json{{"amount", {1000001, 1099999}}}},
        {"paymentDate", Json{{"paymentDate", {"2025-03-20T20:30:00Z", "2025-04-20T20:29:59Z"}}}},
        {"forDate", Json{{"forDate", {"2025-03-21", "2025-04-21"}}}},
        {"fundAccountID", Json{{"fundAccountID", {p.accountId}}}},
        {"withdrawals", Json{{"withdrawal", true}}},
        {"depositsOnly", Json{{"withdrawal", false}}},
        {"several", Json{{"amount", {1000000, 1600000}},
                         {"paymentDate", {"2024-09-21T20:30:00Z", "2026-03-20T20:29:59Z"}},
                         {"fundAccountID", {p.accountId}}}},
    };
}

void BM_DepositFirstPage(benchmark::State& state) {
    pageAt(state, "DepositFirstPage", Json::object(), paging().cursors[0], paging().pages);
}
void BM_DepositMiddlePage(benchmark::State& state) {
    pageAt(state, "DepositMiddlePage", Json::object(), paging().cursors[1], paging().pages);
}
void BM_DepositLastPage(benchmark::State& state) {
    pageAt(state, "DepositLastPage", Json::object(), paging().cursors[2], paging().pages);
}

// The floor: one small signed-in request on the same connection.
void BM_SignedInRequestFloor(benchmark::State& state) {
    Paging& p = paging();
    for (auto _ : state) {
        const auto reply = p.client.Get("/v1/user/profile", p.headers);
        benchmark::DoNotOptimize(reply);
    }
}

BENCHMARK(BM_SignedInRequestFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DepositFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DepositMiddlePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DepositLastPage)->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration (in ms) for the summary.
class PageReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred)
                ms[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> ms;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::vector<std::string> pageCases = {"BM_DepositFirstPage", "BM_DepositMiddlePage",
                                          "BM_DepositLastPage"};
    for (const auto& [name, filters] : searchFilters()) {
        // The filter's own pages, walked once (untimed): its middle page is one it has.
        const std::vector<Json> cursors = paging().pages > 0 ? paging().walk(filters) : std::vector<Json>{};
        const std::size_t pages = cursors.size();
        for (const auto& [where, at] :
             {std::pair{"FirstPage", std::size_t{0}}, std::pair{"MiddlePage", pages / 2}}) {
            const std::string caseName = "BM_Deposit" + std::string(where) + "/" + name;
            const Json cursor = at < cursors.size() ? cursors[at] : Json{{"paymentDate", Json::object()}};
            benchmark::RegisterBenchmark(caseName.c_str(), [caseName, filters = filters, cursor,
                                                            pages](benchmark::State& state) {
                pageAt(state, caseName.substr(3), filters, cursor, pages);
            })->Unit(benchmark::kMillisecond);
            pageCases.push_back(caseName);
        }
    }
    PageReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto floor = reporter.ms.find("BM_SignedInRequestFloor");
    if (floor != reporter.ms.end()) {
        constexpr double goalMs = 10; // a page at most, beside the floor of a signed-in request
        for (const std::string& name : pageCases) {
            const auto rows = rowsOfCase().find(name.substr(3));
            const std::size_t held = rows == rowsOfCase().end() ? 0 : rows->second;
            const std::string what = "devserver " + name.substr(3) + " (" + std::to_string(held) + " rows)";
            const auto page = reporter.ms.find(name);
            if (page != reporter.ms.end() && held > 0)
                pelvora::bench::printBound(what.c_str(), page->second, floor->second, "ms", goalMs);
            else
                pelvora::bench::printMissed(what.c_str(), "no row in the page");
        }
    }
    benchmark::Shutdown();
    return 0;
}
