// The development server paging the large fund's 100,000 deposits: the first, a middle and the last page,
// each beside the floor of one signed-in request (the user's profile). Each page should cost about the same.
// The server's peak resident memory is printed as a counter (goal: within 300 MB).

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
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
    std::string depositPath;
    Json cursors[3]; // first, middle, last
    std::size_t pages = 0;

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
        depositPath = "/v1/fund/" + std::to_string(fundId) + "/deposit?filters=%7B%7D&cursor=";
        std::vector<Json> all{Json{{"paymentDate", Json::object()}}};
        while (true) {
            const Json page = get(all.back());
            if (page.is_null() || page["data"]["nextCursor"].is_null())
                break;
            all.push_back(page["data"]["nextCursor"]);
        }
        pages = all.size();
        cursors[0] = all.front();
        cursors[1] = all[all.size() / 2];
        cursors[2] = all.back();
    }

    Json get(const Json& cursor) {
        const auto reply = client.Get(depositPath + percentEncoded(cursor.dump()), headers);
        if (!reply || reply->status != 200)
            return nullptr;
        return Json::parse(reply->body);
    }
};

Paging& paging() {
    static Paging instance;
    return instance;
}

void pageAt(benchmark::State& state, int which) {
    Paging& p = paging();
    if (p.pages == 0) {
        state.SkipWithError("the server did not start or page");
        return;
    }
    std::size_t rows = 0;
    for (auto _ : state) {
        const Json page = p.get(p.cursors[which]);
        rows = page.is_null() ? 0 : page["data"]["items"].size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["pages"] = static_cast<double>(p.pages);
    state.counters["server_peak_MiB"] = p.server.peakMiB();
}

void BM_DepositFirstPage(benchmark::State& state) {
    pageAt(state, 0);
}
void BM_DepositMiddlePage(benchmark::State& state) {
    pageAt(state, 1);
}
void BM_DepositLastPage(benchmark::State& state) {
    pageAt(state, 2);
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

} // namespace

BENCHMARK_MAIN();
