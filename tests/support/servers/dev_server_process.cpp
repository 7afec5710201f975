/*
 * Runs a server program as a child process for tests. start() launches it and reads its standard
 * output until the port and the code are known, requestLog() gathers standard error piece by
 * piece, and stop() ends the process and returns its exit with the log. start() has to succeed
 * before the port and code mean anything.
 */
#include "support/servers/dev_server_process.h"

#include <cstring>

namespace pelvora::test {

namespace {
const char kListening[] = "listening on port ";
const char kCodeLine[] = "sign-in code: ";
} // namespace

bool DevServerProcess::start(const QString& program, const QByteArray& code,
                             const QStringList& extraArguments) {
    process_.setProgram(program);
    QStringList arguments{QStringLiteral("--port"), QStringLiteral("0")};
    if (!code.isEmpty())
        arguments << QStringLiteral("--code") << QString::fromLatin1(code);
    process_.setArguments(arguments + extraArguments);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start();
    if (!process_.waitForStarted(10000)) {
        error_ = QStringLiteral("server did not start: ") + process_.errorString();
        return false;
    }
    QByteArray line;
    // Other lines before the port line are skipped. The 20 seconds bound each wait for output, not
    // the whole loop.
    while (!line.startsWith(kListening)) {
        if (!process_.canReadLine() && !process_.waitForReadyRead(20000)) {
            error_ = QStringLiteral("no listening line");
            return false;
        }
        if (process_.canReadLine())
            line = process_.readLine().trimmed();
    }
    port_ = line.mid(int(std::strlen(kListening))).toInt();
    if (port_ <= 0) {
        error_ = QStringLiteral("bad listening line: ") + QString::fromLatin1(line);
        return false;
    }
    // `line` still holds the port line here, so at least one more line is read, and the code has
    // to be printed after the port.
    while (!line.startsWith(kCodeLine)) {
        if (!process_.canReadLine() && !process_.waitForReadyRead(20000)) {
            error_ = QStringLiteral("no sign-in code line");
            return false;
        }
        if (process_.canReadLine())
            line = process_.readLine().trimmed();
    }
    code_ = line.mid(int(std::strlen(kCodeLine)));
    return true;
}

DevServerExit DevServerProcess::stop() {
    DevServerExit exit;
    process_.terminate(); // SIGTERM: the server stops cleanly
    exit.finished = process_.waitForFinished(10000);
    exit.status = process_.exitStatus();
    exit.exitCode = process_.exitCode();
    exit.log = requestLog();
    return exit;
}

QByteArray DevServerProcess::requestLog() {
    process_.waitForReadyRead(0);
    // Reading empties the process's buffer, so the pieces are joined in log_ to keep the earlier
    // ones.
    log_ += process_.readAllStandardError();
    return log_;
}

} // namespace pelvora::test
