#pragma once

#include "api/funds/fund_api.h"
#include "api/funds/fund_use_cases.h"
#include "api/requests/recipient_api.h"
#include "api/requests/request_api.h"
#include "api/requests/request_use_cases.h"
#include "core/base/di_container.h"
#include "core/platform/update_checker.h"
#include "model/funds/fund_preferences.h"
#include "support/harness/api_test_fixture.h"
#include "support/harness/kit_window.h"
#include "support/harness/spin_until.h"

#include <QCoreApplication>
#include <QString>

#include <memory>

namespace pelvora::test {

// The update check as the badge sees it: the version found (also in an earlier run) and the silent check.
class FakeUpdateChecker : public UpdateChecker {
public:
    bool newer = false;
    bool newerAfterCheck = false; // what the check of this run finds
    int checks = 0;
    bool silentChecks = true;

    QCoro::Task<std::optional<QString>> checkForUpdate(bool silent) override {
        ++checks;
        silentChecks = silentChecks && silent;
        return answer(this);
    }
    bool hasNewerVersion() const override { return newer; }
    bool openDownloadAddress(const QString&) override { return false; }

private:
    static QCoro::Task<std::optional<QString>> answer(FakeUpdateChecker* self) {
        if (self->newerAfterCheck) {
            self->newer = true;
            emit self->changed();
            co_return QStringLiteral("web");
        }
        co_return std::nullopt;
    }
};

// A fund of the list reply: `permissions` is the member's permissions object ({"a":true} for full
// management).
inline QByteArray myFundJson(qint64 id, const QString& name, const QByteArray& permissions = "{}",
                             qint64 memberId = 1) {
    return QStringLiteral(R"({"id":%1,"name":"%2","status":"فعال","member":{"id":%3,"fundID":%1,)"
                          R"("membershipNumber":1,"membershipDate":"2024-03-20","permissions":%4}})")
        .arg(id)
        .arg(name)
        .arg(memberId)
        .arg(QString::fromUtf8(permissions))
        .toUtf8();
}

inline QByteArray myFundsReply(const QList<QByteArray>& funds) {
    return R"({"data":{"funds":[)" + funds.join(',') + "]}}";
}

// A join-request row: createdBy 0 is an invitation to the user, the user's own id (5) a request of theirs.
inline QByteArray joinRowJson(qint64 id, qint64 fundId, bool invitation, const QString& fundName = {}) {
    return QStringLiteral(R"({"id":%1,"fundID":%2,"type":"پیوستن","status":"در انتظار پاسخ","createdBy":%3,)"
                          R"("createdFor":5,"fund":{"id":%2,"name":"%4","status":"فعال"}})")
        .arg(id)
        .arg(fundId)
        .arg(invitation ? 0 : 5)
        .arg(fundName.isEmpty() ? QStringLiteral("صندوق %1").arg(fundId) : fundName)
        .toUtf8();
}

inline QByteArray joinPageReply(const QList<QByteArray>& rows, const QByteArray& next = "null") {
    return R"({"data":{"items":[)" + rows.join(',') + R"(],"nextCursor":)" + next + "}}";
}

// Registers in the container the use cases of the user home over the repositories, and the badges' services.
inline void registerHomeUseCases(std::shared_ptr<FundRepository> funds,
                                 std::shared_ptr<RequestRepository> requests,
                                 std::shared_ptr<RecipientRepository> recipients,
                                 std::shared_ptr<UpdateChecker> updates) {
    DiContainer& c = DiContainer::instance();
    auto fundCase = [&]<typename T>(T*) {
        c.registerSingleton<T>([funds](DiContainer&) { return std::make_shared<T>(funds); });
    };
    auto requestCase = [&]<typename T>(T*) {
        c.registerSingleton<T>([requests](DiContainer&) { return std::make_shared<T>(requests); });
    };
    fundCase(static_cast<GetDefaultFundUseCase*>(nullptr));
    fundCase(static_cast<SetDefaultFundUseCase*>(nullptr));
    fundCase(static_cast<FetchMyFundsUseCase*>(nullptr));
    fundCase(static_cast<FindFundByIdentifierUseCase*>(nullptr));
    requestCase(static_cast<FetchMyJoinRequestsUseCase*>(nullptr));
    requestCase(static_cast<AcceptInvitationUseCase*>(nullptr));
    requestCase(static_cast<DeclineInvitationUseCase*>(nullptr));
    requestCase(static_cast<DeleteRequestUseCase*>(nullptr));
    requestCase(static_cast<RequestToJoinFundUseCase*>(nullptr));
    c.registerSingleton<RecipientRepository>([recipients](DiContainer&) { return recipients; });
    c.registerSingleton<UpdateChecker>([updates](DiContainer&) { return updates; });
}

// The real fund, request and inbox APIs over the scripted loopback server, their use cases registered in the
// container, and a window with a navigator. By default the user has no funds, no requests and no unread
// notification.
struct HomeFixture : ApiFixture {
    HomeFixture() : ApiFixture(3000) {
        funds = std::make_shared<FundApi>(client, prefs);
        requests = std::make_shared<RequestApi>(client, prefs);
        recipients = std::make_shared<RecipientApi>(client, prefs);
        registerHomeUseCases(funds, requests, recipients, updates);
        setFunds({});
        setJoinPage(joinPageReply({}));
        setUnread(0);
    }
    // Calls still on their way end, with the client's "closed" failure, while the APIs they run in are alive.
    ~HomeFixture() {
        client->closeApiClient();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }

    void setFunds(const QList<QByteArray>& list) {
        server.reply("GET", "/v1/fund", ScriptedReply::json(200, myFundsReply(list)));
    }
    void setJoinPage(const QByteArray& body, int status = 200) {
        server.reply("GET", "/v1/fund/request/join", ScriptedReply::json(status, body));
    }
    void setUnread(qint64 count) {
        server.reply(
            "GET", "/v1/recipient/notification/unread",
            ScriptedReply::json(200, QStringLiteral(R"({"data":{"count":%1}})").arg(count).toUtf8()));
    }
    void storeDefaultFund(qint64 id, const QString& name) {
        runTask(fundprefs::saveDefaultFund(*prefs, DefaultFund{id, name}));
    }

    std::shared_ptr<FundApi> funds;
    std::shared_ptr<RequestApi> requests;
    std::shared_ptr<RecipientApi> recipients;
    std::shared_ptr<FakeUpdateChecker> updates = std::make_shared<FakeUpdateChecker>();
    // Last: destroyed first, so that the screens go before the APIs they call.
    KitWindow kit;
};

} // namespace pelvora::test
