#pragma once

#include <QNetworkReply>
#include <QString>
#include <QUrl>

namespace pelvora {

// The kinds of failure before or instead of an HTTP reply, as the API client maps them onto messages.
enum class TransportFailure {
    timedOut,          // no head in time, or no data for the transfer time-out
    socketQuiet,       // the network went away under the request: not reported
    connectionRefused, // nothing listens on the port
    socketOther,       // another socket failure (host not found, closed by the peer, unknown)
    untrustedServer,   // the TLS handshake failed: the server's certificate is not trusted
    other              // TLS, protocol and every other failure
};

TransportFailure classifyNetworkError(QNetworkReply::NetworkError error);

// True when a reply whose head carried `status` (0: no head) failed only in the way its status says: from 400
// on, Qt raises an error for the status itself (407 as a proxy failure, 400 and 418 as protocol errors), and
// such a reply is judged by its status, not by Qt's error. Below 400 every error is a transport failure.
bool isStatusError(QNetworkReply::NetworkError error, int status);

// The message of a transport failure: ApiClient's table, and that of the upload address PUT.
QString apiFailureMessage(TransportFailure failure);
bool isReportedApiFailure(TransportFailure failure);
QString uploadFailureMessage(TransportFailure failure);

// The name of a QNetworkReply error, e.g. "ConnectionRefusedError".
QString networkErrorName(QNetworkReply::NetworkError error);

// A URL fit for a report: no user info, query or fragment.
QString reportableUrl(const QUrl& url);

} // namespace pelvora
