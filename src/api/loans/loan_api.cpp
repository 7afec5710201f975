/*
 * Carries out the loan operations of a fund over HTTP and keeps the loan list's sort order and
 * columns in the preferences. A call builds its URL and, for a save, its JSON body, awaits the
 * client and reads what it needs of the reply. Creating a loan depends on the id in the reply,
 * while updating and settling accept a blank or sparse one. createLoan and updateLoan take the
 * caller's row by value, patch in the ids the server decides and return it, so the caller has to
 * go on with the returned row.
 */
#include "api/loans/loan_api.h"

#include "api/loans/loan_replies.h"
#include "api/rest/api_reply.h"
#include "api/rest/fallback_patterns.h"
#include "core/client/api_client.h"
#include "core/l10n/date_text.h"
#include "model/common/record_json.h"

namespace pelvora {

namespace {

ApiPath loansPath(FundId fundId) {
    return ApiPath("fund") / fundId / "loan";
}

// Shared by create and update, so both send the loan in the same shape. A missing contribution
// leaves its key out, but a missing schedule is sent as null and an empty one as [], which keeps
// the two cases distinct.
Json loanWithSchedule(const Loan& loan, const std::optional<IncomeExpense>& contribution,
                      const std::optional<QList<LoanInstallment>>& installments) {
    Json o = toJson(loan);
    if (contribution)
        o["contribution"] = toJson(*contribution);
    if (installments) {
        Json list = Json::array();
        for (const LoanInstallment& i : *installments)
            list.push_back(toJson(i));
        o["installments"] = std::move(list);
    } else {
        o["installments"] = nullptr;
    }
    return o;
}

} // namespace

QByteArray createLoanBody(const Loan& loan, const std::optional<IncomeExpense>& contribution,
                          const std::optional<QList<LoanInstallment>>& installments,
                          std::optional<qint64> requestId, std::optional<qint64> loanTurnId) {
    Json body = Json::object();
    body["loan"] = loanWithSchedule(loan, contribution, installments);
    // The loan turn and the request are siblings of the loan, not part of it: turn 3 adds
    // "loanTurn":{"id":3} beside "loan".
    if (loanTurnId)
        body["loanTurn"] = Json{{"id", *loanTurnId}};
    if (requestId)
        body["request"] = Json{{"id", *requestId}};
    return toJsonBytes(body);
}

QByteArray updateLoanBody(const Loan& loan, const std::optional<IncomeExpense>& contribution,
                          const std::optional<QList<LoanInstallment>>& installments) {
    return requestBody("loan", loanWithSchedule(loan, contribution, installments));
}

QByteArray settlementBody(const JalaliDate& paymentDate) {
    return requestBody("installment", Json{{"paymentDate", jalaliToJson(paymentDate)}});
}

// The member is dereferenced, as the parameter is already moved from; this needs client_ to be
// declared before urls_ and the client not to be null.
LoanApi::LoanApi(std::shared_ptr<ApiClient> client, std::shared_ptr<Preferences> prefs)
    : client_(std::move(client)), urls_(client_->apiBase()), lists_(std::move(prefs)) {}

QUrl LoanApi::pageUrl(FundId fundId, const LoanFilter& filter, const LoanCursor& cursor) const {
    return urls_.listUrl(loansPath(fundId), toJson(filter), toJson(cursor));
}

QUrl LoanApi::statisticsUrl(FundId fundId, const LoanFilter& filter) const {
    return urls_.statisticsUrl(loansPath(fundId), toJson(filter));
}

QUrl LoanApi::loanUrl(FundId fundId, qint64 id) const {
    return urls_.url(loansPath(fundId) / id);
}

QUrl LoanApi::collectionUrl(FundId fundId) const {
    return urls_.url(loansPath(fundId));
}

QUrl LoanApi::summaryUrl(FundId fundId, qint64 loanId) const {
    return urls_.url(loansPath(fundId) / loanId / "summary");
}

QUrl LoanApi::memberLoanPageUrl(FundId fundId, qint64 memberId, const MemberLoanFilter& filter,
                                const MemberLoanCursor& cursor) const {
    // This list hangs under the member, so it cannot start from loansPath: fund 7 and member 4
    // give the segments fund, 7, member, 4, loan.
    return urls_.listUrl(ApiPath("fund") / fundId / "member" / memberId / "loan", toJson(filter),
                         toJson(cursor));
}

QUrl LoanApi::settlementUrl(FundId fundId, qint64 loanId) const {
    return urls_.url(loansPath(fundId) / loanId / "settlement");
}

QUrl LoanApi::contributionUrl(FundId fundId, qint64 loanId) const {
    return urls_.url(loansPath(fundId) / loanId / "contribution");
}

QCoro::Task<LoanPage> LoanApi::fetchLoanPage(FundId fundId, LoanFilter filter, LoanCursor cursor) {
    auto request = client_->get(pageUrl(fundId, filter, cursor));
    auto read = staleFallback<LoanPage>(std::move(request), parseLoanPage);
    co_return co_await std::move(read);
}

QCoro::Task<LoanStatistics> LoanApi::fetchLoanStatistics(FundId fundId, LoanFilter filter) {
    auto request = client_->get(statisticsUrl(fundId, filter));
    auto read = staleFallback<LoanStatistics>(std::move(request), parseLoanStatisticsBody);
    co_return co_await std::move(read);
}

QCoro::Task<LoanDetails> LoanApi::fetchLoan(FundId fundId, qint64 id) {
    auto request = client_->get(loanUrl(fundId, id));
    auto read = staleFallback<LoanDetails>(std::move(request), parseLoanDetailsBody);
    co_return co_await std::move(read);
}

QCoro::Task<LoanSummary> LoanApi::fetchLoanSummary(FundId fundId, qint64 loanId) {
    auto request = client_->get(summaryUrl(fundId, loanId));
    // GetInstallmentFormDataUseCase looks for a LoanSummary in a failure's cached value, so this
    // type and that cast have to change together.
    auto read = staleFallback<LoanSummary>(std::move(request), parseLoanSummaryBody);
    co_return co_await std::move(read);
}

QCoro::Task<MemberLoanPage> LoanApi::fetchMemberLoanPage(FundId fundId, qint64 memberId,
                                                         MemberLoanFilter filter, MemberLoanCursor cursor) {
    auto request = client_->get(memberLoanPageUrl(fundId, memberId, filter, cursor));
    // Unlike the other reads, this one awaits the request itself and uses readFreshReply in place
    // of staleFallback, so an exception of the request leaves from here and the parser is not
    // reached.
    ApiResponse response = co_await std::move(request);
    auto fresh = readFreshReply<MemberLoanPage>(std::move(response), parseMemberLoanPage);
    co_return co_await std::move(fresh);
}

QCoro::Task<LoanListItem> LoanApi::createLoan(FundId fundId, LoanListItem loan,
                                              std::optional<IncomeExpense> contribution,
                                              std::optional<QList<LoanInstallment>> installments,
                                              std::optional<qint64> requestId,
                                              std::optional<qint64> loanTurnId) {
    // An empty list counts as no schedule here, although it is still sent as an empty array.
    const bool withSchedule = installments && !installments->isEmpty();
    auto creating = client_->post(collectionUrl(fundId),
                                  createLoanBody(loan, contribution, installments, requestId, loanTurnId));
    const ApiResponse response = co_await std::move(creating);
    const Json body = parseReplyBody(response.body);
    const Json& created = requiredObject(replyData(body), "loan");
    const qint64 id = required<qint64>(created, "id");
    const std::optional<qint64> contributionID = optional<qint64>(created, "contributionID");
    std::optional<qint64> nextInstallmentID = loan.nextInstallmentID;
    // Without a schedule the row keeps the next installment it came with, say 5. With one, the
    // reply decides, and a reply that lacks the key clears the field.
    if (withSchedule)
        nextInstallmentID = optional<qint64>(created, "nextInstallmentID");
    loan.id = id;
    loan.contributionID = contributionID;
    loan.nextInstallmentID = nextInstallmentID;
    co_return loan;
}

QCoro::Task<LoanListItem> LoanApi::updateLoan(FundId fundId, LoanListItem loan,
                                              std::optional<IncomeExpense> contribution,
                                              std::optional<QList<LoanInstallment>> installments) {
    auto updating = client_->put(loanUrl(fundId, loan.id), updateLoanBody(loan, contribution, installments));
    const ApiResponse response = co_await std::move(updating);
    // The save is committed once the server answers: a reply without the loan object has nothing to read,
    // and the row keeps its fee.
    if (response.body.trimmed().isEmpty())
        co_return loan;
    const Json body = parseReplyBody(response.body);
    // These pointers lead into body and are null when a level is missing, so each step is checked
    // before the next.
    const Json* data = optionalValue(body, "data");
    const Json* saved = data && data->is_object() ? optionalValue(*data, "loan") : nullptr;
    // With a fee id of 9, a reply whose data has no loan object keeps 9, but a loan object without
    // contributionID clears it, since the returned loan then names no fee.
    if (saved && saved->is_object())
        loan.contributionID = optional<qint64>(*saved, "contributionID");
    co_return loan;
}

// True only when the reply says installmentCreated is true. A blank body, absent or non-object
// data and a missing flag give false, so false means that no new installment was reported, not
// that settling failed.
QCoro::Task<bool> LoanApi::settleLoan(FundId fundId, qint64 loanId, JalaliDate paymentDate) {
    auto settling = client_->put(settlementUrl(fundId, loanId), settlementBody(paymentDate));
    const ApiResponse response = co_await std::move(settling);
    if (response.body.trimmed().isEmpty())
        co_return false;
    const Json body = parseReplyBody(response.body);
    const auto data = optional<Json>(body, "data");
    if (!data || !data->is_object())
        co_return false;
    co_return optional<bool>(*data, "installmentCreated").value_or(false);
}

QCoro::Task<void> LoanApi::deleteLoan(FundId fundId, qint64 id) {
    auto deleting = client_->deleteResource(loanUrl(fundId, id));
    co_await std::move(deleting);
}

// Targets the contribution below the loan, not the loan itself; DeleteIncomeExpenseUseCase comes
// here for a row that has a loan id.
QCoro::Task<void> LoanApi::deleteLoanContribution(FundId fundId, qint64 loanId) {
    auto deleting = client_->deleteResource(contributionUrl(fundId, loanId));
    co_await std::move(deleting);
}

LoanSortItem LoanApi::readSortOrder() const {
    return lists_.readSortOrder<LoanList>();
}

QCoro::Task<void> LoanApi::saveSortOrder(LoanSortItem order) {
    return lists_.saveSortOrder<LoanList>(order);
}

QStringList LoanApi::readColumns() const {
    return lists_.readColumns<LoanList>();
}

// The titles are moved on into the inner coroutine, whose frame owns them until the write ends.
QCoro::Task<void> LoanApi::saveColumns(QStringList titles) {
    return lists_.saveColumns<LoanList>(std::move(titles));
}

} // namespace pelvora
