// Stores a session token where the program reads it (the credential store, else the data folder's file):
//   startup_store_token DATA_DIR TOKEN
#include "core/session/secure_session_store.h"
#include "core/session/token_backend.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

// The strings are taken by value so that the coroutine's frame owns them across suspensions;
// status is only pointed to and must outlive the task. The result is 0 only if nothing throws and
// hasStoredJwt then finds a token. Success and failure both reach exit, which ends main's event
// loop.
QCoro::Task<void> store(QString dataDir, QString token, int* status) {
    try {
        pelvora::SecureSessionStore sessions(pelvora::makeDefaultTokenBackend(dataDir), nullptr);
        auto saving = sessions.saveJwt(token);
        co_await std::move(saving);
        auto checking = sessions.hasStoredJwt();
        *status = co_await std::move(checking) ? 0 : 1;
    } catch (...) {
        *status = 1;
    }
    QCoreApplication::exit(*status);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: startup_store_token DATA_DIR TOKEN\n");
        return 2;
    }
    int status = 1;
    // Deferred until exec runs, since an exit before the event loop starts has no effect.
    QTimer::singleShot(0, &app, [&] {
        auto storing = store(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), &status);
        QCoro::connect(std::move(storing), &app, [] {});
    });
    app.exec();
    return status;
}
