/*
 * Gathers the bytes of each connection until the blank line that ends the request head, records
 * the request, then answers by path alone. Recording comes before the lookup, so held and
 * unscripted paths appear in seen() too. A reply closes its connection, so one connection carries
 * one exchange. The event loop must run for anything to be answered, and a path has to be scripted
 * before its request arrives.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <map>
#include <string>
#include <vector>

namespace pelvora::test {

// A plain-HTTP loopback server on the test's own event loop, answering scripted replies by path and
// recording the requests it saw. A reply marked `hold` is never answered (for time-out tests).
class ScriptedHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "application/octet-stream";
        bool hold = false;
    };
    struct Seen {
        std::string path;
        std::string query;
        QHash<QByteArray, QByteArray> headers; // names in lower case
    };

    ScriptedHttpServer() {
        // Port 0 lets the system pick a free port, which url() then reads back.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            // One signal can stand for several waiting connections, so they are taken until none
            // is left.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                socket->setParent(&server_);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { onData(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    // Scripting a path again replaces its earlier reply.
    void script(const std::string& path, Reply reply) { replies_[path] = std::move(reply); }
    const std::vector<Seen>& seen() const { return seen_; }
    QString url(const QString& pathAndQuery) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(pathAndQuery);
    }

private:
    void onData(QTcpSocket* socket) {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        // buffer refers to the entry removed here and must not be used afterwards; the lines were
        // copied out before.
        buffers_.remove(socket);
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        const QByteArray target = requestLine.value(1);
        // A target of /a?b=1 gives the path /a and the query b=1; without a question mark the
        // query is empty.
        const qsizetype mark = target.indexOf('?');
        Seen seen{(mark < 0 ? target : target.left(mark)).toStdString(),
                  mark < 0 ? std::string() : target.mid(mark + 1).toStdString(),
                  {}};
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            // Splits at the first colon only, so a value such as host:80 stays whole. Lines
            // without a name are skipped.
            if (colon > 0)
                seen.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                    lines[i].mid(colon + 1).trimmed());
        }
        seen_.push_back(seen);

        const auto it = replies_.find(seen.path);
        const Reply reply = it == replies_.end() ? Reply{404, "not found", "text/plain", false} : it->second;
        // The socket stays open and silent until the client gives up.
        if (reply.hold)
            return;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
        out += "Content-Type: " + QByteArray::fromStdString(reply.contentType) + "\r\n";
        out += "Content-Length: " + QByteArray::number(qsizetype(reply.body.size())) + "\r\n";
        out += "Connection: close\r\n\r\n";
        out += QByteArray::fromStdString(reply.body);
        socket->write(out);
        // Qt sends the bytes still waiting to be written before it closes the connection.
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    std::map<std::string, Reply> replies_;
    std::vector<Seen> seen_;
    QHash<QTcpSocket*, QByteArray> buffers_;
};

} // namespace pelvora::test
