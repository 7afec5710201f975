/*
 * Runs a program that finds only the given certificates in /etc/ssl/certs. The certificates are
 * written to a temporary folder and linked by subject hash, then unshare starts a shell that
 * mounts the folder and replaces itself with the program. A mark echoed between mount and program
 * tells a failed setup from a program that ran and failed.
 */
#include "support/harness/own_system_store.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <unistd.h>

namespace pelvora::test {

namespace {

// OpenSSL's subject hash of the certificate in `path` (the name its directory lookup opens), or empty.
QString subjectHash(const QString& path) {
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("x509"), QStringLiteral("-subject_hash"),
                                              QStringLiteral("-noout"), QStringLiteral("-in"), path});
    if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0)
        return {};
    // Trimmed because the hash becomes a file name, and openssl ends it with a newline.
    return QString::fromLatin1(openssl.readAllStandardOutput()).trimmed();
}

} // namespace

OwnSystemStoreRun runWithOwnSystemStore(const QList<QByteArray>& certificates, const QString& program,
                                        const QStringList& arguments, const QByteArray& childFlag,
                                        int timeoutMs) {
    OwnSystemStoreRun run;
    // Removed when the function returns, so it must outlive the child that has it mounted.
    QTemporaryDir store;
    if (!store.isValid()) {
        run.output = QStringLiteral("no temporary folder");
        return run;
    }
    for (qsizetype i = 0; i < certificates.size(); ++i) {
        const QString name = QStringLiteral("own-root-%1.pem").arg(i);
        QFile file(store.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(certificates[i]) != certificates[i].size()) {
            run.output = QStringLiteral("cannot write ") + name;
            return run;
        }
        // Closing flushes the buffered bytes before openssl reads the file.
        file.close();
        const QString hash = subjectHash(file.fileName());
        if (hash.isEmpty()) {
            run.output = QStringLiteral("no openssl to hash the certificate");
            return run;
        }
        // The target is a bare name, so the link resolves inside the folder wherever it is
        // mounted. Two certificates with one subject hash would both need the suffix .0: the
        // second link fails and ends the run.
        if (!QFile::link(name, store.filePath(hash + QStringLiteral(".0")))) {
            run.output = QStringLiteral("cannot link ") + hash;
            return run;
        }
    }
    // As root (CI) a mount namespace alone; otherwise a user namespace maps root, which may mount in it.
    QStringList unshare;
    if (geteuid() != 0)
        unshare << QStringLiteral("--map-root-user");
    // After the script, sh becomes $0 and the folder $1; shift drops the folder, leaving the
    // program and its arguments for exec.
    unshare << QStringLiteral("--mount") << QStringLiteral("--propagation") << QStringLiteral("private")
            << QStringLiteral("sh") << QStringLiteral("-c")
            << QStringLiteral("mount --bind \"$1\" /etc/ssl/certs || exit 125; echo '%1'; shift; exec \"$@\"")
                   .arg(QLatin1String(kOwnSystemStoreMark))
            << QStringLiteral("sh") << store.path() << program;
    unshare << arguments;

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childFlag), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("unshare"), unshare);
    if (!child.waitForStarted(10000)) {
        run.output = QStringLiteral("no unshare: ") + child.errorString();
        return run;
    }
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished(5000);
        run.ran = true;
        run.output = QString::fromLocal8Bit(child.readAll()) + QStringLiteral("\n(timed out)");
        return run;
    }
    run.output = QString::fromLocal8Bit(child.readAll());
    // A failed mount exits with 125 before the echo, so the mark is missing and the merged output
    // holds mount's error.
    run.ran = run.output.contains(QLatin1String(kOwnSystemStoreMark));
    // A crash gives -1.
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    return run;
}

} // namespace pelvora::test
