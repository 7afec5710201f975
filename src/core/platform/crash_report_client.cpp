/*
 * Writes each error as a JSON event to a log file and, where an endpoint is set, posts the same
 * bytes there. reportError appends the event before it starts the upload, so the log entry does
 * not depend on the network. The handlers set by installGlobalHooks write to the log alone and
 * then pass on to the handlers that were there before them. The texts of an event go through scrub
 * in eventOf.
 */
#include "core/platform/crash_report_client.h"

#include "core/base/app_config.h"
#include "core/base/clock.h"
#include "core/base/private_files.h"
#include "core/net/network_access.h"
#include "core/net/remote_url_policy.h"
#include "core/net/request_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

#include <cstdio>
#include <exception>
#include <mutex>

namespace pelvora {

namespace {

constexpr qint64 kMaxLogBytes = qint64{1024} * 1024;

std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}

// Read by the global hooks; set once by installGlobalHooks.
QString& hookLogPath() {
    static QString path;
    return path;
}

void appendLine(const QString& path, const QByteArray& line) {
    // The hooks can run on any thread, so the size check, the rotation and the write have to be
    // one step.
    std::lock_guard lock(logMutex());
    QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    // The size is checked before the write, so a log can pass 1048576 bytes by its last line and
    // is moved aside at the next one. The former .1 is removed first because QFile::rename() does
    // not replace an existing file.
    if (info.exists() && info.size() > kMaxLogBytes) {
        QFile::remove(path + QStringLiteral(".1"));
        QFile::rename(path, path + QStringLiteral(".1"));
    }
    QFile file(path);
    // The permissions given to open() take effect only when it creates the file.
    if (!file.open(QIODevice::Append | QIODevice::WriteOnly, ownerOnlyFile))
        return;
    file.setPermissions(ownerOnlyFile); // a looser log from before
    file.write(line);
    file.write("\n");
}

QtMessageHandler previousHandler = nullptr;
std::terminate_handler previousTerminate = nullptr;

void fatalMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Qt ends the process after a fatal message has been handled, so the event is written before
    // the message is passed on.
    if (type == QtFatalMsg && !hookLogPath().isEmpty()) {
        const Json event =
            CrashReportClient::eventOf({QStringLiteral("QtFatalMsg"), message}, std::nullopt, std::nullopt);
        appendLine(hookLogPath(), toJsonBytes(event));
    }
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

void terminateHandler() {
    if (!hookLogPath().isEmpty()) {
        // std::terminate can also run without an exception, as when a joinable std::thread is
        // destroyed; a plain label is logged then.
        const ReportedError error = std::current_exception()
                                        ? ReportedError::fromCurrentException()
                                        : ReportedError::label(QStringLiteral("std::terminate"));
        appendLine(hookLogPath(), toJsonBytes(CrashReportClient::eventOf(error, std::nullopt, std::nullopt)));
    }
    if (previousTerminate)
        previousTerminate();
    // A terminate handler must not return, so the process is ended here if the previous handler
    // comes back.
    std::abort();
}

} // namespace

CrashReportClient::CrashReportClient(QString logFilePath, QUrl endpoint)
    : logFilePath_(std::move(logFilePath)), endpoint_(std::move(endpoint)) {
    if (!endpoint_.isEmpty() && !isAllowedRemoteUrl(endpoint_))
        endpoint_ = QUrl(); // never report over plain http to another host
}

QString CrashReportClient::scrub(QString text) {
    static const QRegularExpression bearer(QStringLiteral("Bearer\\s+\\S+"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression jwt(
        QStringLiteral("eyJ[A-Za-z0-9_-]*\\.[A-Za-z0-9_-]+\\.[A-Za-z0-9_-]*"));
    // Stops at white space, quotes, angle brackets and "#": "GET /a?b=1 failed" becomes "GET /a
    // failed".
    static const QRegularExpression query(QStringLiteral("\\?[^\\s\"'<>#]*"));
    // Has to run before the token rule. "Bearer eyJa.b.c" becomes "[credential removed]"; in the
    // other order the inserted "[token removed]" would be cut at its space and leave "removed]"
    // behind.
    text.replace(bearer, QStringLiteral("[credential removed]"));
    text.replace(jwt, QStringLiteral("[token removed]"));
    // Any "?" followed by text may start a query; what follows it goes.
    text.replace(query, QString());
    return text;
}

Json CrashReportClient::eventOf(const ReportedError& error, const std::optional<QString>& stackTrace,
                                const std::optional<QString>& hint) {
    Json event = Json::object();
    event["level"] = "error";
    event["timestamp"] = Clock::instance().now().toString(Qt::ISODate);
    event["exception"] = Json{{"type", scrub(error.type)}, {"value", scrub(error.description)}};
    if (stackTrace)
        event["stacktrace"] = scrub(*stackTrace);
    if (hint)
        event["hint"] = Json{{"hint", scrub(*hint)}};
    return event;
}

QCoro::Task<void> CrashReportClient::reportError(ReportedError error, std::optional<QString> stackTrace,
                                                 std::optional<QString> hint) {
    // Built before any wait, so the timestamp is that of the report and not of the upload.
    const QByteArray body = toJsonBytes(eventOf(error, stackTrace, hint));
    append(body);
    if (!endpoint_.isEmpty()) {
        // Copied into the coroutine, as the client may be gone when the trust is released; no
        // member is used after the wait.
        const QUrl endpoint = endpoint_;
        UntilTlsTrust trust;
        co_await trust;
        QNetworkRequest request(endpoint);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        // Redirects are not followed, so the report goes to no address but the checked endpoint.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // An upload without progress for 40 seconds is aborted, which also emits finished and so
        // frees the reply.
        request.setTransferTimeout(40000);
        auto logLine = std::make_shared<RequestLogLine>("POST", endpoint);
        auto* reply = networkAccessManager().post(request, body);
        // The task does not wait for the answer; the handler shares the log line and so keeps it
        // alive until the reply has finished.
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, logLine] {
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            logLine->setStatus(status.isValid() ? status.toInt() : 0);
            logLine->finish();
            reply->deleteLater();
        });
    }
    co_return;
}

void CrashReportClient::append(const QByteArray& line) const {
    appendLine(logFilePath_, line);
}

void CrashReportClient::installGlobalHooks() {
    // Set at every call, so the latest client to call this decides where the hooks write.
    hookLogPath() = logFilePath_;
    static bool installed = false;
    // A second installation would store these handlers as the previous ones, and each would then
    // call itself without end.
    if (installed)
        return;
    installed = true;
    previousTerminate = std::set_terminate(terminateHandler);
    previousHandler = qInstallMessageHandler(fatalMessageHandler);
}

} // namespace pelvora
