/*
 * Reads and writes a fund's accounts over REST and keeps an in-memory list of references per fund
 * in step with the results. Reference reads go through that memory, a statistics read replaces the
 * fund's whole entry, and single reads and writes patch it in place. An entry that cannot be
 * patched exactly is dropped. Memory changes only after the server has answered, and a 404 also
 * removes the reference before the error goes on to the caller. The checked and last chosen
 * accounts live in the preferences instead.
 */
#include "api/funds/fund_account_api.h"

#include "api/rest/api_reply.h"
#include "core/client/api_client.h"
#include "core/net/api_exception.h"
#include "model/common/record_json.h"
#include "model/funds/fund_preferences.h"

namespace pelvora {

namespace {

constexpr int notFound = 404;

ApiPath accountsPath(FundId fundId) {
    return ApiPath("fund") / fundId / "account";
}

QList<FundAccountRef> readRefs(const Json& body) {
    return parseFundAccountRefs(requiredArray(replyData(body), "fundAccounts"));
}

// Every reference with the id leaves the fund's entry.
void removeRef(FundAccountApi::Lists& lists, FundId fundId, qint64 id) {
    // A fund without an entry needs no correction.
    if (QList<FundAccountRef>* refs = lists.find(fundId.value()))
        refs->removeIf([id](const FundAccountRef& r) { return r.id == id; });
}

// The reference of the account is replaced; an entry that lacks it can no longer be kept exact.
void replaceRef(FundAccountApi::Lists& lists, FundId fundId, const FundAccount& account) {
    QList<FundAccountRef>* refs = lists.find(fundId.value());
    if (!refs)
        return;
    const auto it =
        std::find_if(refs->begin(), refs->end(), [&](const FundAccountRef& r) { return r.id == account.id; });
    // With references 3 and 5 in the entry, account 5 is overwritten in place, while account 7
    // drops the entry instead of being added to it.
    if (it == refs->end())
        lists.drop(fundId.value());
    else
        *it = FundAccountRef(account);
}

} // namespace

FundAccountApi::FundAccountApi(std::shared_ptr<ApiClient> client, std::shared_ptr<ResponseCache> cache,
                               std::shared_ptr<Preferences> prefs)
    : client_(std::move(client)), urls_(client_->apiBase()), cache_(std::move(cache)),
      prefs_(std::move(prefs)), lists_(std::make_shared<Lists>()) {}

QCoro::Task<QList<FundAccountRef>> FundAccountApi::fetchFundAccountRefs(FundId fundId) {
    auto read = memoryFirstRead<qint64, FundAccountRef>(lists_, fundId.value(), client_, cache_,
                                                        urls_.url(accountsPath(fundId)), readRefs);
    co_return co_await std::move(read);
}

QCoro::Task<QList<FundAccount>> FundAccountApi::fetchFundAccountStatistics(FundId fundId) {
    // The coroutine's own reference keeps the lists alive while it waits, even if this object is
    // destroyed; after the await, the lists are reached through it and not through the member.
    const auto lists = lists_;
    // Read before the request goes out, so a choice saved while the reply is pending does not show
    // in this result. An absent choice is passed on as absent, which lets the parser tell it from
    // an empty one.
    const std::optional<QStringList> checked = fundprefs::readCheckedFundAccounts(*prefs_, fundId.value());
    const BodyReader<QList<FundAccount>> reader = [checked](const Json& body) {
        return parseFundAccounts(requiredArray(replyData(body), "fundAccounts"), checked);
    };
    auto request = client_->get(urls_.url(accountsPath(fundId) / "statistics"));
    auto read = staleFallback<QList<FundAccount>>(std::move(request), reader);
    QList<FundAccount> accounts = co_await std::move(read);
    // The statistics reply covers the whole fund, so its accounts can replace the entry
    // completely, including one that was missing or dropped.
    QList<FundAccountRef> refs;
    refs.reserve(accounts.size());
    for (const FundAccount& a : accounts)
        refs.append(FundAccountRef(a));
    lists->put(fundId.value(), std::move(refs));
    co_return accounts;
}

QCoro::Task<FundAccountDetails> FundAccountApi::fetchFundAccount(FundId fundId, qint64 id) {
    const auto lists = lists_;
    auto request = client_->get(urls_.url(accountsPath(fundId) / id));
    auto read = staleFallback<FundAccountDetails>(std::move(request),
                                                  readReplyObject("fundAccount", parseFundAccountDetails));
    std::optional<FundAccountDetails> account;
    try {
        account = co_await std::move(read);
    } catch (const ApiException& e) {
        // A 404 says that the account no longer exists, so its reference goes too. Other failures
        // tell nothing about the account and leave the entry alone; the caller gets the exception
        // in both cases.
        if (e.statusCode == notFound)
            removeRef(*lists, fundId, id);
        throw;
    }
    // Details may carry newer values than the list, for instance after a change made elsewhere, so
    // the reference is renewed from them.
    replaceRef(*lists, fundId, *account);
    co_return std::move(*account);
}

QCoro::Task<qint64> FundAccountApi::createFundAccount(FundAccount account) {
    const auto lists = lists_;
    auto creating = client_->post(urls_.url(accountsPath(FundId(account.fundID))),
                                  requestBody("fundAccount", toJson(account)));
    const ApiResponse response = co_await std::move(creating);
    const Json body = parseReplyBody(response.body);
    // The server assigns the id. It has to be set before the reference is built below, which would
    // otherwise carry the id the account came with.
    account.id = required<qint64>(requiredObject(replyData(body), "fundAccount"), "id");
    // Without an entry nothing is created, since a list holding just the new account would pass
    // for the fund's full list.
    if (QList<FundAccountRef>* refs = lists->find(account.fundID)) {
        // An entry of 19 references grows to 20; one that already has 20 is dropped.
        if (refs->size() < maxAppendedListSize)
            refs->append(FundAccountRef(account));
        else
            lists->drop(account.fundID);
    }
    co_return account.id;
}

QCoro::Task<void> FundAccountApi::updateFundAccount(FundAccount account) {
    const auto lists = lists_;
    try {
        auto updating = client_->put(urls_.url(accountsPath(FundId(account.fundID)) / account.id),
                                     requestBody("fundAccount", toJson(account)));
        co_await std::move(updating);
    } catch (const ApiException& e) {
        if (e.statusCode == notFound)
            removeRef(*lists, FundId(account.fundID), account.id);
        throw;
    }
    // Reached only when the server accepted the update, so a failed one never shows in memory.
    replaceRef(*lists, FundId(account.fundID), account);
}

QCoro::Task<void> FundAccountApi::deleteFundAccount(FundId fundId, qint64 id) {
    const auto lists = lists_;
    try {
        auto deleting = client_->deleteResource(urls_.url(accountsPath(fundId) / id));
        co_await std::move(deleting);
    } catch (const ApiException& e) {
        // The reference goes here as after a successful delete, but the caller still sees the 404
        // as a failure.
        if (e.statusCode == notFound)
            removeRef(*lists, fundId, id);
        throw;
    }
    removeRef(*lists, fundId, id);
}

QCoro::Task<void> FundAccountApi::saveCheckedFundAccounts(FundId fundId, QList<qint64> ids) {
    // The ids are stored as decimal text, the form in which the statistics read gets them back.
    QStringList texts;
    for (qint64 id : ids)
        texts.append(QString::number(id));
    return fundprefs::saveCheckedFundAccounts(*prefs_, fundId.value(), texts);
}

std::optional<qint64> FundAccountApi::lastChosenAccountId(FundAccountCategory category, FundId fundId) const {
    return fundprefs::readLastFundAccount(*prefs_, fundId.value(), category);
}

QCoro::Task<void> FundAccountApi::saveLastChosenAccountId(FundAccountCategory category, FundId fundId,
                                                          qint64 accountId) {
    return fundprefs::saveLastFundAccount(*prefs_, fundId.value(), category, accountId);
}

// Empties the shared lists in place, so coroutines that hold them see the same emptied object.
void FundAccountApi::clearFundAccountLists() {
    lists_->clear();
}

} // namespace pelvora
