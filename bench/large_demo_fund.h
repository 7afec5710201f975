#pragma once

// The development server's large demo fund (100,000 deposits) for the benchmarks that page it: the server
// started with "--demo-size large", its manager signed in, and the deposits read through an API client over
// the program's own response cache (an SQLite file in a temporary folder), as the program reads them.

#include "api/ledger/deposit_api.h"
#include "core/client/api_client.h"
#include "core/storage/app_database.h"
#include "core/storage/db_response_cache.h"
#include "support/harness/run_task.h"
#include "support/servers/dev_server_fixture.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdio>
#include <memory>
#include <optional>

namespace pelvora::bench {

struct LargeDemoFund {
    test::DevServerFixture server;
    std::unique_ptr<test::DevServerDevice> device;
    QTemporaryDir dataDir;
    std::shared_ptr<ApiClient> client;
    std::shared_ptr<DepositApi> deposits;
    std::shared_ptr<MyFund> fund;
    QByteArray bearer; // "Bearer " and the session token, for bare requests

    FundId fundId() const { return FundId(fund->id); }

    // `extraArguments`: more options of the server (a --delay-ms).
    bool start(const QStringList& extraArguments = {}) {
        if (!server.start(test::demo::kCode,
                          QStringList{QStringLiteral("--demo-size"), QStringLiteral("large")} +
                              extraArguments))
            return false;
        device = test::signedInDevice(server);
        fund = device ? device->fundNamed(test::demo::kLargeFundName) : nullptr;
        if (!fund)
            return false;
        const std::optional<QString> jwt = test::runTask(device->session->readJwt());
        if (!jwt)
            return false;
        bearer = "Bearer " + jwt->toUtf8();
        ApiTiming timing;
        timing.headTimeoutMs = timing.transferTimeoutMs = 20000;
        client = std::make_shared<ApiClient>(
            device->logout, device->session,
            std::make_shared<DbResponseCache>(std::make_shared<AppDatabase>(dataDir.path())),
            device->connectivity, device->reporter, QStringLiteral("2.0.0"), timing, nullptr,
            server.apiBase());
        deposits = std::make_shared<DepositApi>(client, device->prefs);
        return true;
    }
};

// Drops Qt's debug, info and warning messages (the client's request log, the offscreen platform's notes),
// so that the figures are all a run prints.
inline void quietQtMessages() {
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
}

// Objects deleted later (every finished network reply) go now, as the program's event loop deletes them;
// processEvents() from main() alone never does, and the posted events would pile up.
inline void deleteLaterNow() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Spins the event loop until the condition holds or 20 s pass; whether it holds.
template <typename F> bool waitFor(F condition) {
    QDeadlineTimer deadline(20000);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        deleteLaterNow();
    }
    return condition();
}

} // namespace pelvora::bench
