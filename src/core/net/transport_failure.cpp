/*
 * Sorts Qt's network errors into a few kinds of transport failure and gives each kind its message
 * for the user. classifyNetworkError finds the kind in a table; the message and the choice to
 * report then depend on the kind alone. isStatusError separates replies judged by their status
 * from failed transfers, and the last two functions prepare error names and URLs for reports.
 */
#include "core/net/transport_failure.h"

#include "core/net/api_messages.h"

#include <QMetaEnum>

#include <array>
#include <utility>

namespace pelvora {

namespace {
using E = QNetworkReply::NetworkError;

// Qt reports no operating-system error numbers; each error stands for the row of the number it implies.
constexpr std::array<std::pair<E, TransportFailure>, 9> kFailureTable{{
    {E::TimeoutError, TransportFailure::timedOut},
    {E::OperationCanceledError, TransportFailure::timedOut}, // our own abort or the transfer time-out
    {E::TemporaryNetworkFailureError, TransportFailure::socketQuiet}, // 101, 103, 121
    {E::NetworkSessionFailedError, TransportFailure::socketQuiet},    // 101, 103, 121
    {E::ConnectionRefusedError, TransportFailure::connectionRefused}, // 111, 1225
    {E::HostNotFoundError, TransportFailure::socketOther},
    {E::RemoteHostClosedError, TransportFailure::socketOther},
    {E::UnknownNetworkError, TransportFailure::socketOther},
    {E::SslHandshakeFailedError, TransportFailure::untrustedServer},
}};
} // namespace

TransportFailure classifyNetworkError(QNetworkReply::NetworkError error) {
    for (const auto& [e, failure] : kFailureTable)
        if (e == error)
            return failure;
    // Errors without a row end here, and so does NoError: the caller has to rule out success
    // first.
    return TransportFailure::other;
}

bool isStatusError(QNetworkReply::NetworkError error, int status) {
    // An error with status 404 gives true; an error with 200, or with 0 for a missing head, gives
    // false.
    return error == QNetworkReply::NoError || status >= 400;
}

QString apiFailureMessage(TransportFailure failure) {
    switch (failure) {
    case TransportFailure::timedOut:
        return api_messages::timedOut;
    case TransportFailure::socketQuiet:
    case TransportFailure::socketOther:
        return api_messages::checkConnection;
    case TransportFailure::untrustedServer:
        return api_messages::untrustedServer;
    case TransportFailure::connectionRefused:
    case TransportFailure::other:
        return api_messages::connectFailed;
    }
    // The switch has no default, so the compiler can warn about a kind added without a message;
    // this line serves values outside the enum.
    return api_messages::connectFailed;
}

bool isReportedApiFailure(TransportFailure failure) {
    return failure != TransportFailure::timedOut && failure != TransportFailure::socketQuiet;
}

QString uploadFailureMessage(TransportFailure failure) {
    return apiFailureMessage(failure);
}

QString networkErrorName(QNetworkReply::NetworkError error) {
    const auto meta = QMetaEnum::fromType<QNetworkReply::NetworkError>();
    const char* key = meta.valueToKey(error);
    // valueToKey() returns null for a value the enum does not name.
    return key ? QString::fromLatin1(key) : QStringLiteral("NetworkError %1").arg(static_cast<int>(error));
}

QString reportableUrl(const QUrl& url) {
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

} // namespace pelvora
