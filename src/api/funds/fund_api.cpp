/*
 * Carries out the fund operations over REST and keeps the stored default fund, an id with a name,
 * in agreement with what the server reports. Reading the fund list, reading or updating one fund
 * and deleting one each compare their outcome with that preference and rewrite or clear it if
 * needed. This happens after the server call has succeeded, so a failed call leaves the preference
 * untouched. Lookup by identifier, variables and logos do not involve it.
 */
#include "api/funds/fund_api.h"

#include "api/rest/api_reply.h"
#include "api/rest/fallback_patterns.h"
#include "core/client/api_client.h"
#include "core/net/api_exception.h"
#include "model/common/record_json.h"
#include "model/funds/fund_preferences.h"

#include <algorithm>

namespace pelvora {

namespace {

const ApiPath fundPath("fund");

QList<std::shared_ptr<MyFund>> readMyFunds(const Json& body) {
    QList<std::shared_ptr<MyFund>> funds =
        recordList(requiredArray(replyData(body), "funds"), "funds", parseMyFund);
    // Ascending by id; funds with equal ids keep the order of the reply.
    std::stable_sort(funds.begin(), funds.end(), [](const auto& a, const auto& b) { return a->id < b->id; });
    return funds;
}

std::shared_ptr<Fund> readFund(const Json& body) {
    return parseFund(requiredObject(replyData(body), "fund"));
}

} // namespace

// Shared with ForgetCachedFundListUseCase, which derives its cache key from this URL. Building the
// address separately in either place could make the deletion miss the entry.
QUrl myFundsUrl(const ApiUrls& urls) {
    return urls.url(fundPath);
}

FundApi::FundApi(std::shared_ptr<ApiClient> client, std::shared_ptr<Preferences> prefs)
    : client_(std::move(client)), urls_(client_->apiBase()), prefs_(std::move(prefs)) {}

QCoro::Task<QList<std::shared_ptr<MyFund>>> FundApi::fetchMyFunds() {
    auto request = client_->get(myFundsUrl(urls_));
    auto read = staleFallback<QList<std::shared_ptr<MyFund>>>(std::move(request), readMyFunds);
    QList<std::shared_ptr<MyFund>> funds = co_await std::move(read);

    // Brings the stored default in line with the list. If fund 7 is stored as "Home" and the list
    // calls it "House", the new name is saved; if the list has no fund 7, the default is cleared.
    // An empty list therefore clears it too.
    if (const std::optional<DefaultFund> stored = fundprefs::readDefaultFund(*prefs_)) {
        const auto it =
            std::find_if(funds.cbegin(), funds.cend(), [&](const auto& f) { return f->id == stored->id; });
        if (it == funds.cend()) {
            auto clearing = fundprefs::saveDefaultFund(*prefs_, std::nullopt);
            co_await std::move(clearing);
        } else if ((*it)->name != stored->name) {
            auto renaming = fundprefs::saveDefaultFund(*prefs_, DefaultFund{stored->id, (*it)->name});
            co_await std::move(renaming);
        }
    }
    co_return funds;
}

QCoro::Task<std::shared_ptr<Fund>> FundApi::fetchFund(qint64 id) {
    auto request = client_->get(urls_.url(fundPath / id));
    auto read = staleFallback<std::shared_ptr<Fund>>(std::move(request), readFund);
    std::shared_ptr<Fund> fund = co_await std::move(read);
    auto renaming = renameDefaultFund(id, fund->name);
    co_await std::move(renaming);
    co_return fund;
}

// Does nothing unless this fund is the default and its name differs, which spares a write on each
// ordinary read. The name is taken by value so that the coroutine owns it while it waits.
QCoro::Task<void> FundApi::renameDefaultFund(qint64 id, QString name) {
    const std::optional<DefaultFund> stored = fundprefs::readDefaultFund(*prefs_);
    if (stored && stored->id == id && stored->name != name) {
        auto saving = fundprefs::saveDefaultFund(*prefs_, DefaultFund{id, name});
        co_await std::move(saving);
    }
}

QCoro::Task<void> FundApi::createFund(std::shared_ptr<Fund> fund) {
    auto creating = client_->post(urls_.url(fundPath), requestBody("fund", toJson(*fund)));
    const ApiResponse response = co_await std::move(creating);
    const Json body = parseReplyBody(response.body);
    // The id is written into the shared object, so the caller sees it through its own pointer. If
    // the request or the parsing throws, the object keeps its former id.
    fund->id = required<qint64>(requiredObject(replyData(body), "fund"), "id");
}

QCoro::Task<void> FundApi::updateFund(std::shared_ptr<Fund> fund) {
    auto updating = client_->put(urls_.url(fundPath / fund->id), requestBody("fund", toJson(*fund)));
    co_await std::move(updating);
    // Only after the server took the new name may the stored default follow it.
    auto renaming = renameDefaultFund(fund->id, fund->name);
    co_await std::move(renaming);
}

QCoro::Task<void> FundApi::deleteFund(qint64 id, QString name) {
    // The request names the fund twice: by id in the path and by name in the body.
    Json confirmation = Json::object();
    confirmation["name"] = name;
    auto deleting =
        client_->deleteResource(urls_.url(fundPath / id), requestBody("fund", std::move(confirmation)));
    co_await std::move(deleting);
    // Read after the deletion, so the check uses the default as it stands then and not as it was
    // before the wait.
    const std::optional<DefaultFund> stored = fundprefs::readDefaultFund(*prefs_);
    if (stored && stored->id == id) {
        auto clearing = fundprefs::saveDefaultFund(*prefs_, std::nullopt);
        co_await std::move(clearing);
    }
}

QCoro::Task<std::shared_ptr<Fund>> FundApi::findFundByIdentifier(QString identifier) {
    auto reply = client_->get(urls_.url((fundPath / "identifier").text(identifier)));
    ApiResponse response = co_await std::move(reply);
    // Unlike fetchFund, this lookup does not go through staleFallback and leaves the default
    // fund's name alone.
    auto fresh = readFreshReply<std::shared_ptr<Fund>>(std::move(response), readFund);
    co_return co_await std::move(fresh);
}

QCoro::Task<void> FundApi::setFundVariables(FundId fundId, bool memberProfileAccess) {
    Json variables = Json::object();
    variables["memberProfileAccess"] = memberProfileAccess;
    auto saving = client_->put(urls_.url(fundPath / fundId / "variables"),
                               requestBody("fundVariables", std::move(variables)));
    co_await std::move(saving);
}

QCoro::Task<void> FundApi::deleteFundLogo(FundId fundId) {
    auto deleting = client_->deleteResource(urls_.url(fundPath / fundId / "logo"));
    co_await std::move(deleting);
}

QCoro::Task<void> FundApi::uploadFundLogo(QByteArray jpegBytes, std::optional<qint64> fundId) {
    // With fund 12 the path is fund/12/logo; without an id it is fund/logo.
    const QUrl url = urls_.url(fundId ? fundPath / *fundId / "logo" : fundPath / "logo");
    auto reply = client_->postBytes(url, jpegBytes, QByteArrayLiteral("image/jpeg"));
    const ApiResponse response = co_await std::move(reply);
    const Json body = parseReplyBody(response.body);
    // The upload takes two steps: the API receives the image and answers with an address, then the
    // same bytes are put to that address.
    const QString uploadAddress = required<QString>(requiredObject(replyData(body), "fund"), "logoURL");
    try {
        // Strict mode makes a malformed address an invalid QUrl, where Qt's default tolerant mode
        // would try to correct it.
        auto upload = putJpegToUploadUrl(QUrl(uploadAddress, QUrl::StrictMode), jpegBytes);
        co_await std::move(upload);
    } catch (const ApiException& e) {
        // The caught exception is const, so the text is filled in on a copy and thrown with a new
        // exception made from the old one. Only failures of the second step pass here; those of
        // the first reach the caller unchanged.
        QString message = e.message;
        message.replace(QLatin1String("{object}"), fundLogoObjectName);
        throw copyApiException(e, message);
    }
}

std::optional<DefaultFund> FundApi::getDefaultFund() const {
    return fundprefs::readDefaultFund(*prefs_);
}

// An absent fund clears the stored default, as the calls above do.
QCoro::Task<void> FundApi::setDefaultFund(std::optional<DefaultFund> fund) {
    return fundprefs::saveDefaultFund(*prefs_, std::move(fund));
}

DeferredDepositPreference FundApi::getDeferredDepositPreference(FundId fundId) const {
    return fundprefs::readDeferredDepositPreference(*prefs_, fundId.value());
}

QCoro::Task<void> FundApi::setDeferredDepositPreference(FundId fundId, DeferredDepositPreference value) {
    return fundprefs::setDeferredDepositPreference(*prefs_, fundId.value(), value);
}

std::optional<int> FundApi::deferredDepositCount(const MemberListItem& row,
                                                 std::optional<JalaliDate> month) const {
    // The namespace is required: inside the class the plain name finds this member first and hides
    // the free function. The preference is that of the row's own fund, so rows of different funds
    // can be counted differently.
    return pelvora::deferredDepositCount(row, getDeferredDepositPreference(FundId(row.fundID)), month);
}

} // namespace pelvora
