#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QUrl>

namespace pelvora {

// The network's log: one line per HTTP request, never headers, bodies or queries.
Q_DECLARE_LOGGING_CATEGORY(lcNet)

// One request's line: "GET https://host/v1/fund/3 200 41 ms", written at finish() or, at the latest, when
// the value goes away (an exception included). The URL loses its query, user info and fragment; status 0
// means that no response head arrived.
//
//     RequestLogLine line("GET", url);
//     ... send, await the head ...
//     line.setStatus(status);
class RequestLogLine {
public:
    RequestLogLine(QByteArray method, const QUrl& url);
    ~RequestLogLine() { finish(); }
    RequestLogLine(const RequestLogLine&) = delete;
    RequestLogLine& operator=(const RequestLogLine&) = delete;

    void setStatus(int status) { status_ = status; }
    // Writes the line now; later calls do nothing.
    void finish();

private:
    QByteArray method_;
    QUrl url_;
    int status_ = 0;
    QElapsedTimer elapsed_;
    bool written_ = false;
};

} // namespace pelvora
