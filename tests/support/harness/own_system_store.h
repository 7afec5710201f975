#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace pelvora::test {

// A child process that sees a system certificate store of its own: `certificates` (PEM, each with the hashed
// name OpenSSL looks it up by) in a folder mounted over /etc/ssl/certs inside a mount namespace of its own
// (`unshare -m`, with a user namespace mapping root when not run as root; the mount never leaves the child).
struct OwnSystemStoreRun {
    bool ran = false;  // false: no namespace or mount on this machine (the reason in `output`)
    int exitCode = -1; // the child's, when it ran
    QString output;    // its standard output and error
};
inline constexpr char kOwnSystemStoreMark[] = "own system store: mounted";

// Runs `program` with `arguments` there and waits for it (at most `timeoutMs`). The child's environment is
// this process's with `childFlag` set to 1.
OwnSystemStoreRun runWithOwnSystemStore(const QList<QByteArray>& certificates, const QString& program,
                                        const QStringList& arguments, const QByteArray& childFlag,
                                        int timeoutMs = 60000);

} // namespace pelvora::test
