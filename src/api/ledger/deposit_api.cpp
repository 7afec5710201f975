/*
 * Turns the deposit operations of a fund into REST calls. URLs all start from one path helper;
 * reads hand a GET and a matching parser to staleFallback, while writes await the client directly.
 * The page is parsed from the reply body, statistics from its data, and a single deposit from its
 * "deposit" object. Sort order and columns bypass the client and go through ListPreferences.
 */
#include "api/ledger/deposit_api.h"

#include "api/rest/api_reply.h"
#include "api/rest/fallback_patterns.h"
#include "core/client/api_client.h"

namespace pelvora {

namespace {

// For fund 5 the path is fund/5/deposit, used for paging, statistics and creation; a single
// deposit appends its id, as in fund/5/deposit/12.
ApiPath depositsPath(FundId fundId) {
    return ApiPath("fund") / fundId / "deposit";
}

} // namespace

// The base address is read from the member client_, because the parameter has already been moved
// from. This needs a non-null client, and client_ declared before urls_.
DepositApi::DepositApi(std::shared_ptr<ApiClient> client, std::shared_ptr<Preferences> prefs)
    : client_(std::move(client)), urls_(client_->apiBase()), lists_(std::move(prefs)) {}

QUrl DepositApi::pageUrl(FundId fundId, const DepositFilter& filter, const DepositCursor& cursor) const {
    return urls_.listUrl(depositsPath(fundId), toJson(filter), toJson(cursor));
}

QUrl DepositApi::statisticsUrl(FundId fundId, const DepositFilter& filter) const {
    return urls_.statisticsUrl(depositsPath(fundId), toJson(filter));
}

QUrl DepositApi::depositUrl(FundId fundId, qint64 depositId) const {
    return urls_.url(depositsPath(fundId) / depositId);
}

QCoro::Task<DepositPage> DepositApi::fetchDepositPage(FundId fundId, DepositFilter filter,
                                                      DepositCursor cursor) {
    auto request = client_->get(pageUrl(fundId, filter, cursor));
    // The request is handed over unawaited, so its failure surfaces inside staleFallback and not
    // in this method.
    auto read = staleFallback<DepositPage>(std::move(request), readReplyBody<DepositPage>(parseDepositPage));
    co_return co_await std::move(read);
}

QCoro::Task<DepositStatistics> DepositApi::fetchDepositStatistics(FundId fundId, DepositFilter filter) {
    auto request = client_->get(statisticsUrl(fundId, filter));
    auto read = staleFallback<DepositStatistics>(std::move(request), readReplyData(parseDepositStatistics));
    co_return co_await std::move(read);
}

QCoro::Task<DepositDetails> DepositApi::fetchDeposit(FundId fundId, qint64 depositId) {
    auto request = client_->get(depositUrl(fundId, depositId));
    auto read =
        staleFallback<DepositDetails>(std::move(request), readReplyObject("deposit", parseDepositDetails));
    co_return co_await std::move(read);
}

QCoro::Task<qint64> DepositApi::createDeposit(FundId fundId, Deposit deposit, QList<qint64> memberIds,
                                              std::optional<qint64> requestId) {
    const bool oneMember = memberIds.size() == 1;
    auto creating = client_->post(urls_.url(depositsPath(fundId)),
                                  toJsonBytes(depositCreateJson(deposit, memberIds, requestId)));
    const ApiResponse response = co_await std::move(creating);
    // For members {7} the new id is read from the reply; for {7, 9} the result is 0 and the body
    // is not parsed. An empty list would also give 0.
    if (!oneMember)
        co_return 0;
    const Json body = parseReplyBody(response.body);
    co_return required<qint64>(requiredObject(replyData(body), "deposit"), "id");
}

QCoro::Task<void> DepositApi::updateDeposit(FundId fundId, Deposit deposit) {
    // The id inside the deposit picks the resource, so it must already be set; SaveDepositUseCase
    // sends a deposit with id 0 to createDeposit instead.
    auto updating = client_->put(depositUrl(fundId, deposit.id), requestBody("deposit", toJson(deposit)));
    co_await std::move(updating);
}

QCoro::Task<void> DepositApi::deleteDeposit(FundId fundId, qint64 depositId) {
    auto deleting = client_->deleteResource(depositUrl(fundId, depositId));
    co_await std::move(deleting);
}

DepositSortItem DepositApi::readSortOrder() const {
    return lists_.readSortOrder<DepositList>();
}

// Not a coroutine: the task made by lists_ goes straight to the caller, who awaits it.
QCoro::Task<void> DepositApi::saveSortOrder(DepositSortItem order) {
    return lists_.saveSortOrder<DepositList>(order);
}

QStringList DepositApi::readColumns() const {
    return lists_.readColumns<DepositList>();
}

QCoro::Task<void> DepositApi::saveColumns(QStringList titles) {
    return lists_.saveColumns<DepositList>(titles);
}

} // namespace pelvora
