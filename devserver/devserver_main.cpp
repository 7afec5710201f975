// pelvora-devserver: an in-memory implementation of the REST API for running and testing the client.
//
//   pelvora-devserver [--host 127.0.0.1] [--port 0] [--code NNNNNN] [--demo-size standard|large]
//                     [--delay-ms N] [--help]
//
// --delay-ms holds every request N milliseconds before it is answered, as a distant server's round trip.
// Prints "listening on port <N>" and then "sign-in code: <code>" on stdout.
//
// Seeded accounts: 09120000000 (the demo fund's manager; a recovery e-mail, no password), 09120000001 (no
// e-mail, no password), 09120000002 (a recovery e-mail and the password "12345678" with a hint).
#include <httplib.h>
#include <openssl/rand.h>
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "routes.h"
#include "routes_import.h"

using namespace pelvora::devserver;

namespace {

struct Options {
    std::string host = "127.0.0.1";
    int port = 0;
    std::string code;
    DemoSize demoSize = DemoSize::standard;
    int delayMs = 0;
    bool help = false;
};

void usage(std::FILE* out) {
    std::fprintf(out, "usage: pelvora-devserver [--host ADDRESS] [--port N] [--code DIGITS] [--demo-size "
                      "standard|large] [--delay-ms N] [--help]\n");
}

void help() {
    usage(stdout);
    std::printf("\nSign-in (the code is printed at start; without --code it is six random digits):\n"
                "  09120000000  demo user, no password (recovery e-mail demo@example.com)\n"
                "  09120000001  member, no password\n"
                "  09120000010  password \"%s\" with a hint and a recovery e-mail\n"
                "  09120000011  password \"%s\", no hint, no recovery e-mail\n"
                "  any other    no account yet: the registration step\n"
                "  09120000434  the code step answers 434; 09120000423 answers 423\n"
                "  first name, password or recovery code 434 / 434434 answers 434; 423 / 423423 answers 423\n"
                "See devserver/README.md.\n",
                kSeededPassword, kSeededPassword);
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            options.help = true;
            return true;
        }
        if (i + 1 >= argc || (arg != "--host" && arg != "--port" && arg != "--code" && arg != "--demo-size" &&
                              arg != "--delay-ms"))
            return false;
        const std::string value = argv[++i];
        if (arg == "--demo-size") {
            if (value != "standard" && value != "large")
                return false;
            options.demoSize = value == "large" ? DemoSize::large : DemoSize::standard;
        } else if (arg == "--host") {
            options.host = value;
        } else if (arg == "--port") {
            auto port = parseId(value); // "0" reads as 0: pick a free port
            if (!port || *port > 65535)
                return false;
            options.port = static_cast<int>(*port);
        } else if (arg == "--delay-ms") {
            auto delay = parseId(value);
            if (!delay || *delay > 60000)
                return false;
            options.delayMs = static_cast<int>(*delay);
        } else {
            // The code travels as a JSON number: digits without a leading zero.
            if (value.empty() || value.size() > 9 || value[0] == '0' ||
                value.find_first_not_of("0123456789") != std::string::npos)
                return false;
            options.code = value;
        }
    }
    return true;
}

std::string randomCode() {
    unsigned char bytes[4];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw std::runtime_error("RAND_bytes failed");
    const std::uint32_t value = (bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
    return std::to_string(100000 + value % 900000); // six digits, as the sign-in screens take them
}

// The path as logged: upload addresses are capabilities and are not written out.
std::string loggedPath(const std::string& path) {
    if (path.rfind("/upload/", 0) == 0)
        return "/upload/…";
    return path;
}

std::string baseUrlFor(const std::string& host, int port) {
    std::string shown = host == "0.0.0.0" ? "127.0.0.1" : host == "::" ? "::1" : host;
    if (shown.find(':') != std::string::npos)
        shown = "[" + shown + "]";
    return "http://" + shown + ":" + std::to_string(port);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        usage(stderr);
        return 2;
    }
    if (options.help) {
        help();
        return 0;
    }
    if (options.code.empty())
        options.code = randomCode();

    // SIGINT and SIGTERM are taken by one thread that stops the server; the worker threads
    // inherit the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    httplib::Server server;
    server.set_payload_max_length(std::size_t{16} * 1024 * 1024);
    server.set_tcp_nodelay(true);
    server.set_keep_alive_timeout(2); // idle connections also hold up a stop
    const int port = options.port == 0
                         ? server.bind_to_any_port(options.host)
                         : (server.bind_to_port(options.host, options.port) ? options.port : -1);
    if (port <= 0) {
        std::fprintf(stderr, "cannot listen on %s:%d\n", options.host.c_str(), options.port);
        return 1;
    }

    ServerState state(baseUrlFor(options.host, port), options.code, options.demoSize);
    JwtSigner signer;
    Context ctx{state, signer};
    registerAuthRoutes(server, ctx);
    registerUserRoutes(server, ctx);
    registerSessionRoutes(server, ctx);
    registerFundRoutes(server, ctx);
    registerAccountRoutes(server, ctx);
    registerFileRoutes(server, ctx);
    registerMemberRoutes(server, ctx);
    registerLedgerRoutes(server, ctx);
    registerLoanRoutes(server, ctx);
    registerRequestRoutes(server, ctx);
    registerImportRoutes(server, ctx);

    if (options.delayMs > 0)
        server.set_pre_routing_handler([delay = std::chrono::milliseconds(options.delayMs)](
                                           const httplib::Request&, httplib::Response&) {
            std::this_thread::sleep_for(delay);
            return httplib::Server::HandlerResponse::Unhandled;
        });
    server.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            if (res.body.empty())
                sendError(res, res.status,
                          res.status == 404 ? "مسیر یافت نشد." : "خطای " + std::to_string(res.status));
            return httplib::Server::HandlerResponse::Handled;
        }));
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        // Method, path and status only: never headers (the token), queries or bodies.
        std::fprintf(stderr, "%s %s %d\n", req.method.c_str(), loggedPath(req.path).c_str(), res.status);
    });

    std::thread stopper([&server, stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        server.stop();
    });
    stopper.detach();

    std::printf("listening on port %d\n", port);
    std::printf("sign-in code: %s\n", options.code.c_str());
    std::printf("demo user: 09120000000, member: 09120000001, base: %s/v1\n", state.baseUrl.c_str());
    std::fflush(stdout);

    const bool ok = server.listen_after_bind();
    std::fprintf(stderr, "stopped\n");
    return ok ? 0 : 1;
}
