// The routes of requests, join requests and invitations; the notification routes follow from here.
#include "loan_book.h"
#include "request_wire.h"
#include "routes.h"

#include <algorithm>

namespace pelvora::devserver {

namespace {

const char kRequestNotFound[] = "درخواست یافت نشد.";
const char kInvitationNotFound[] = "دعوتی یافت نشد.";
const char kUserNotFound[] = "کاربری با این شماره یافت نشد.";
// Also sent when a route for money requests is given one of another type, not only when the
// request was already answered.
const char kNotPending[] = "به این درخواست قبلا پاسخ داده شده است.";

// Join requests are left out on purpose of the routes gated by this test: creating, changing
// content, rejecting and approveRequest. They have their own routes, since approving one links a
// member.
bool isMoneyType(const std::string& type) {
    return type == kTypeDeposit || type == kTypeWithdrawal || type == kTypeInstallment || type == kTypeLoan;
}

// The body key of a money type's content.
const char* contentKey(const std::string& type) {
    // Any type not named here falls through to "loan", so callers check isMoneyType first.
    if (type == kTypeDeposit || type == kTypeWithdrawal)
        return "deposit";
    return type == kTypeInstallment ? "installment" : "loan";
}

// A request of another fund gets the same 404 as a missing one, so an id cannot be used through
// the wrong fund's path. The reference leads to the stored record; changes through it take effect
// at once.
FundRequestRecord& requestIn(ServerState& state, std::int64_t fundId, std::int64_t id) {
    auto it = state.requests.requests.find(id);
    if (it == state.requests.requests.end() || it->second.fundId != fundId)
        throw notFound(kRequestNotFound);
    return it->second;
}

// Unknown, foreign and withdrawn members are refused alike, with a 422 that names the caller's
// field rather than a 404, since the id comes from the body and not from the path.
Member& activeMemberIn(ServerState& state, std::int64_t fundId, std::int64_t memberId, const char* field) {
    auto it = state.members.find(memberId);
    if (it == state.members.end() || it->second.fundId != fundId || it->second.withdrawalDate)
        throw HttpError(422, "عضو انتخاب‌شده یافت نشد.", Json{{"field", field}});
    return it->second;
}

// Checks only the shape. An empty array passes, so a caller that needs at least one id must test
// for it.
std::vector<std::int64_t> idList(const Json& parent, const char* key) {
    if (!parent.contains(key) || !parent[key].is_array())
        throw invalidField(key);
    std::vector<std::int64_t> ids;
    for (const Json& id : parent[key]) {
        if (!id.is_number_integer())
            throw invalidField(key);
        ids.push_back(id.get<std::int64_t>());
    }
    return ids;
}

// A content object of the client (one-letter keys) with an integer amount.
Json readContent(const Json& request, const char* key) {
    const Json& content = requireObject(request, key);
    if (!optInt(content, "a"))
        throw invalidField(std::string(key) + ".a");
    Json out = content;
    // These two keys belong to the server: storedContent writes "m" and the installment routes
    // write "i". Dropping them keeps a client's own values out of the stored content.
    out.erase("m");
    out.erase("i");
    return out;
}

// The content as stored: "m" (the members) first, then the client's keys.
Json storedContent(const ServerState& state, const FundRequestRecord& r, const Json& content) {
    // Needs r.type and r.memberIds set beforehand, with ids that exist, because at() throws on an
    // unknown member and front() needs a non-empty list. Members [4, 9] of a deposit give "m" as
    // an array of two; member [4] of a loan gives a single object.
    Json out = Json::object();
    if (r.type == kTypeDeposit || r.type == kTypeWithdrawal) {
        Json members = Json::array();
        for (std::int64_t id : r.memberIds)
            members.push_back(requestMemberJson(state.members.at(id)));
        out["m"] = members;
    } else {
        out["m"] = requestMemberJson(state.members.at(r.memberIds.front()));
    }
    // The keys are copied last and would replace "m" if the content had one, which is why
    // readContent removes it first.
    for (const auto& [key, value] : content.items())
        out[key] = value;
    return out;
}

// The installment an installment request pays: the next unpaid one of its loan, none when the loan is not
// the fund's or is paid off. A changed request keeps its installment while it names the same loan.
std::optional<std::int64_t> installmentToPay(const ServerState& state, std::int64_t fundId,
                                             const Json& content, const Json& earlier = nullptr) {
    const auto loanId = optInt(content, "l");
    if (!loanId)
        return std::nullopt;
    // If the earlier content is {"l": 5, "i": 31} and the new one names loan 5, the answer stays
    // 31 even when another installment is now next. A change to loan 6 goes on to look up that
    // loan's next one. The default null is not an object and skips this step.
    if (earlier.is_object() && optInt(earlier, "l") == loanId && optInt(earlier, "i"))
        return optInt(earlier, "i");
    const auto loan = state.loans.loans.find(*loanId);
    if (loan == state.loans.loans.end() || loan->second.fundId != fundId)
        return std::nullopt;
    // No unpaid installment gives a null pointer, which becomes an empty result rather than an
    // error; the routes then store the request without "i".
    const Installment* next = figuresOf(state, loan->second).next;
    return next ? std::optional(next->id) : std::nullopt;
}

// Writes the four answer fields together, so a later answer replaces the earlier one completely,
// its text included. The answer time is renewed as well, so the 72 hours for editing count from
// the latest change.
void answer(FundRequestRecord& r, const std::string& status, std::optional<std::string> response,
            std::int64_t by) {
    r.status = status;
    r.response = std::move(response);
    r.respondedAt = isoInstant(unixNow());
    r.respondedBy = by;
}

bool textIn(const Json& list, const std::string& text) {
    // The type is tested before the comparison, so other values in a client's list are passed
    // over. An empty list matches nothing.
    return std::any_of(list.begin(), list.end(), [&](const Json& v) { return v.is_string() && v == text; });
}

// Whether the row passes the list filter {"type", "status", "createdBy", "createdAt": [from, to]}.
bool passes(const FundRequestRecord& r, const Json& filters) {
    // Filters of the wrong shape are ignored, while an empty array is a real filter that lets no
    // row through. The conditions add up: a row must pass each one that is present.
    if (filters.contains("type") && filters["type"].is_array() && !textIn(filters["type"], r.type))
        return false;
    if (filters.contains("status") && filters["status"].is_array() && !textIn(filters["status"], r.status))
        return false;
    if (auto by = optInt(filters, "createdBy"); by && *by != r.createdBy)
        return false;
    if (filters.contains("createdAt") && filters["createdAt"].is_array() &&
        filters["createdAt"].size() == 2) {
        const Json& range = filters["createdAt"];
        // Both ends are inclusive and compared as text; an end that is not a string leaves that
        // side open.
        if (range[0].is_string() && r.createdAt < range[0].get<std::string>())
            return false;
        if (range[1].is_string() && r.createdAt > range[1].get<std::string>())
            return false;
    }
    return true;
}

// The requests of the fund that the caller may see: every one with read access to requests, else their own.
std::vector<const FundRequestRecord*> visibleRequests(const ServerState& state, const FundAccess& access,
                                                      std::int64_t userId, const Json& filters) {
    // The list and the statistics both use this function, so the count agrees with the rows under
    // the same filter. The pointers lead into the stored map and must not be kept past an erase.
    const bool all = access.canRead("r");
    std::vector<const FundRequestRecord*> out;
    for (const auto& [id, r] : state.requests.requests)
        if (r.fundId == access.fund.id && (all || r.createdBy == userId || r.createdFor == userId) &&
            passes(r, filters))
            out.push_back(&r);
    return out;
}

void requireRequestWriter(const FundAccess& access) {
    if (!access.canWrite("r"))
        throw forbidden();
}

bool isInvitationRecord(const FundRequestRecord& r) {
    // A join request the user makes has the same creator and addressee, while an invitation has
    // two different ones: user 7 for user 7 is a request, manager 3 for user 7 an invitation. A
    // join record without an addressee compares as -1 and counts as an invitation.
    return r.type == kTypeJoin && r.createdFor.value_or(-1) != r.createdBy;
}

// The section rights an answer of a money request needs: deposits for deposit-kind requests, loans or loan
// turns for a loan, loans for an installment.
void requireAnswerRights(const FundAccess& access, const FundRequestRecord& r) {
    requireRequestWriter(access);
    // A join request falls to the last case and is refused here whatever the caller's rights. A
    // caller who writes "r" and "u" may answer a loan request but not an installment request.
    const bool allowed = (r.type == kTypeDeposit || r.type == kTypeWithdrawal) ? access.canWrite("d")
                         : r.type == kTypeLoan        ? access.canWrite("l") || access.canWrite("u")
                         : r.type == kTypeInstallment ? access.canWrite("l")
                                                      : false;
    if (!allowed)
        throw forbidden();
}

// 72 * 60 * 60 is 259200 seconds; the 64-bit first factor keeps the product and the subtraction
// from unixNow() in one type.
constexpr std::int64_t kResponseEditSeconds = std::int64_t{72} * 60 * 60;

// The fund's pending requests that wait for a manager's answer (invitations wait for their user).
std::int64_t pendingAnswerCount(const ServerState& state, std::int64_t fundId) {
    std::int64_t count = 0;
    // Join requests made by users are counted, since a manager answers them; only invitations are
    // left out.
    for (const auto& [id, r] : state.requests.requests)
        if (r.fundId == fundId && r.status == kStatusPending && !isInvitationRecord(r))
            ++count;
    return count;
}

// Creates the member of an approved join request from the body's member JSON, for the requesting user.
Member& createJoinedMember(ServerState& state, std::int64_t fundId, const Json& in, std::int64_t userId,
                           std::int64_t by, std::optional<std::string>& pendingAvatar) {
    // The number is checked for presence, sign and use before an id is taken, so a refused body
    // creates no member.
    const auto number = optInt(in, "membershipNumber");
    if (!number || *number <= 0)
        throw invalidField("member.membershipNumber");
    // Only active members of the same fund block a number, so the number of a withdrawn member can
    // be given out again.
    for (const auto& [id, m] : state.members)
        if (m.fundId == fundId && !m.withdrawalDate && m.membershipNumber == *number)
            throw HttpError(422, "این شماره عضویت قبلا ثبت شده است.", Json{{"field", "membershipNumber"}});
    Member member;
    member.id = state.nextId("member");
    member.fundId = fundId;
    member.userId = userId;
    member.leaderId = optInt(in, "leaderID");
    member.membershipNumber = *number;
    member.membershipDate = optString(in, "membershipDate").value_or(tehranDate(unixNow()));
    // Anything but an object becomes an empty object, so a member created without permissions
    // starts with none.
    member.permissions =
        in.contains("permissions") && in["permissions"].is_object() ? in["permissions"] : Json::object();
    if (in.contains("profile") && in["profile"].is_object()) {
        member.profile = in["profile"];
        member.profile.erase("memberID");
        // "a": the image uploaded before the member existed.
        if (member.profile.value("avatarURL", Json()) == "a") {
            // The pending image is used once and then cleared through the reference, so it does
            // not end up on the next member created too. Without a pending image the marker "a" is
            // replaced by null and is not stored as an address.
            member.profile["avatarURL"] = pendingAvatar ? Json(*pendingAvatar) : Json();
            pendingAvatar.reset();
        }
    } else {
        // Without a profile in the body only the first and last name are taken from the user; if
        // the user has no profile object either, the member's profile keeps its default.
        auto user = state.users.find(userId);
        if (user != state.users.end() && user->second.profile.is_object())
            member.profile = Json{{"firstName", user->second.profile.value("firstName", "")},
                                  {"lastName", user->second.profile.value("lastName", "")}};
    }
    member.audit = {isoInstant(unixNow()), by, std::nullopt, std::nullopt};
    // Returns the copy in the map, not the local one, so later changes through the reference reach
    // the stored member.
    return state.members[member.id] = member;
}

// Only the two final answers are accepted, so no route that uses this can set a request back to
// pending.
std::string requireStatus(const Json& request) {
    std::string status = requireText(request, "status");
    if (status != kStatusApproved && status != kStatusRejected)
        throw invalidField("status");
    return status;
}

void registerFundRequestRoutes(httplib::Server& server, Context& ctx) {
    // The fund id is capture 1 in each route built on this prefix, and an added request id is
    // capture 2. A new group in the prefix would shift the pathId indexes below.
    const std::string collection = R"(/v1/fund/(\d+)/request)";

    server.Get(collection,
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                   std::vector<Json> rows;
                   // Visibility and filter are applied before paging, so a page is cut from only
                   // the rows this caller may see.
                   for (const FundRequestRecord* r :
                        visibleRequests(ctx.state, access, auth.user.id, queryFilters(req)))
                       rows.push_back(requestRowJson(ctx.state, *r, false));
                   sendData(res, pageOf(std::move(rows), req, PageRequest{{"id"}}));
               }));

    server.Get(collection + "/statistics",
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                   const auto rows = visibleRequests(ctx.state, access, auth.user.id, queryFilters(req));
                   // This count follows the filter and the caller's view, unlike pendingCount: a
                   // filter that matches two rows gives 2 here while five requests may still be
                   // pending.
                   Json statistics{{"count", rows.size()}};
                   // For the fund's managers: every pending request that waits for their answer, whatever the
                   // filter (the drawer badge); a member without request access gets no pendingCount.
                   if (access.canRead("r"))
                       statistics["pendingCount"] = pendingAnswerCount(ctx.state, access.fund.id);
                   sendData(res, Json{{"statistics", statistics}});
               }));

    server.Post(collection,
                authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                    FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                    const Json body = parseBody(req);
                    const Json& in = requireObject(body, "request");
                    FundRequestRecord r;
                    r.type = requireText(in, "type");
                    // Join requests are refused here because they need the membership checks of
                    // their own routes.
                    if (!isMoneyType(r.type))
                        throw invalidField("type");
                    r.memberIds = idList(in, "memberIDs");
                    const bool severalAllowed = r.type == kTypeDeposit || r.type == kTypeWithdrawal;
                    // Deposits and withdrawals may name several members; loans and installments
                    // exactly one. Members [4, 9] are accepted for a deposit and refused for a
                    // loan.
                    if (r.memberIds.empty() || (!severalAllowed && r.memberIds.size() != 1))
                        throw invalidField("memberIDs");
                    // Must run before storedContent, which reads the members with at() and would
                    // throw a plain exception on an unknown id.
                    for (std::int64_t id : r.memberIds)
                        activeMemberIn(ctx.state, access.fund.id, id, "memberIDs");
                    const Json content = readContent(in, contentKey(r.type));
                    r.id = ctx.state.nextId("request");
                    r.fundId = access.fund.id;
                    r.createdAt = isoInstant(unixNow());
                    r.createdBy = auth.user.id;
                    // Type and members are already set at this point; storedContent reads both
                    // from the record.
                    r.content = storedContent(ctx.state, r, content);
                    std::optional<std::int64_t> installment;
                    if (r.type == kTypeInstallment)
                        installment = installmentToPay(ctx.state, r.fundId, content);
                    // An installment request with no installment to pay is still stored, only
                    // without "i", and the answer then has no "installment" either.
                    if (installment)
                        r.content["i"] = *installment;
                    ctx.state.requests.requests[r.id] = r;
                    Json data{{"request", requestJson(r)}};
                    if (installment)
                        data["installment"] = Json{{"id", *installment}};
                    sendData(res, data, 201);
                }));

    server.Put(collection + R"(/(\d+)/content)",
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                   FundRequestRecord& r =
                       requestIn(ctx.state, access.fund.id, pathId(req, 2, kRequestNotFound));
                   // Only the creator changes the content; a manager's write access does not help
                   // here.
                   if (r.createdBy != auth.user.id)
                       throw forbidden();
                   if (r.status != kStatusPending || !isMoneyType(r.type))
                       throw HttpError(422, kNotPending);
                   const Json body = parseBody(req);
                   const Json& in = requireObject(body, "request");
                   const Json content = readContent(in, contentKey(r.type));
                   std::optional<std::int64_t> installment;
                   // The old content is passed in before it is replaced below, so an unchanged
                   // loan keeps its installment. Swapping the two steps would lose the earlier
                   // "i".
                   if (r.type == kTypeInstallment)
                       installment = installmentToPay(ctx.state, r.fundId, content, r.content);
                   // Replaces the content as a whole: a key the client leaves out is gone
                   // afterwards. The type and the members stay, and "m" is built again from the
                   // current member data.
                   r.content = storedContent(ctx.state, r, content);
                   if (installment)
                       r.content["i"] = *installment;
                   sendData(res, Json::object());
               }));

    server.Put(collection + R"(/(\d+)/response)",
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                   FundRequestRecord& r =
                       requestIn(ctx.state, access.fund.id, pathId(req, 2, kRequestNotFound));
                   // The rights are checked again for an edit, so a responder who has lost them
                   // since can no longer change the answer.
                   requireAnswerRights(access, r);
                   if (r.status == kStatusPending)
                       throw HttpError(422, "این درخواست هنوز پاسخی ندارد.");
                   // Only its responder changes an answer, within 72 hours of it.
                   if (r.respondedBy != auth.user.id)
                       throw forbidden();
                   // The limit is strict: an answer 71 hours old can be changed, one exactly 72
                   // hours old cannot. The times are compared as text, which works because both
                   // come from isoInstant. An answer without a time counts as expired.
                   if (!r.respondedAt || *r.respondedAt <= isoInstant(unixNow() - kResponseEditSeconds))
                       throw HttpError(422, "مهلت ویرایش پاسخ به پایان رسیده است.");
                   const Json body = parseBody(req);
                   const Json& in = requireObject(body, "request");
                   const std::string status = requireStatus(in);
                   std::optional<std::string> response;
                   // A text is read only with a rejection. Changing a rejection to an approval
                   // therefore clears the earlier reason, because answer overwrites it with an
                   // empty value.
                   if (status == kStatusRejected)
                       response = optString(in, "response");
                   answer(r, status, response, auth.user.id);
                   sendData(res, Json::object());
               }));

    server.Put(
        collection + R"(/(\d+)/reject)",
        authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
            FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
            FundRequestRecord& r = requestIn(ctx.state, access.fund.id, pathId(req, 2, kRequestNotFound));
            // Who may answer first: a caller without that right learns nothing of the request's state.
            requireRequestWriter(access);
            // This test comes before requireAnswerRights, which refuses any type that is not
            // money; in the other order a request manager would get a 403 for a join request
            // instead of this 422.
            if (!isMoneyType(r.type))
                throw HttpError(422, kNotPending);
            requireAnswerRights(access, r);
            if (r.status != kStatusPending)
                throw HttpError(422, kNotPending);
            const Json body = parseBody(req);
            // The reason is optional: a rejection without "response" is stored with no text.
            answer(r, kStatusRejected, optString(requireObject(body, "request"), "response"), auth.user.id);
            sendData(res, Json::object());
        }));

    // By its creator (a user who is not a member yet may cancel a join request; a member who reads the
    // fund's requests cancels only a pending one), or by a request manager: an answered request, a pending
    // invitation with members access too, or their own.
    server.Delete(collection + R"(/(\d+))",
                  authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                      const std::int64_t fundId = pathId(req, 1, kFundNotFound);
                      // fundAccess is not called yet, because a caller who is not a member must
                      // still be able to cancel a join request; only the fund's existence is
                      // checked here.
                      if (!ctx.state.funds.count(fundId))
                          throw notFound(kFundNotFound);
                      FundRequestRecord& r = requestIn(ctx.state, fundId, pathId(req, 2, kRequestNotFound));
                      // An invitation is not its creator's own: if manager 3 invites user 7, own
                      // is false for 3, and deleting it while pending takes the members right
                      // below.
                      const bool own = r.createdBy == auth.user.id && !isInvitationRecord(r);
                      const bool pending = r.status == kStatusPending;
                      if (!ctx.state.membership(fundId, auth.user.id)) {
                          if (!own)
                              throw forbidden();
                      } else {
                          FundAccess access = fundAccess(ctx, auth, fundId);
                          bool allowed = false;
                          // For a request writer, answered requests are open to deletion whoever
                          // made them. A pending request of someone else stays refused, since it
                          // should be answered instead, unless it is an invitation and the caller
                          // also writes members.
                          if (access.canWrite("r"))
                              allowed = !pending || own || (isInvitationRecord(r) && access.canWrite("m"));
                          else if (access.canRead("r"))
                              allowed = own && pending;
                          else
                              allowed = r.createdBy == auth.user.id;
                          if (!allowed)
                              throw forbidden();
                      }
                      ctx.state.requests.requests.erase(r.id);
                      sendData(res, Json::object());
                  }));
}

void registerJoinRoutes(httplib::Server& server, Context& ctx) {
    // The signed-in user asks to join a fund found by its identifier.
    server.Post("/v1/fund/request/join",
                authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                    const Json body = parseBody(req);
                    const Json& fundRef = requireObject(requireObject(body, "request"), "fund");
                    const std::string identifier = requireText(fundRef, "identifier");
                    auto fund =
                        std::find_if(ctx.state.funds.begin(), ctx.state.funds.end(), [&](const auto& f) {
                            // A fund without an identifier gives null, which equals no string, so
                            // it cannot be found by this search.
                            return f.second.fields.value("identifier", Json()) == identifier;
                        });
                    if (fund == ctx.state.funds.end())
                        throw notFound(kFundNotFound);
                    if (ctx.state.membership(fund->first, auth.user.id))
                        throw HttpError(422, "شما عضو این صندوق هستید.");
                    // The addressee is compared, not the creator, so a pending invitation to this
                    // fund also blocks a new join request and the user is left with one open item.
                    for (const auto& [id, r] : ctx.state.requests.requests)
                        if (r.fundId == fund->first && r.type == kTypeJoin && r.status == kStatusPending &&
                            r.createdFor == auth.user.id)
                            throw HttpError(422, "درخواست پیوستن شما در انتظار پاسخ است.");
                    FundRequestRecord r;
                    r.id = ctx.state.nextId("request");
                    r.fundId = fund->first;
                    r.type = kTypeJoin;
                    r.createdAt = isoInstant(unixNow());
                    r.createdBy = auth.user.id;
                    // Setting the addressee to the creator is what marks this as a request and not
                    // an invitation; the answering routes depend on it.
                    r.createdFor = auth.user.id;
                    ctx.state.requests.requests[r.id] = r;
                    sendData(res, Json{{"request", requestJson(r)}}, 201);
                }));

    // The user's join requests and invitations in every fund that still wait for an answer.
    server.Get("/v1/fund/request/join",
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   std::vector<Json> rows;
                   for (const auto& [id, r] : ctx.state.requests.requests)
                       if (r.type == kTypeJoin && r.status == kStatusPending && r.createdFor == auth.user.id)
                           rows.push_back(requestRowJson(ctx.state, r, true));
                   // The rows come from several funds, so the fund id is given as a key beside the
                   // request id.
                   sendData(res, pageOf(std::move(rows), req, PageRequest{{"fundID", "id"}}));
               }));

    // A manager invites a user, by mobile number, to become a member that no user holds yet.
    server.Post(R"(/v1/fund/(\d+)/request/join)",
                authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                    FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                    requireRequestWriter(access);
                    const Json body = parseBody(req);
                    const Json& forUser = requireObject(requireObject(body, "request"), "createdForUser");
                    const auto mobile = optInt(forUser, "mobile");
                    if (!mobile)
                        throw invalidField("mobile");
                    const auto memberId = optInt(requireObject(body, "member"), "id");
                    if (!memberId)
                        throw invalidField("member.id");
                    // The member must already exist, be active and have no user, since accepting
                    // the invitation only links the user to this member and creates nothing.
                    Member& member = activeMemberIn(ctx.state, access.fund.id, *memberId, "member");
                    if (member.userId)
                        throw HttpError(422, "این عضو به کاربری متصل است.");
                    User* user = ctx.state.userByMobile(*mobile);
                    if (!user)
                        throw notFound(kUserNotFound);
                    if (ctx.state.membership(access.fund.id, user->id))
                        throw HttpError(422, "این کاربر عضو صندوق است.");
                    // A pending join request from the user blocks the invitation too; the manager
                    // answers that request instead.
                    for (const auto& [id, r] : ctx.state.requests.requests)
                        if (r.fundId == access.fund.id && r.type == kTypeJoin && r.status == kStatusPending &&
                            r.createdFor == user->id)
                            throw HttpError(422, "برای این کاربر درخواستی در انتظار پاسخ است.");
                    FundRequestRecord r;
                    r.id = ctx.state.nextId("request");
                    r.fundId = access.fund.id;
                    r.type = kTypeJoin;
                    r.createdAt = isoInstant(unixNow());
                    r.createdBy = auth.user.id;
                    r.createdFor = user->id;
                    // Accepting looks the member up by this id; an invitation without one cannot
                    // be accepted.
                    r.memberId = member.id;
                    ctx.state.requests.requests[r.id] = r;
                    // The member keeps the id of the invitation, so the two records refer to each
                    // other. It is set only after the request is stored.
                    member.joinRequestId = r.id;
                    sendData(res, Json{{"request", requestJson(r)}}, 201);
                }));

    // A manager answers a user's join request: links an existing member or creates one.
    server.Put(R"(/v1/fund/(\d+)/request/join/(\d+))",
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                   FundRequestRecord& r =
                       requestIn(ctx.state, access.fund.id, pathId(req, 2, kRequestNotFound));
                   // Both rights are needed, because an approval changes the members as well as
                   // the request.
                   if (!access.canWrite("m") || !access.canWrite("r"))
                       throw forbidden();
                   // Invitations are answered as not found here: they belong to the invited user,
                   // and a manager must not accept one on that user's behalf.
                   if (r.type != kTypeJoin || r.createdFor != r.createdBy)
                       throw notFound(kRequestNotFound);
                   if (r.status != kStatusPending)
                       throw HttpError(422, kNotPending);
                   const Json body = parseBody(req);
                   const std::string status = requireStatus(requireObject(body, "request"));
                   if (status == kStatusApproved) {
                       const Json& in = requireObject(body, "member");
                       // With user 7 linked to member 4, a body with "id": 9 gets a 428 that names
                       // user 7. Sent again with "userID": 7, it counts as confirmed and the move
                       // goes ahead.
                       if (Member* linked = ctx.state.membership(access.fund.id, r.createdBy)) {
                           // The user is linked to another member: moved to the new one only when the
                           // body names the user (the confirmed 428).
                           if (optInt(in, "userID") != r.createdBy)
                               throw HttpError(428, "این کاربر به عضو دیگری از صندوق متصل است.",
                                               Json{{"member", Json{{"userID", r.createdBy}}}});
                           linked->userId.reset();
                       }
                       // A missing id and 0 both mean that there is no member yet, so one is
                       // created from the body.
                       const auto id = optInt(in, "id").value_or(0);
                       if (id != 0) {
                           Member& member = activeMemberIn(ctx.state, access.fund.id, id, "member");
                           if (member.userId)
                               throw HttpError(422, "این عضو به کاربری متصل است.");
                           member.userId = r.createdBy;
                       } else {
                           // The pending image passed on is that of the manager who answers, not
                           // of the user who asked to join.
                           createJoinedMember(ctx.state, access.fund.id, in, r.createdBy, auth.user.id,
                                              auth.user.pendingAvatarUrl);
                       }
                   }
                   // The answer is recorded last, so a check that throws above leaves the request
                   // pending and it can be answered again.
                   answer(r, status, std::nullopt, auth.user.id);
                   sendData(res, Json{{"request", requestJson(r)}});
               }));

    // The invited user answers the fund's pending invitation.
    server.Put(R"(/v1/fund/(\d+)/request/join)",
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   // fundAccess is not used, since the invited user is usually not a member of the
                   // fund yet. The pending invitation addressed to them is what gives them the
                   // right to answer.
                   const std::int64_t fundId = pathId(req, 1, kFundNotFound);
                   auto invitation = std::find_if(ctx.state.requests.requests.begin(),
                                                  ctx.state.requests.requests.end(), [&](const auto& entry) {
                                                      const FundRequestRecord& r = entry.second;
                                                      // The last condition leaves out the user's own join
                                                      // request; without it a user could approve their own
                                                      // wish to join.
                                                      return r.fundId == fundId && r.type == kTypeJoin &&
                                                             r.status == kStatusPending &&
                                                             r.createdFor == auth.user.id &&
                                                             r.createdBy != auth.user.id;
                                                  });
                   if (invitation == ctx.state.requests.requests.end())
                       throw notFound(kInvitationNotFound);
                   FundRequestRecord& r = invitation->second;
                   const Json body = parseBody(req);
                   const std::string status = requireStatus(requireObject(body, "request"));
                   Json out = Json::object();
                   if (status == kStatusApproved) {
                       auto member =
                           r.memberId ? ctx.state.members.find(*r.memberId) : ctx.state.members.end();
                       // Checked again at acceptance, because since the invitation the member may
                       // have been linked to someone else, withdrawn or removed. A rejection skips
                       // these checks and goes through even then.
                       if (member == ctx.state.members.end() || member->second.userId ||
                           member->second.withdrawalDate)
                           throw HttpError(422, "عضو این دعوت دیگر در دسترس نیست.");
                       if (ctx.state.membership(fundId, auth.user.id))
                           throw HttpError(422, "شما عضو این صندوق هستید.");
                       // The link is made before memberJson is called, so the returned member
                       // already carries its user. A rejection returns an empty object.
                       member->second.userId = auth.user.id;
                       out["member"] = ctx.state.memberJson(member->second);
                   }
                   answer(r, status, std::nullopt, auth.user.id);
                   sendData(res, out);
               }));
}

} // namespace

// Approves without checking any rights; callers must do that first, as approveRequestOfBody does.
// It reports a refusal by returning false, without throwing, and changes nothing in that case.
bool approveRequest(ServerState& state, std::int64_t fundId, std::int64_t requestId,
                    std::int64_t responderUserId) {
    auto it = state.requests.requests.find(requestId);
    if (it == state.requests.requests.end())
        return false;
    FundRequestRecord& r = it->second;
    // Join requests are refused because approving one must also link or create a member, which
    // does not happen here.
    if (r.fundId != fundId || r.status != kStatusPending || !isMoneyType(r.type))
        return false;
    std::int64_t by = responderUserId;
    // A responder id of 0 means that no user is named; the approval is then recorded under the
    // fund's creator, or stays 0 when the fund is not found.
    if (by == 0) {
        auto fund = state.funds.find(fundId);
        by = fund == state.funds.end() ? 0 : fund->second.audit.createdBy;
    }
    answer(r, kStatusApproved, std::nullopt, by);
    return true;
}

// The digit groups of the request routes cannot match "join", so the order of these calls does not
// decide which handler a path reaches.
void registerRequestRoutes(httplib::Server& server, Context& ctx) {
    registerJoinRoutes(server, ctx);
    registerFundRequestRoutes(server, ctx);
    registerNotificationRoutes(server, ctx);
}

std::int64_t pendingRequestCountFor(const ServerState& state, std::int64_t fundId, const Json& permissions) {
    // Works on raw permission JSON instead of a FundAccess. {"r": "r"} and {"a": true} give the
    // count; {"d": "w"} and anything that is not an object give 0, where the statistics route
    // would leave the key out.
    const bool reads = permissions.is_object() &&
                       ((permissions.contains("a") && permissions["a"] == true) ||
                        (permissions.contains("r") && (permissions["r"] == "r" || permissions["r"] == "w")));
    return reads ? pendingAnswerCount(state, fundId) : 0;
}

void approveRequestOfBody(ServerState& state, std::int64_t fundId, const Json& body,
                          std::int64_t responderUserId) {
    // A body without a request is the normal case of an action that settles none, so it returns
    // without an error.
    if (!body.contains("request") || body["request"].is_null())
        return;
    // Only a manager of the fund's requests approves one.
    if (responderUserId != 0) {
        const Member* responder = state.membership(fundId, responderUserId);
        // A responder who is not a member of the fund gets null permissions, fails the object test
        // below and is refused. The constant reference keeps the temporary value alive to the end
        // of the block.
        const Json& p = responder ? responder->permissions : Json();
        // Read access is not enough: {"r": "r"} is refused, while {"r": "w"} or {"a": true}
        // passes. An id of 0 skips this whole check.
        const bool writes =
            p.is_object() && ((p.contains("a") && p["a"] == true) || (p.contains("r") && p["r"] == "w"));
        if (!writes)
            throw forbidden();
    }
    const Json& request = body["request"];
    const std::optional<std::int64_t> id = request.is_object() ? optInt(request, "id") : std::nullopt;
    // The test itself does the approving. A missing id, another fund's request, one already
    // answered and a join request all end in the same 422.
    if (!id || !approveRequest(state, fundId, *id, responderUserId))
        throw HttpError(422, "درخواست یافت نشد.", Json{{"field", "request"}});
}

} // namespace pelvora::devserver
