/*
 * Plays scripted HTTP or HTTPS replies to the client under test. The constructor registers one
 * handler for the common methods, binds a port and starts the listening thread. Each request is
 * copied into a RecordedRequest, next() stores it and picks the reply, and the handler then sends
 * that as a plain, chunked, slow, stalling or generated body. mutex_ guards what the test and the
 * server's threads share: scripts, handler, recorded requests and the stop flag. stop() sets the
 * flag and wakes waiting replies before it joins the thread.
 */
#include "loopback_server.h"

#include <QFile>

#include <httplib.h>

#include <chrono>
#include <stdexcept>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pelvora::test {

namespace {

QString tlsFile(const char* name) {
    return QStringLiteral(PELVORA_TEST_DATA_DIR "/tls/") + QLatin1String(name);
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

QByteArray bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

std::string text(const QByteArray& b) {
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

} // namespace

std::optional<QByteArray> RecordedRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    // nullopt tells a missing header from one that was sent with an empty value.
    return std::nullopt;
}

LoopbackServer::LoopbackServer(Transport transport) : transport_(transport) {
    if (transport == Transport::https) {
        const auto cert = tlsFile("server.pem").toStdString();
        const auto key = tlsFile("server.key").toStdString();
        server_ = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    // For HTTPS this is false when the certificate or key could not be loaded, so a bad file fails
    // here and not in a client's handshake.
    if (!server_->is_valid())
        throw std::runtime_error("loopback server: invalid set-up");
    // One request per connection, so that stopping never waits for an idle keep-alive connection.
    server_->set_keep_alive_max_count(1);
    server_->set_tcp_nodelay(true);

    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
        RecordedRequest recorded;
        recorded.method = bytes(req.method);
        const auto target = bytes(req.target);
        // Only the first "?" splits: "/a?b=1?c" gives path "/a" and query "b=1?c".
        const auto question = target.indexOf('?');
        recorded.path = question < 0 ? target : target.left(question);
        recorded.query = question < 0 ? QByteArray() : target.mid(question + 1);
        for (const auto& [key, value] : req.headers)
            recorded.headers.append({bytes(key), bytes(value)});
        recorded.body = bytes(req.body);
        recorded.multipartFiles = static_cast<int>(req.files.size());

        // next() has released mutex_ by the time it returns; waitFor() takes the same mutex.
        // httplib sends the status line after this handler returns, which is why a wait here
        // delays it.
        ScriptedReply reply = next(recorded);
        if (reply.delayMs > 0)
            waitFor(reply.delayMs);
        res.status = reply.status;
        for (const auto& [key, value] : reply.headers)
            res.set_header(text(key), text(value));
        // The first matching branch wins: a generated body goes before a trickled one, and that
        // before a stalling one.
        if (reply.generatedBytes > 0) {
            const auto total = static_cast<size_t>(reply.generatedBytes);
            // One shared megabyte is sent again and again, so memory use does not grow with the
            // size of the body.
            auto piece = std::make_shared<std::string>(1024 * 1024, ' ');
            auto provide = [this, total, piece](size_t offset, httplib::DataSink& sink) {
                {
                    // Checked before each piece, so that stop() can end a long download midway.
                    // The lock is dropped before the write, which may block on a slow reader.
                    std::lock_guard lock(mutex_);
                    if (stopping_)
                        return false;
                }
                if (offset >= total) {
                    sink.done();
                    return true;
                }
                // The last piece is the remainder: 2,500,000 bytes go out as 1,048,576, 1,048,576
                // and 402,848.
                const size_t n = std::min(piece->size(), total - offset);
                (*piece)[0] = offset == 0 ? '[' : ' ';
                return sink.write(piece->data(), n);
            };
            if (reply.declareLength)
                res.set_content_provider(total, text(reply.contentType),
                                         [provide](size_t offset, size_t, httplib::DataSink& sink) {
                                             return provide(offset, sink);
                                         });
            else
                res.set_chunked_content_provider(
                    text(reply.contentType),
                    [provide, sent = std::make_shared<size_t>(0)](size_t, httplib::DataSink& sink) mutable {
                        // The count moves on by a full megabyte even after a shorter last piece.
                        // With 1,500,000 bytes the calls see 0, 1,048,576 and 2,097,152, and the
                        // third one ends the body.
                        const size_t before = *sent;
                        *sent += 1024 * 1024;
                        return provide(before, sink);
                    });
        } else if (reply.trickleMs > 0) {
            auto body = std::make_shared<std::string>(text(reply.body));
            res.set_content_provider(
                body->size(), text(reply.contentType),
                [this, body, ms = reply.trickleMs](size_t offset, size_t, httplib::DataSink& sink) {
                    // Each call sends one byte after its wait, the first byte included. waitFor()
                    // does not say why it returned, so the stop flag is read afterwards.
                    waitFor(ms);
                    {
                        std::lock_guard lock(mutex_);
                        if (stopping_)
                            return false;
                    }
                    sink.write(body->data() + offset, 1);
                    return true;
                });
        } else if (reply.stallAfterBytes >= 0) {
            auto body = std::make_shared<std::string>(text(reply.body));
            // With 5 of 20 bytes the client has been promised 20 and waits for the other 15. A
            // count beyond the body is cut to its size, and the reply then completes without a
            // stall.
            const auto sent = std::min<size_t>(static_cast<size_t>(reply.stallAfterBytes), body->size());
            res.set_content_provider(body->size(), text(reply.contentType),
                                     [this, body, sent](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset < sent) {
                                             sink.write(body->data() + offset, sent - offset);
                                             return true;
                                         }
                                         waitFor(60000);
                                         // Returning false makes httplib give up the connection,
                                         // short of the declared length.
                                         return false;
                                     });
        } else if (!reply.declareLength) {
            auto body = std::make_shared<std::string>(text(reply.body));
            res.set_chunked_content_provider(
                text(reply.contentType),
                [body, sent = std::make_shared<size_t>(0)](size_t, httplib::DataSink& sink) {
                    if (*sent >= body->size()) {
                        sink.done();
                        return true;
                    }
                    // A body of 100,000 bytes goes out as 65,536 and 34,464, and a third call ends
                    // it. `sent` is advanced before the write, hence the "- n" in the address.
                    const size_t n = std::min<size_t>(64 * 1024, body->size() - *sent);
                    *sent += n;
                    return sink.write(body->data() + *sent - n, n);
                });
        } else {
            res.set_content(text(reply.body), text(reply.contentType).c_str());
        }
    };
    // The pattern takes any path, so unscripted requests also reach next() and are recorded.
    server_->Get(".*", handle);
    server_->Post(".*", handle);
    server_->Put(".*", handle);
    server_->Patch(".*", handle);
    server_->Delete(".*", handle);
    server_->Options(".*", handle);

    // Bound on the constructing thread, so port_ is settled before the server thread starts and
    // before url() can be called.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        throw std::runtime_error("loopback server: cannot bind");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // httplib's stop() acts on a running server, so the constructor waits for the accept loop, for
    // 2000 sleeps of 1 ms at most.
    for (int i = 0; i < 2000 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
    stop();
}

void LoopbackServer::stop() {
    {
        std::lock_guard lock(mutex_);
        // A second call, such as the destructor's after an explicit stop(), ends here.
        if (stopping_ && !thread_.joinable())
            return;
        stopping_ = true;
    }
    // The waiting replies are woken before the join: the listening thread ends only after running
    // handlers have finished, and a stalled one could otherwise hold it for a minute.
    stopped_.notify_all();
    server_->stop();
    if (thread_.joinable())
        thread_.join();
}

void LoopbackServer::waitFor(int ms) {
    std::unique_lock lock(mutex_);
    // The predicate makes a wait that begins after stop() return at once, and lets a spurious
    // wake-up go on waiting.
    stopped_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

void LoopbackServer::script(const QByteArray& method, const QByteArray& path,
                            std::vector<ScriptedReply> replies) {
    std::lock_guard lock(mutex_);
    scripts_[{method, path}] = std::deque<ScriptedReply>(replies.begin(), replies.end());
}

void LoopbackServer::setHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

ScriptedReply LoopbackServer::next(const RecordedRequest& request) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        // Copied so that it runs without the lock; a handler may then call script() or requests()
        // without a deadlock.
        handler = handler_;
    }
    if (handler) {
        if (auto reply = handler(request))
            return *reply;
    }
    std::lock_guard lock(mutex_);
    const auto it = scripts_.find({request.method, request.path});
    if (it == scripts_.end() || it->second.empty())
        return ScriptedReply{404, {}, R"({"message":"not scripted"})"};
    // Scripted with 500 and 200, the first request gets 500 and removes it; the second and all
    // later ones get 200, as the last reply stays in the queue.
    ScriptedReply reply = it->second.front();
    if (it->second.size() > 1)
        it->second.pop_front();
    return reply;
}

QUrl LoopbackServer::url(const QString& pathAndQuery) const {
    const QString scheme = transport_ == Transport::https ? QStringLiteral("https") : QStringLiteral("http");
    // The path is filled in last, so an escape in it such as "%20" is not taken for a place marker
    // by a later arg().
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(port_).arg(pathAndQuery),
                QUrl::StrictMode);
}

std::vector<RecordedRequest> LoopbackServer::requests() const {
    // The copy is made under the lock, so a test can walk through it while the server records
    // more.
    std::lock_guard lock(mutex_);
    return requests_;
}

int LoopbackServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(requests_.size());
}

void LoopbackServer::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

QByteArray LoopbackServer::testCaPem() {
    return readAll(tlsFile("ca.pem"));
}

int refusingPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        throw std::runtime_error("refusingPort: no socket");
    // Port 0 lets the system choose a free port, and getsockname() reads back which one. listen()
    // is not called, so connections to it are refused.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("refusingPort: cannot bind");
    }
    const int port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

} // namespace pelvora::test
