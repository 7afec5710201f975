/*
 * Carries out the installment operations of a fund over HTTP and keeps the list's sort order and
 * columns in the preferences. Each remote call builds its URL from the common installment path,
 * starts a request on the client and awaits it. The reads pass their request with a body parser to
 * staleFallback; the writes take at most a new id or a next installment from the reply. The
 * preference methods make no request.
 */
#include "api/loans/installments/installment_api.h"

#include "api/loans/installments/installment_replies.h"
#include "api/rest/api_reply.h"
#include "api/rest/fallback_patterns.h"
#include "core/client/api_client.h"
#include "core/l10n/date_text.h"

namespace pelvora {

namespace {

// The route is per fund and names no loan: installment 12 of fund 7 is reached by the segments
// fund, 7, loan, installment, 12.
ApiPath installmentsPath(FundId fundId) {
    return ApiPath("fund") / fundId / "loan" / "installment";
}

// The double braces build an object, not an array: request 5 becomes {"id":5}.
Json requestRef(qint64 requestId) {
    return Json{{"id", requestId}};
}

} // namespace

QByteArray createInstallmentBody(const Installment& installment, std::optional<qint64> requestId) {
    Json body = Json::object();
    body["installment"] = toJson(installment);
    if (requestId)
        body["request"] = requestRef(*requestId);
    return toJsonBytes(body);
}

QByteArray updateInstallmentBody(const Installment& installment,
                                 const std::optional<QList<ScheduledInstallment>>& others,
                                 const std::optional<ScheduledInstallment>& newInstallment,
                                 std::optional<qint64> requestId) {
    Json body = Json::object();
    body["installment"] = toJson(installment);
    // An absent list leaves the key out, whereas a present but empty one is sent as an empty
    // array, so the server can tell the two apart.
    if (others) {
        Json list = Json::array();
        for (const ScheduledInstallment& other : *others)
            list.push_back(toJson(other));
        body["others"] = std::move(list);
    }
    if (newInstallment) {
        ScheduledInstallment added = *newInstallment;
        added.id = 0; // an installment to add never names one
        body["new"] = toJson(added);
    }
    if (requestId)
        body["request"] = requestRef(*requestId);
    return toJsonBytes(body);
}

QByteArray paymentBody(const std::optional<JalaliDate>& paymentDate) {
    Json payment = Json::object();
    // A default Json is null, so the key is sent even when there is no date.
    payment["paymentDate"] = paymentDate ? Json(jalaliToJson(*paymentDate)) : Json();
    return requestBody("installment", std::move(payment));
}

// client_ is read here and not the parameter, which has been moved from by then. The client must
// not be null, since its base address is asked for at once.
InstallmentApi::InstallmentApi(std::shared_ptr<ApiClient> client, std::shared_ptr<Preferences> prefs)
    : client_(std::move(client)), urls_(client_->apiBase()), lists_(std::move(prefs)) {}

QUrl InstallmentApi::pageUrl(FundId fundId, const InstallmentFilter& filter,
                             const InstallmentCursor& cursor) const {
    return urls_.listUrl(installmentsPath(fundId), toJson(filter), toJson(cursor));
}

QUrl InstallmentApi::statisticsUrl(FundId fundId, const InstallmentFilter& filter) const {
    return urls_.statisticsUrl(installmentsPath(fundId), toJson(filter));
}

QUrl InstallmentApi::installmentUrl(FundId fundId, qint64 id) const {
    return urls_.url(installmentsPath(fundId) / id);
}

QUrl InstallmentApi::collectionUrl(FundId fundId) const {
    return urls_.url(installmentsPath(fundId));
}

QUrl InstallmentApi::paymentUrl(FundId fundId, qint64 id, bool next) const {
    return urls_.url(installmentsPath(fundId) / id / "payment",
                     next ? QStringLiteral("next=true") : QString());
}

QCoro::Task<InstallmentPage> InstallmentApi::fetchInstallmentPage(FundId fundId, InstallmentFilter filter,
                                                                  InstallmentCursor cursor) {
    auto request = client_->get(pageUrl(fundId, filter, cursor));
    // The filter and cursor are spent once the URL is built. The parser is handed over with the
    // pending request, as it has to read a cached body as well as a fresh one.
    auto read = staleFallback<InstallmentPage>(std::move(request), parseInstallmentPage);
    co_return co_await std::move(read);
}

QCoro::Task<InstallmentStatistics> InstallmentApi::fetchInstallmentStatistics(FundId fundId,
                                                                              InstallmentFilter filter) {
    auto request = client_->get(statisticsUrl(fundId, filter));
    auto read = staleFallback<InstallmentStatistics>(std::move(request), parseInstallmentStatisticsBody);
    co_return co_await std::move(read);
}

QCoro::Task<InstallmentDetails> InstallmentApi::fetchInstallment(FundId fundId, qint64 id) {
    auto request = client_->get(installmentUrl(fundId, id));
    auto read = staleFallback<InstallmentDetails>(std::move(request), parseInstallmentDetailsBody);
    co_return co_await std::move(read);
}

QCoro::Task<Installment> InstallmentApi::createInstallment(FundId fundId, Installment installment,
                                                           std::optional<qint64> requestId) {
    auto creating = client_->post(collectionUrl(fundId), createInstallmentBody(installment, requestId));
    const ApiResponse response = co_await std::move(creating);
    // Only the id comes from the reply; the other fields returned are those the caller passed. The
    // parsed reply is a temporary that lasts to the end of this statement, long enough to copy the
    // number out.
    installment.id =
        required<qint64>(requiredObject(replyData(parseReplyBody(response.body)), "installment"), "id");
    co_return installment;
}

QCoro::Task<void> InstallmentApi::updateInstallment(FundId fundId, Installment installment,
                                                    std::optional<QList<ScheduledInstallment>> others,
                                                    std::optional<ScheduledInstallment> newInstallment,
                                                    std::optional<qint64> requestId) {
    // The id selects the resource, so it must already be set; SaveInstallmentUseCase sends id 0 to
    // createInstallment instead.
    auto updating = client_->put(installmentUrl(fundId, installment.id),
                                 updateInstallmentBody(installment, others, newInstallment, requestId));
    co_await std::move(updating);
}

QCoro::Task<std::optional<ScheduledInstallment>>
InstallmentApi::payInstallment(FundId fundId, qint64 installmentId, std::optional<JalaliDate> paymentDate,
                               bool next) {
    auto paying = client_->put(paymentUrl(fundId, installmentId, next), paymentBody(paymentDate));
    const ApiResponse response = co_await std::move(paying);
    // A blank body is not JSON, so it is caught before parsing and counts as no next installment.
    if (response.body.trimmed().isEmpty())
        co_return std::nullopt;
    co_return parseNextInstallment(parseReplyBody(response.body));
}

QCoro::Task<void> InstallmentApi::deleteInstallment(FundId fundId, qint64 id) {
    auto deleting = client_->deleteResource(installmentUrl(fundId, id));
    co_await std::move(deleting);
}

InstallmentSortItem InstallmentApi::readSortOrder() const {
    return lists_.readSortOrder<InstallmentList>();
}

// Returns the inner task without a coroutine frame of its own, which is enough because the order
// is copied into the inner one.
QCoro::Task<void> InstallmentApi::saveSortOrder(InstallmentSortItem order) {
    return lists_.saveSortOrder<InstallmentList>(order);
}

QStringList InstallmentApi::readColumns() const {
    return lists_.readColumns<InstallmentList>();
}

QCoro::Task<void> InstallmentApi::saveColumns(QStringList titles) {
    return lists_.saveColumns<InstallmentList>(std::move(titles));
}

} // namespace pelvora
