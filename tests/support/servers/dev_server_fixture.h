#pragma once

#include "api/account/auth_api.h"
#include "api/funds/fund_api.h"
#include "core/base/di_container.h"
#include "core/net/api_exception.h"
#include "model/account/user.h"
#include "model/funds/fund.h"
#include "support/harness/api_client_set.h"
#include "support/harness/run_task.h"
#include "support/servers/dev_server_process.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace pelvora::test {

// What the development server seeds (devserver/README.md).
namespace demo {
inline constexpr qint64 kManagerMobile = 989120000000;  // the demo fund's manager
inline constexpr qint64 kMemberMobile = 989120000001;   // the user of the demo fund's member number 2
inline constexpr qint64 kPasswordMobile = 989120000002; // a recovery e-mail and the password "12345678"
inline const QString kFundName = QStringLiteral("صندوق قرض‌الحسنه خانواده");
inline const QString kFundIdentifier = QStringLiteral("family1402");
inline const QString kSecondFundName = QStringLiteral("صندوق دوستان");
inline const QString kSecondFundIdentifier = QStringLiteral("friends1403");
inline const QString kLargeFundName = QStringLiteral("صندوق بزرگ آزمایشی"); // with "--demo-size large"
inline constexpr char kCode[] = "24680"; // the sign-in code tests start with
} // namespace demo

struct DevServerDevice;

// The development server of an integration test, a child process on a free loopback port:
//
//     DevServerFixture server_;
//     void initTestCase() { QVERIFY2(server_.start(), qPrintable(server_.errorString())); ... }
//     void cleanupTestCase() { QVERIFY(server_.stop().clean()); }
class DevServerFixture {
public:
    // Starts the server with a sign-in code (empty: the server picks one, see code()) and further options
    // such as {"--demo-size", "large"}. False when it does not come up; errorString() says why.
    bool start(const QByteArray& code = demo::kCode, const QStringList& extraArguments = {});
    // Ends the server (SIGTERM) and says how it ended.
    DevServerExit stop() { return process_.stop(); }

    // http://127.0.0.1:<port>
    QUrl origin() const { return QUrl(QString::fromLatin1(process_.origin())); }
    // http://127.0.0.1:<port>/v1
    QUrl apiBase() const { return QUrl(QString::fromLatin1(process_.origin() + "/v1")); }
    // The sign-in code the server accepts.
    QByteArray code() const { return process_.signInCode(); }
    // The server's request log so far ("GET /v1/fund 200" a line), while it runs.
    QString requestLog() { return QString::fromUtf8(process_.requestLog()); }
    QString errorString() const { return error_.isEmpty() ? process_.errorString() : error_; }

    // Starts the server (options as for start()) and signs a device of type D (a DevServerDevice) in as the
    // demo fund's manager, its `fund` the user's fund of that name; null when a step fails (errorString()).
    //   demo_ = server_.startSignedIn<Device>();
    //   QVERIFY2(demo_, qPrintable(server_.errorString()));
    template <class D = DevServerDevice>
    std::unique_ptr<D> startSignedIn(const QString& fundName = demo::kFundName,
                                     const QStringList& extraArguments = {});

private:
    DevServerProcess process_;
    QString error_;
};

// One installation of the client against the development server: its own token store, preferences and cache
// (ApiClientSet), the auth and fund APIs, sign-in by SMS code and the signed-in user's funds. A test's device
// derives from it and adds the APIs it calls.
struct DevServerDevice : ApiClientSet {
    explicit DevServerDevice(const DevServerFixture& server, int timeoutMs = 20000);

    // Signs in with the server's code (registering the number when `asUser` carries a profile, or answering
    // the password step when it carries a password); the user, or nothing when the server refused.
    std::optional<User> signIn(qint64 mobile = demo::kManagerMobile,
                               std::optional<User> asUser = std::nullopt,
                               std::optional<qint64> emailCode = std::nullopt);
    // The signed-in user's fund of that name; null when the user is no member of it.
    std::shared_ptr<MyFund> fundNamed(const QString& name = demo::kFundName);
    // The signed-in user's first fund that `which` accepts; null when none does.
    std::shared_ptr<MyFund> fundWhere(const std::function<bool(const MyFund&)>& which);

    QUrl apiBase;
    QByteArray code;
    std::shared_ptr<AuthApi> auth;
    std::shared_ptr<FundApi> funds;
    std::shared_ptr<MyFund> fund; // the fund DevServerFixture::startSignedIn found
};

// A device of type D (a DevServerDevice) signed in as `mobile`; null when the sign-in failed.
template <class D = DevServerDevice>
std::unique_ptr<D> signedInDevice(const DevServerFixture& server, qint64 mobile = demo::kManagerMobile) {
    auto device = std::make_unique<D>(server);
    if (!device->signIn(mobile))
        return nullptr;
    return device;
}

template <class D>
std::unique_ptr<D> DevServerFixture::startSignedIn(const QString& fundName,
                                                   const QStringList& extraArguments) {
    if (!start(demo::kCode, extraArguments))
        return nullptr;
    std::unique_ptr<D> device = signedInDevice<D>(*this);
    if (!device) {
        error_ = QStringLiteral("the demo manager's sign-in was refused");
        return nullptr;
    }
    device->fund = device->fundNamed(fundName);
    if (!device->fund) {
        error_ = QStringLiteral("no fund named ") + fundName;
        return nullptr;
    }
    return device;
}

// Registers `value` as the service container's singleton for T, as the program's modules register theirs.
template <typename T> void putService(std::shared_ptr<T> value) {
    DiContainer::instance().registerSingleton<T>([value](DiContainer&) { return value; });
}

// The ApiException a task raises; status -1 when it raises none.
template <typename T> ApiException apiFailure(QCoro::Task<T> task) {
    try {
        runTask(std::move(task));
    } catch (const ApiException& e) {
        return e;
    }
    return ApiException(-1, QStringLiteral("no failure"));
}
template <typename T> int failureStatus(QCoro::Task<T> task) {
    return apiFailure(std::move(task)).statusCode;
}

// Every row of a paged list: `fetch(cursor)` returns a page (items, nextCursor) at once; throws when the list
// has not ended after `maxPages`.
template <class Cursor, class Fetch> auto allRows(Fetch fetch, Cursor cursor, int maxPages = 500) {
    decltype(fetch(cursor).items) rows;
    for (int pages = 0; pages < maxPages; ++pages) {
        auto page = fetch(cursor);
        rows.append(page.items);
        if (!page.nextCursor)
            return rows;
        cursor = *page.nextCursor;
    }
    throw std::runtime_error("the list did not end");
}

// The ids of rows, in their order.
template <class Row> QList<qint64> idsOf(const QList<Row>& rows) {
    QList<qint64> ids;
    for (const Row& r : rows)
        ids.append(r.id);
    return ids;
}

// The test functions of a test object that ran, for checks that hold only after a full run (such as the route
// coverage of the server's log): init() calls markCurrent().
class TestFunctionsRun {
public:
    void markCurrent();
    // Whether every private test function of `test` (but _data and the init/cleanup functions) ran.
    bool all(const QObject& test) const;

private:
    QSet<QByteArray> ran_;
};

// The calls of `calls` ("METHOD path", the path a regular expression) that the server's request log never
// answered with a 2xx status.
QStringList callsNotAnswered(const QByteArray& log, const QStringList& calls);

// A small JPEG of one colour, for picture uploads.
QByteArray jpegImage(QColor colour = QColor(20, 120, 200));

} // namespace pelvora::test
