/*
 * Carries a fund's income and expense entries to and from the REST API. A read builds its URL,
 * starts a GET and lets staleFallback combine it with the parser for that reply shape; a write
 * awaits the client and, for a create, reads the new id from the reply. Sort order and columns
 * take a separate path through ListPreferences, without the client.
 */
#include "api/ledger/income_expense_api.h"

#include "api/rest/api_reply.h"
#include "api/rest/fallback_patterns.h"
#include "core/client/api_client.h"

namespace pelvora {

namespace {

// For fund 5 this is fund/5/incomeexpense, in lower case, unlike the "incomeExpense" key used in
// request and reply bodies.
ApiPath entriesPath(FundId fundId) {
    return ApiPath("fund") / fundId / "incomeexpense";
}

} // namespace

// client_ must be initialized before urls_, which reads the base address through it; the
// constructor parameter is already moved from by then, and a null client would be dereferenced.
IncomeExpenseApi::IncomeExpenseApi(std::shared_ptr<ApiClient> client, std::shared_ptr<Preferences> prefs)
    : client_(std::move(client)), urls_(client_->apiBase()), lists_(std::move(prefs)) {}

QUrl IncomeExpenseApi::pageUrl(FundId fundId, const IncomeExpenseFilter& filter,
                               const IncomeExpenseCursor& cursor) const {
    return urls_.listUrl(entriesPath(fundId), toJson(filter), toJson(cursor));
}

QUrl IncomeExpenseApi::statisticsUrl(FundId fundId, const IncomeExpenseFilter& filter) const {
    return urls_.statisticsUrl(entriesPath(fundId), toJson(filter));
}

QUrl IncomeExpenseApi::entryUrl(FundId fundId, qint64 entryId) const {
    return urls_.url(entriesPath(fundId) / entryId);
}

QCoro::Task<IncomeExpensePage> IncomeExpenseApi::fetchIncomeExpensePage(FundId fundId,
                                                                        IncomeExpenseFilter filter,
                                                                        IncomeExpenseCursor cursor) {
    // Filter and cursor both end up in the URL, so each combination of the two has its own cache
    // key.
    auto request = client_->get(pageUrl(fundId, filter, cursor));
    auto read = staleFallback<IncomeExpensePage>(std::move(request),
                                                 readReplyBody<IncomeExpensePage>(parseIncomeExpensePage));
    co_return co_await std::move(read);
}

QCoro::Task<IncomeExpenseStatistics>
IncomeExpenseApi::fetchIncomeExpenseStatistics(FundId fundId, IncomeExpenseFilter filter) {
    // No cursor here: paging through the list leaves this request, and its cache key, unchanged
    // for the same filter.
    auto request = client_->get(statisticsUrl(fundId, filter));
    auto read = staleFallback<IncomeExpenseStatistics>(std::move(request),
                                                       readReplyData(parseIncomeExpenseStatistics));
    co_return co_await std::move(read);
}

QCoro::Task<IncomeExpenseDetails> IncomeExpenseApi::fetchIncomeExpense(FundId fundId, qint64 entryId) {
    auto request = client_->get(entryUrl(fundId, entryId));
    // The still unawaited request moves into staleFallback, which therefore sees a failed GET
    // before this method does.
    auto read = staleFallback<IncomeExpenseDetails>(
        std::move(request), readReplyObject("incomeExpense", parseIncomeExpenseDetails));
    co_return co_await std::move(read);
}

QCoro::Task<qint64> IncomeExpenseApi::createIncomeExpense(FundId fundId, IncomeExpense entry) {
    auto creating =
        client_->post(urls_.url(entriesPath(fundId)), requestBody("incomeExpense", toJson(entry)));
    const ApiResponse response = co_await std::move(creating);
    const Json body = parseReplyBody(response.body);
    // The id sits in the "incomeExpense" object within the reply's data: if that object has id 31,
    // the result is 31. Unlike createDeposit, a call makes one entry, so the id is read every
    // time.
    co_return required<qint64>(requiredObject(replyData(body), "incomeExpense"), "id");
}

QCoro::Task<void> IncomeExpenseApi::updateIncomeExpense(FundId fundId, IncomeExpense entry) {
    // The entry's own id selects the address, so it must be that of an existing entry;
    // SaveIncomeExpenseUseCase routes id 0 to the create.
    auto updating = client_->put(entryUrl(fundId, entry.id), requestBody("incomeExpense", toJson(entry)));
    co_await std::move(updating);
}

// Loan-fee rows do not come this way from DeleteIncomeExpenseUseCase, which removes them through
// the loan instead.
QCoro::Task<void> IncomeExpenseApi::deleteIncomeExpense(FundId fundId, qint64 entryId) {
    auto deleting = client_->deleteResource(entryUrl(fundId, entryId));
    co_await std::move(deleting);
}

IncomeExpenseSortItem IncomeExpenseApi::readSortOrder() const {
    return lists_.readSortOrder<IncomeExpenseList>();
}

QCoro::Task<void> IncomeExpenseApi::saveSortOrder(IncomeExpenseSortItem order) {
    return lists_.saveSortOrder<IncomeExpenseList>(order);
}

QStringList IncomeExpenseApi::readColumns() const {
    return lists_.readColumns<IncomeExpenseList>();
}

// The IncomeExpenseList type argument picks which list's columns are written; reading and saving
// must name the same one.
QCoro::Task<void> IncomeExpenseApi::saveColumns(QStringList titles) {
    return lists_.saveColumns<IncomeExpenseList>(titles);
}

} // namespace pelvora
