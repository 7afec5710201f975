/*
 * Connects integration tests to a running development server through the program's own use cases
 * for sign-in and fund lookup. A device copies the server's address and code once, at
 * construction, so the server must be up by then. The other helpers check coverage, of test
 * functions by name and of server calls by log line, and encode a picture in memory.
 */
#include "support/servers/dev_server_fixture.h"

#include "api/account/auth_use_cases.h"
#include "api/funds/fund_use_cases.h"

#include <QBuffer>
#include <QImage>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QTest>

namespace pelvora::test {

// `auth` is built from the member `apiBase`, which must therefore stay declared before it: members
// are initialised in declaration order.
DevServerDevice::DevServerDevice(const DevServerFixture& server, int timeoutMs)
    : ApiClientSet(server.apiBase(), timeoutMs), apiBase(server.apiBase()), code(server.code()),
      auth(std::make_shared<AuthApi>(client, ApiUrls(apiBase))),
      funds(std::make_shared<FundApi>(client, prefs)) {}

std::optional<User> DevServerDevice::signIn(qint64 mobile, std::optional<User> asUser,
                                            std::optional<qint64> emailCode) {
    return runTask(
        LoginUseCase(auth, nullptr)(SmsLoginCode{mobile, code.toLongLong()}, std::move(asUser), emailCode));
}

std::shared_ptr<MyFund> DevServerDevice::fundNamed(const QString& name) {
    return fundWhere([&name](const MyFund& f) { return f.name == name; });
}

std::shared_ptr<MyFund> DevServerDevice::fundWhere(const std::function<bool(const MyFund&)>& which) {
    for (const auto& f : runTask(FetchMyFundsUseCase(funds)()))
        if (which(*f))
            return f;
    return nullptr;
}

void TestFunctionsRun::markCurrent() {
    // A set, so a data-driven function counts once however many rows it runs.
    ran_.insert(QTest::currentTestFunction());
}

bool TestFunctionsRun::all(const QObject& test) const {
    const QMetaObject* meta = test.metaObject();
    // Starting at methodOffset() leaves out the slots inherited from QObject.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        const QByteArray name = method.name();
        // Qt Test runs private slots without parameters as tests, except these reserved names.
        if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Private ||
            method.parameterCount() > 0 || name.endsWith("_data") || name == "initTestCase" ||
            name == "cleanupTestCase" || name == "init" || name == "cleanup")
            continue;
        if (!ran_.contains(name))
            return false;
    }
    return true;
}

QStringList callsNotAnswered(const QByteArray& log, const QStringList& calls) {
    const QString text = QString::fromUtf8(log);
    QStringList missing;
    for (const QString& call : calls) {
        // The call goes in unescaped, so it works as a pattern. The anchors hold per line: "GET
        // /v1/fund" matches "GET /v1/fund 200", but not "GET /v1/fund/3 200" or "GET /v1/fund
        // 404".
        const QRegularExpression line(QStringLiteral("^%1 2\\d\\d$").arg(call),
                                      QRegularExpression::MultilineOption);
        if (!line.match(text).hasMatch())
            missing.append(call);
    }
    return missing;
}

QByteArray jpegImage(QColor colour) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

} // namespace pelvora::test
