/*
 * Carries out the loan turn calls over ApiClient and keeps the list's columns and the day choice
 * in the preferences. A call builds its URL from turnsPath, starts the client request and awaits
 * it. The three fetches pass the unfinished request through staleFallback together with a reader
 * of the whole body, while the writes await the client directly, so their failures go straight to
 * the caller. Of the writes, only the create reads its reply, to learn the new id.
 */
#include "api/loans/turns/loan_turn_api.h"

#include "api/loans/turns/loan_turn_replies.h"
#include "api/rest/api_reply.h"
#include "api/rest/fallback_patterns.h"
#include "core/client/api_client.h"
#include "model/funds/fund_preferences.h"

namespace pelvora {

namespace {

// The common root of the turn URLs: for fund 7 the segments are fund, 7, loan, turn. A turn's id
// and then "status" are added behind it.
ApiPath turnsPath(FundId fundId) {
    return ApiPath("fund") / fundId / "loan" / "turn";
}

} // namespace

// The order of the members matters here. client_ takes over the pointer first, so urls_ must read
// the base from client_ and not from the emptied parameter. prefs_ copies prefs before lists_
// moves it away; with the two members swapped, prefs_ would be null.
LoanTurnApi::LoanTurnApi(std::shared_ptr<ApiClient> client, std::shared_ptr<Preferences> prefs)
    : client_(std::move(client)), urls_(client_->apiBase()), prefs_(prefs), lists_(std::move(prefs)) {}

QUrl LoanTurnApi::pageUrl(FundId fundId, const LoanTurnFilter& filter, const LoanTurnCursor& cursor) const {
    return urls_.listUrl(turnsPath(fundId), toJson(filter), toJson(cursor));
}

QUrl LoanTurnApi::statisticsUrl(FundId fundId, const LoanTurnFilter& filter) const {
    return urls_.statisticsUrl(turnsPath(fundId), toJson(filter));
}

QUrl LoanTurnApi::turnUrl(FundId fundId, qint64 turnId) const {
    return urls_.url(turnsPath(fundId) / turnId);
}

// Without the precondition the query is empty, so the address is the plain collection URL.
QUrl LoanTurnApi::createUrl(FundId fundId, bool precondition) const {
    return urls_.url(turnsPath(fundId),
                     precondition ? QStringLiteral("precondition=nonduplicate") : QString());
}

QUrl LoanTurnApi::statusUrl(FundId fundId, qint64 turnId) const {
    return urls_.url(turnsPath(fundId) / turnId / "status");
}

QCoro::Task<LoanTurnPage> LoanTurnApi::fetchLoanTurnPage(FundId fundId, LoanTurnFilter filter,
                                                         LoanTurnCursor cursor) {
    // The request is handed on before it is awaited, so that staleFallback sees its failure as
    // well as its reply.
    auto request = client_->get(pageUrl(fundId, filter, cursor));
    auto read = staleFallback<LoanTurnPage>(std::move(request), parseLoanTurnPage);
    co_return co_await std::move(read);
}

QCoro::Task<LoanTurnStatistics> LoanTurnApi::fetchLoanTurnStatistics(FundId fundId, LoanTurnFilter filter) {
    auto request = client_->get(statisticsUrl(fundId, filter));
    auto read = staleFallback<LoanTurnStatistics>(std::move(request), parseLoanTurnStatisticsBody);
    co_return co_await std::move(read);
}

QCoro::Task<LoanTurnDetails> LoanTurnApi::fetchLoanTurn(FundId fundId, qint64 turnId) {
    auto request = client_->get(turnUrl(fundId, turnId));
    auto read = staleFallback<LoanTurnDetails>(std::move(request), parseLoanTurnDetailsBody);
    co_return co_await std::move(read);
}

QCoro::Task<LoanTurnListItem> LoanTurnApi::createLoanTurn(FundId fundId, LoanTurnListItem turn,
                                                          bool precondition,
                                                          std::optional<qint64> requestId) {
    Json body = Json::object();
    body["loanTurn"] = toJson(static_cast<const LoanTurn&>(turn));
    // Without a request id the key is left out altogether, not sent as null.
    if (requestId)
        body["request"] = Json{{"id", *requestId}};
    auto creating = client_->post(createUrl(fundId, precondition), toJsonBytes(body));
    const ApiResponse response = co_await std::move(creating);
    // Only the id comes from the reply; the other fields of the returned row stay as the caller
    // passed them.
    turn.id = required<qint64>(requiredObject(replyData(parseReplyBody(response.body)), "loanTurn"), "id");
    co_return turn;
}

QCoro::Task<void> LoanTurnApi::updateLoanTurn(FundId fundId, LoanTurnListItem turn) {
    auto updating = client_->put(turnUrl(fundId, turn.id),
                                 requestBody("loanTurn", toJson(static_cast<const LoanTurn&>(turn))));
    co_await std::move(updating);
}

QCoro::Task<void> LoanTurnApi::setLoanTurnLoan(FundId fundId, std::optional<qint64> loanId, qint64 turnId) {
    Json status = Json::object();
    // The key is sent in both cases: loan 12 gives "loanID": 12, and no loan gives "loanID": null,
    // which is how a cancel is told to the server.
    status["loanID"] = loanId ? Json(*loanId) : Json();
    auto changing = client_->put(statusUrl(fundId, turnId), requestBody("loanTurn", std::move(status)));
    co_await std::move(changing);
}

QCoro::Task<void> LoanTurnApi::deleteLoanTurn(FundId fundId, qint64 turnId) {
    auto deleting = client_->deleteResource(turnUrl(fundId, turnId));
    co_await std::move(deleting);
}

QStringList LoanTurnApi::readColumns() const {
    return lists_.readColumns<LoanTurnList>();
}

QCoro::Task<void> LoanTurnApi::saveColumns(QStringList titles) {
    return lists_.saveColumns<LoanTurnList>(std::move(titles));
}

bool LoanTurnApi::readTurnHasDay() const {
    return fundprefs::readTurnHasDay(*prefs_);
}

QCoro::Task<void> LoanTurnApi::saveTurnHasDay(bool hasDay) {
    return fundprefs::saveTurnHasDay(*prefs_, hasDay);
}

} // namespace pelvora
