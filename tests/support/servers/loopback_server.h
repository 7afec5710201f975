#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace pelvora::test {

// One scripted answer of the loopback server.
struct ScriptedReply {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QByteArray contentType = "application/json";
    int delayMs = 0; // wait before the status line and headers are sent
    // When >= 0: send this many body bytes, then stall (until the server stops) without closing.
    int stallAfterBytes = -1;
    // When > 0: send the body one byte at a time, this many milliseconds apart.
    int trickleMs = 0;

    static ScriptedReply json(int status, const QByteArray& body) { return {status, {}, body}; }
};

// What the server received.
struct RecordedRequest {
    QByteArray method;
    QByteArray path;  // as sent, percent-encoded
    QByteArray query; // as sent, after "?"; empty when none
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int multipartFiles = 0; // parts of a multipart/form-data body
    // First value of a header, names compared without regard to case.
    std::optional<QByteArray> header(const QByteArray& name) const;
};

// A scripted HTTP (or HTTPS, with the test CA's certificate) server on 127.0.0.1 and a free port, running on
// its own thread. Replies are scripted per method and path: each request takes the next scripted reply, the
// last one repeats. Unscripted paths answer 404.
class LoopbackServer {
public:
    enum class Transport { http, https };
    explicit LoopbackServer(Transport transport = Transport::http);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Replaces the script of method and path (path without query).
    void script(const QByteArray& method, const QByteArray& path, std::vector<ScriptedReply> replies);
    void reply(const QByteArray& method, const QByteArray& path, ScriptedReply reply) {
        script(method, path, {std::move(reply)});
    }
    // Called on the server thread for every request before the script is consulted; may return a reply.
    using Handler = std::function<std::optional<ScriptedReply>(const RecordedRequest&)>;
    void setHandler(Handler handler);

    int port() const { return port_; }
    // http(s)://127.0.0.1:<port> followed by the path.
    QUrl url(const QString& pathAndQuery = QString()) const;

    std::vector<RecordedRequest> requests() const;
    int requestCount() const;
    void clearRequests();

    // Stops the server; stalled and delayed replies are released. Called by the destructor.
    void stop();

    // The PEM of the CA that signed the HTTPS server's certificate.
    static QByteArray testCaPem();

private:
    ScriptedReply next(const RecordedRequest& request);
    void waitFor(int ms); // returns early when the server stops

    Transport transport_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::map<std::pair<QByteArray, QByteArray>, std::deque<ScriptedReply>> scripts_;
    Handler handler_;
    std::vector<RecordedRequest> requests_;
};

// A loopback port on which nothing listens: bound, then closed.
int refusingPort();

} // namespace pelvora::test
