#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace pelvora::test {

// How the development server ended: whether it stopped in time, its exit, and its request log (stderr).
struct DevServerExit {
    bool finished = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QByteArray log;

    // Stopped in time with exit code 0.
    bool clean() const { return finished && status == QProcess::NormalExit && exitCode == 0; }
};

// The development server as a child process on a free loopback port.
class DevServerProcess {
public:
    // Starts `program` with the given sign-in code (none: the server picks one) and further options, such as
    // "--demo-size large", and waits for its "listening on port" and "sign-in code" lines. False when it does
    // not come up; errorString() says why.
    bool start(const QString& program, const QByteArray& code, const QStringList& extraArguments = {});
    // Sends SIGTERM and waits for the server to end. Its log is the whole log, also what requestLog() read.
    DevServerExit stop();
    // The request lines the server has logged so far (standard error), while it runs.
    QByteArray requestLog();

    int port() const { return port_; }
    // The sign-in code the server printed.
    QByteArray signInCode() const { return code_; }
    // http://127.0.0.1:<port>
    QByteArray origin() const { return "http://127.0.0.1:" + QByteArray::number(port_); }
    QString errorString() const { return error_; }

private:
    QProcess process_;
    int port_ = 0;
    QByteArray code_;
    QByteArray log_; // what requestLog() has read
    QString error_;
};

} // namespace pelvora::test
