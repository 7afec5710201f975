/*
 * Exchanges a fund's transfers with the REST API. Reads go from URL builder to GET to
 * staleFallback, which gets the parser for the page, the statistics or the single transfer. Writes
 * await the client with no fallback, and a create returns the id found in the reply. The list's
 * sort order and columns are kept through ListPreferences and involve no request.
 */
#include "api/ledger/transfer_api.h"

#include "api/rest/api_reply.h"
#include "api/rest/fallback_patterns.h"
#include "core/client/api_client.h"

namespace pelvora {

namespace {

// Root of the transfer URLs: fund 5 gives fund/5/transfer, and transfer 12 in it
// fund/5/transfer/12.
ApiPath transfersPath(FundId fundId) {
    return ApiPath("fund") / fundId / "transfer";
}

} // namespace

// Reads the base address through the member, since the parameter is empty after the move; client_
// has to be declared ahead of urls_ for this to work.
TransferApi::TransferApi(std::shared_ptr<ApiClient> client, std::shared_ptr<Preferences> prefs)
    : client_(std::move(client)), urls_(client_->apiBase()), lists_(std::move(prefs)) {}

QUrl TransferApi::pageUrl(FundId fundId, const TransferFilter& filter, const TransferCursor& cursor) const {
    return urls_.listUrl(transfersPath(fundId), toJson(filter), toJson(cursor));
}

QUrl TransferApi::statisticsUrl(FundId fundId, const TransferFilter& filter) const {
    return urls_.statisticsUrl(transfersPath(fundId), toJson(filter));
}

QUrl TransferApi::transferUrl(FundId fundId, qint64 transferId) const {
    return urls_.url(transfersPath(fundId) / transferId);
}

QCoro::Task<TransferPage> TransferApi::fetchTransferPage(FundId fundId, TransferFilter filter,
                                                         TransferCursor cursor) {
    // The cursor is part of the URL, so the next page is a separate request with its own cache
    // key.
    auto request = client_->get(pageUrl(fundId, filter, cursor));
    auto read =
        staleFallback<TransferPage>(std::move(request), readReplyBody<TransferPage>(parseTransferPage));
    co_return co_await std::move(read);
}

QCoro::Task<TransferStatistics> TransferApi::fetchTransferStatistics(FundId fundId, TransferFilter filter) {
    auto request = client_->get(statisticsUrl(fundId, filter));
    auto read = staleFallback<TransferStatistics>(std::move(request), readReplyData(parseTransferStatistics));
    co_return co_await std::move(read);
}

QCoro::Task<TransferDetails> TransferApi::fetchTransfer(FundId fundId, qint64 transferId) {
    auto request = client_->get(transferUrl(fundId, transferId));
    // Nothing is awaited until the fallback wraps the request; awaiting the GET first would let
    // its failure escape past staleFallback.
    auto read =
        staleFallback<TransferDetails>(std::move(request), readReplyObject("transfer", parseTransferDetails));
    co_return co_await std::move(read);
}

QCoro::Task<qint64> TransferApi::createTransfer(FundId fundId, Transfer transfer) {
    // The transfer is wrapped under the "transfer" key, the same name its object has in the reply
    // read below.
    auto creating =
        client_->post(urls_.url(transfersPath(fundId)), requestBody("transfer", toJson(transfer)));
    const ApiResponse response = co_await std::move(creating);
    const Json body = parseReplyBody(response.body);
    // A reply whose "transfer" object has id 31 gives 31; the object and its id are both required.
    co_return required<qint64>(requiredObject(replyData(body), "transfer"), "id");
}

QCoro::Task<void> TransferApi::updateTransfer(FundId fundId, Transfer transfer) {
    // The address comes from transfer.id, so the transfer must already have its server id.
    auto updating = client_->put(transferUrl(fundId, transfer.id), requestBody("transfer", toJson(transfer)));
    co_await std::move(updating);
}

QCoro::Task<void> TransferApi::deleteTransfer(FundId fundId, qint64 transferId) {
    auto deleting = client_->deleteResource(transferUrl(fundId, transferId));
    co_await std::move(deleting);
}

TransferSortItem TransferApi::readSortOrder() const {
    return lists_.readSortOrder<TransferList>();
}

// Returns the task of lists_ as it is; the caller awaits the saving.
QCoro::Task<void> TransferApi::saveSortOrder(TransferSortItem order) {
    return lists_.saveSortOrder<TransferList>(order);
}

QStringList TransferApi::readColumns() const {
    return lists_.readColumns<TransferList>();
}

// Saved under the same TransferList type that readColumns uses, which keeps the two in step.
QCoro::Task<void> TransferApi::saveColumns(QStringList titles) {
    return lists_.saveColumns<TransferList>(titles);
}

} // namespace pelvora
