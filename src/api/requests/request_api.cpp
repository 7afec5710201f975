/*
 * Sends and answers a fund's deposit, loan, installment and join requests over HTTP. Page and
 * statistics reads go through staleFallback; writes build a JSON body, wait for the reply and read
 * from it only what the caller needs. Join calls differ in that their bodies can hold a member
 * beside the request, and some results are completed from the arguments instead of the reply.
 * Accepting a new member also moves the stored next membership number, and the sort order is left
 * to lists_.
 */
#include "api/requests/request_api.h"

#include "api/rest/api_reply.h"
#include "api/rest/fallback_patterns.h"
#include "core/client/api_client.h"
#include "model/common/record_json.h"
#include "model/funds/fund_preferences.h"
#include "model/lists/list_filter_json.h"
#include "model/requests/request_words.h"

namespace pelvora {

namespace {

ApiPath requestsPath(FundId fundId) {
    return ApiPath("fund") / fundId / "request";
}

// The signed-in user's own join requests, not tied to a fund id: fund/request/join, as against
// fund/7/request/join for the joining calls on fund 7.
ApiPath myJoinRequestsPath() {
    return ApiPath("fund") / "request" / "join";
}

FundRequest readRequest(const Json& body) {
    return parseFundRequest(requiredObject(replyData(body), "request"));
}

// The given contents under their keys, in the order deposit, loan, installment.
void putContents(Json& request, const std::optional<DepositRequestContent>& deposit,
                 const std::optional<LoanRequestContent>& loan,
                 const InstallmentRequestContent* installment) {
    // A content that is not given leaves its key out, rather than sending null, so the body names
    // only what the caller supplied.
    if (deposit)
        request["deposit"] = toJson(*deposit);
    if (loan)
        request["loan"] = toJson(*loan);
    if (installment)
        request["installment"] = toJson(*installment);
}

// {"request": {"status": status}} and, when given, the member: {"id"} of an existing member, or the new
// member's JSON with "profile" (null without one) at its end.
QByteArray joinAnswerBody(const QString& status, const std::optional<Member>& member,
                          const std::optional<MemberProfile>& profile) {
    Json body = Json::object();
    body["request"] = Json{{"status", status}};
    if (member) {
        // Id 0 marks a member not yet on the server and sends its full JSON; an id such as 42
        // sends just {"id": 42}, and any profile passed with it is ignored.
        if (member->id != 0) {
            body["member"] = Json{{"id", member->id}};
        } else {
            Json created = toJson(*member);
            // Assigned after toJson has filled the object; without a profile the key is still
            // sent, holding null.
            created["profile"] = profile ? toJson(*profile) : Json(nullptr);
            body["member"] = std::move(created);
        }
    }
    return toJsonBytes(body);
}

} // namespace

// lists_ is given the member prefs_ because the parameter has been moved from. client_ and prefs_
// must therefore be declared before urls_ and lists_.
RequestApi::RequestApi(std::shared_ptr<ApiClient> client, std::shared_ptr<Preferences> prefs)
    : client_(std::move(client)), urls_(client_->apiBase()), prefs_(std::move(prefs)), lists_(prefs_) {}

QCoro::Task<RequestPage> RequestApi::fetchRequestPage(FundId fundId, RequestFilter filter,
                                                      RequestCursor cursor) {
    auto request = client_->get(urls_.listUrl(requestsPath(fundId), toJson(filter), toJson(cursor)));
    auto read = staleFallback<RequestPage>(std::move(request), parseRequestPage);
    co_return co_await std::move(read);
}

QCoro::Task<RequestStatistics> RequestApi::fetchRequestStatistics(FundId fundId, RequestFilter filter) {
    // Sends the same filter JSON as the page read, so a caller passing one filter to both gets
    // figures for the list it shows.
    auto request = client_->get(urls_.statisticsUrl(requestsPath(fundId), toJson(filter)));
    auto read = staleFallback<RequestStatistics>(std::move(request),
                                                 readReplyObject("statistics", parseRequestStatistics));
    co_return co_await std::move(read);
}

QCoro::Task<qint64> RequestApi::createRequest(FundId fundId, QList<qint64> memberIds, QString type,
                                              std::optional<DepositRequestContent> deposit,
                                              std::optional<LoanRequestContent> loan,
                                              std::shared_ptr<InstallmentRequestContent> installment) {
    Json request = Json::object();
    request["type"] = type;
    request["memberIDs"] = idListJson(memberIds);
    // A null installment pointer is passed on as such and leaves the "installment" key out.
    putContents(request, deposit, loan, installment.get());
    auto creating =
        client_->post(urls_.url(requestsPath(fundId)), requestBody("request", std::move(request)));
    const ApiResponse response = co_await std::move(creating);
    // Kept as a named local because data below refers into it.
    const Json body = parseReplyBody(response.body);
    const Json& data = replyData(body);
    const qint64 id = required<qint64>(requiredObject(data, "request"), "id");
    // The caller's installment object doubles as an output: a reply with request id 8 and
    // installment id 31 returns 8 and writes 31 into installmentID. When the reply has no such
    // object, or it has no id, the field is cleared, so a value from before the call does not
    // survive.
    if (installment) {
        const auto created = optional<Json>(data, "installment");
        installment->installmentID =
            created && created->is_object() ? optional<qint64>(*created, "id") : std::nullopt;
    }
    co_return id;
}

QCoro::Task<void> RequestApi::updateRequestContent(FundId fundId, qint64 requestId,
                                                   std::optional<DepositRequestContent> deposit,
                                                   std::optional<LoanRequestContent> loan,
                                                   std::optional<InstallmentRequestContent> installment) {
    Json request = Json::object();
    // putContents takes a pointer so that it can serve both the shared_ptr of createRequest and
    // the optional here; the pointed-to value lives in this coroutine's frame.
    putContents(request, deposit, loan, installment ? &*installment : nullptr);
    auto updating = client_->put(urls_.url(requestsPath(fundId) / requestId / "content"),
                                 requestBody("request", std::move(request)));
    co_await std::move(updating);
}

QCoro::Task<void> RequestApi::respondToRequest(FundId fundId, qint64 requestId,
                                               std::optional<QString> response, QString status,
                                               QString type) {
    Json request = Json::object();
    request["type"] = type;
    request["status"] = status;
    // The answer text is optional, unlike type and status, which are sent on every call.
    putIfPresent(request, "response", response);
    auto answering = client_->put(urls_.url(requestsPath(fundId) / requestId / "response"),
                                  requestBody("request", std::move(request)));
    co_await std::move(answering);
}

// Has its own "reject" path and sends no status, whereas respondToRequest names the status in its
// body.
QCoro::Task<void> RequestApi::rejectRequest(FundId fundId, qint64 requestId, std::optional<QString> response,
                                            QString type) {
    Json request = Json::object();
    request["type"] = type;
    putIfPresent(request, "response", response);
    auto rejecting = client_->put(urls_.url(requestsPath(fundId) / requestId / "reject"),
                                  requestBody("request", std::move(request)));
    co_await std::move(rejecting);
}

QCoro::Task<void> RequestApi::deleteRequest(FundId fundId, qint64 requestId) {
    auto deleting = client_->deleteResource(urls_.url(requestsPath(fundId) / requestId));
    co_await std::move(deleting);
}

QCoro::Task<FundRequest> RequestApi::requestToJoinFund(QString identifier) {
    Json request = Json::object();
    // The fund is named by its identifier nested inside the request, as {"fund": {"identifier":
    // ...}}, since the caller has no fund id to put into the path.
    request["fund"] = Json{{"identifier", identifier}};
    auto asking = client_->post(urls_.url(myJoinRequestsPath()), requestBody("request", std::move(request)));
    const ApiResponse response = co_await std::move(asking);
    co_return readRequest(parseReplyBody(response.body));
}

QUrl RequestApi::myJoinRequestPageUrl(const RequestCursor& cursor) const {
    // The cursor is compact JSON in a query value, so it is encoded first: its quotes and braces,
    // or an ampersand in a text, would otherwise disturb the query. No filter or sort parameter is
    // added here.
    return urls_.url(myJoinRequestsPath(), QStringLiteral("cursor=") + encodeRawQueryValue(QString::fromUtf8(
                                                                           toJsonBytes(toJson(cursor)))));
}

QCoro::Task<RequestPage> RequestApi::fetchMyJoinRequestPage(RequestCursor cursor) {
    auto request = client_->get(myJoinRequestPageUrl(cursor));
    auto read = staleFallback<RequestPage>(std::move(request), parseRequestPage);
    co_return co_await std::move(read);
}

QCoro::Task<FundRequest> RequestApi::createJoinInvitation(FundId fundId, qint64 memberId, qint64 mobile) {
    Json body = Json::object();
    // The mobile number belongs to the invited user and stands under the request, while the member
    // the invitation is for stands beside it, so the body is built whole instead of through
    // requestBody.
    body["request"] = Json{{"createdForUser", Json{{"mobile", mobile}}}};
    body["member"] = Json{{"id", memberId}};
    auto inviting = client_->post(urls_.url(requestsPath(fundId) / "join"), toJsonBytes(body));
    const ApiResponse response = co_await std::move(inviting);
    FundRequest invitation = readRequest(parseReplyBody(response.body));
    // Type and status are set here whatever the reply held: a new invitation is a pending join
    // request, and callers can rely on both fields.
    invitation.type = requesttype::join;
    invitation.status = requeststatus::pending;
    co_return invitation;
}

QCoro::Task<FundRequest> RequestApi::respondToJoinRequest(FundId fundId, qint64 requestId, QString status,
                                                          std::optional<Member> member,
                                                          std::optional<MemberProfile> profile) {
    auto answering = client_->put(urls_.url(requestsPath(fundId) / "join" / requestId),
                                  joinAnswerBody(status, member, profile));
    const ApiResponse response = co_await std::move(answering);
    const Json body = parseReplyBody(response.body);
    const Json& answered = requiredObject(replyData(body), "request");
    // Only the answer's date and author come from the reply. The id and status are those the
    // caller sent, and createdAt is the empty date, so this result is no replacement for a fully
    // read request.
    FundRequest result;
    result.id = requestId;
    result.status = status;
    result.createdAt = emptyJalaliDate();
    result.respondedAt = requiredApiDate(answered, "respondedAt");
    result.respondedBy = optional<qint64>(answered, "respondedBy");
    // Stored once the reply has been read: a reply of the wrong shape stores nothing.
    if (member && member->id == 0) {
        // Runs only for a member created by this answer (id 0), since an existing member uses up
        // no new membership number. The wait comes before co_return, so a failure to store raises
        // even though the server has already accepted the answer.
        auto storing =
            fundprefs::storeNextMembershipNumberAfter(*prefs_, fundId.value(), member->membershipNumber);
        co_await std::move(storing);
    }
    co_return result;
}

QCoro::Task<std::optional<Member>> RequestApi::respondToInvitation(FundId fundId, QString status) {
    Json request = Json::object();
    request["status"] = status;
    auto answering =
        client_->put(urls_.url(requestsPath(fundId) / "join"), requestBody("request", std::move(request)));
    const ApiResponse response = co_await std::move(answering);
    const Json body = parseReplyBody(response.body);
    // The data part is optional here: a reply without it, or with something other than an object,
    // counts as success without a member, not as an error.
    const auto data = optional<Json>(body, "data");
    if (!data || !data->is_object())
        co_return std::nullopt;
    // The answer may come with the user's new membership; a caller must be ready for none even
    // when data is present.
    co_return optionalRecord(*data, "member", parseMember);
}

RequestSortItem RequestApi::readSortOrder() const {
    return lists_.readSortOrder<RequestList>();
}

QCoro::Task<void> RequestApi::saveSortOrder(RequestSortItem order) {
    // Hands back the task of lists_ directly, with no coroutine of its own in between.
    return lists_.saveSortOrder<RequestList>(order);
}

} // namespace pelvora
