/*
 * Wraps route handlers with what they share: the lock of the state, the session check and the
 * turning of exceptions into error replies. A signed-in request goes from bearer token to session
 * to user, runs its handler, then drops cached figures after a write and may receive a fresh
 * token. The rest serves the handlers: ids from the path, a member's rights in a fund, and pages
 * of sorted rows. A page's cursor carries the sort value and id of its last row, and the next
 * request resumes strictly after that position.
 */
#include "http_context.h"

#include <algorithm>

namespace pelvora::devserver {

namespace {
const char kUnauthorized[] = "هویت احراز نشد؛ لطفا دوباره وارد شوید.";

// The JSON exceptions derive from std::exception, so their clause must stand before the general
// one, or a badly typed body would be answered with 500 instead of 400. Nothing is rethrown, so
// the caller's code after this call still runs.
template <typename Body> void guarded(httplib::Response& res, Body&& body) {
    try {
        body();
    } catch (const HttpError& e) {
        sendError(res, e.status, e.what(), e.data);
    } catch (const nlohmann::json::exception&) {
        sendError(res, 400, "بدنه درخواست نامعتبر است.");
    } catch (const std::exception&) {
        sendError(res, 500, "خطای داخلی سرور");
    }
}

// Gives an empty text when the header is missing, has another scheme or holds nothing after the
// prefix. The prefix is matched with its exact case.
std::string bearerToken(const httplib::Request& req) {
    const std::string header = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    if (header.size() <= prefix.size() || header.compare(0, prefix.size(), prefix) != 0)
        return {};
    return header.substr(prefix.size());
}

// A missing parameter and a JSON null both count as an empty object; text that does not parse, or
// a value such as [1], is a 400.
Json parseQueryJson(const httplib::Request& req, const char* name) {
    if (!req.has_param(name))
        return Json::object();
    Json value = parseJson(req.get_param_value(name));
    if (value.is_null())
        return Json::object();
    if (value.is_discarded() || !value.is_object())
        throw HttpError(400, std::string("پارامتر ") + name + " نامعتبر است.");
    return value;
}

// Orders two JSON values of one sort key: numbers and texts by value, null first.
bool jsonLess(const Json& a, const Json& b) {
    if (a.is_null() || b.is_null())
        return a.is_null() && !b.is_null();
    if (a.is_number() && b.is_number())
        return a.get<double>() < b.get<double>();
    if (a.is_string() && b.is_string())
        return a.get<std::string>() < b.get<std::string>();
    // Values of different kinds are ordered by kind, so a mixed column still sorts consistently.
    return a.type() < b.type();
}
} // namespace

httplib::Server::Handler open(Context& ctx, PublicHandler handler) {
    return [&ctx, handler](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(ctx.state.mutex);
        guarded(res, [&] { handler(req, res); });
    };
}

// The lock is held from the token check to the signing of the new token, so no other request
// wrapped here changes the state in between.
httplib::Server::Handler authed(Context& ctx, AuthedHandler handler) {
    return [&ctx, handler](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(ctx.state.mutex);
        const auto payload = ctx.signer.verify(bearerToken(req), unixNow());
        // A failed verification leaves a null here, which then falls through the session and user
        // lookups to the single 401 below.
        const Json jti = payload ? payload->value("jti", Json()) : Json();
        auto session =
            jti.is_string() ? ctx.state.sessions.find(jti.get<std::string>()) : ctx.state.sessions.end();
        auto user = session == ctx.state.sessions.end() ? ctx.state.users.end()
                                                        : ctx.state.users.find(session->second.userId);
        if (user == ctx.state.users.end()) {
            sendError(res, 401, kUnauthorized);
            return;
        }
        // Copied before the handler runs, because a handler that erases the session makes the
        // iterator unusable.
        const std::string sessionId = session->first;
        const std::int64_t userId = user->first;
        session->second.lastActivity = unixNow();
        Auth auth{session->second, user->second};
        guarded(res, [&] { handler(req, res, auth); });
        // Runs even when the handler failed, since it may have changed records before it threw.
        if (req.method != "GET")
            ctx.state.figures.invalidate(fundOfPath(req.path));
        // The handler may have ended the session (sign-out): then no new token.
        auto still = ctx.state.sessions.find(sessionId);
        if (res.status == 401 || still == ctx.state.sessions.end())
            return;
        // Compares the fund claims in the token with the current ones, so a request that changes
        // the caller's memberships or rights brings back a token that matches. The payload is
        // present here, as no user is found without it.
        if (ctx.state.fundClaims(userId) != payload->value("fun", Json()))
            res.set_header("jwt", ctx.signer.sign(ctx.state.tokenPayload(still->second)));
    };
}

// Index 1 is the first capture, as match 0 is the whole path. An id that does not parse gets the
// same 404 as an unknown one.
std::int64_t pathId(const httplib::Request& req, std::size_t index, const std::string& notFoundMessage) {
    if (index >= req.matches.size())
        throw notFound(notFoundMessage);
    auto id = parseId(req.matches[index].str());
    if (!id)
        throw notFound(notFoundMessage);
    return *id;
}

// The key is tested first, because [] on a missing key would insert it or, on a const value, be
// undefined.
bool FundAccess::canWrite(const char* section) const {
    return manages() || (member.permissions.contains(section) && member.permissions[section] == "w");
}

bool FundAccess::canRead(const char* section) const {
    return canWrite(section) || (member.permissions.contains(section) && member.permissions[section] == "r");
}

// Looks one level down only: a member led by someone whom the caller leads is not in the group.
bool inCallersGroup(const ServerState& state, const FundAccess& access, std::int64_t memberId) {
    if (memberId == access.member.id)
        return true;
    const auto it = state.members.find(memberId);
    return it != state.members.end() && it->second.leaderId == access.member.id;
}

HttpError badFilter(const std::string& key) {
    return HttpError(400, "فیلتر " + key + " نامعتبر است.");
}

// Only the boolean true counts; a 1 or the text "true" does not.
bool FundAccess::manages() const {
    return member.permissions.contains("a") && member.permissions["a"] == true;
}

FundAccess fundAccess(Context& ctx, Auth& auth, std::int64_t fundId) {
    auto fund = ctx.state.funds.find(fundId);
    if (fund == ctx.state.funds.end())
        throw notFound("صندوق یافت نشد.");
    Member* member = ctx.state.membership(fundId, auth.user.id);
    if (!member)
        throw forbidden();
    return FundAccess{fund->second, *member};
}

Json queryFilters(const httplib::Request& req) {
    return parseQueryJson(req, "filters");
}

Json queryCursor(const httplib::Request& req) {
    return parseQueryJson(req, "cursor");
}

// The sort keys must not be empty, as the first is the default. A cursor that names a key without
// a position only chooses the order, and the page begins at the start.
Seek seekOf(const httplib::Request& req, const PageRequest& paging) {
    const Json cursor = parseQueryJson(req, "cursor");
    Seek seek;
    seek.key = paging.sortKeys.front();
    // If the cursor names several known keys, the last one visited wins.
    for (const auto& [name, value] : cursor.items())
        if (name != "desc" &&
            std::find(paging.sortKeys.begin(), paging.sortKeys.end(), name) != paging.sortKeys.end())
            seek.key = name;
    seek.desc = cursor.contains("desc") && cursor["desc"] == true;
    const Json position =
        cursor.contains(seek.key) && cursor[seek.key].is_object() ? cursor[seek.key] : Json::object();
    if (position.contains("id")) {
        seek.fromStart = false;
        seek.value = position.contains("v") ? position["v"] : Json(nullptr);
        seek.id = position["id"].is_number_integer() ? position["id"].get<std::int64_t>() : 0;
    }
    return seek;
}

// Writes the shape that seekOf reads, for example {"amount": {"v": 500, "id": 12}, "desc": true};
// "desc" is left out for ascending order.
Json cursorAfter(const Seek& seek, const Json& value, std::int64_t id) {
    Json next{{seek.key, Json{{"v", value}, {"id", id}}}};
    if (seek.desc)
        next["desc"] = true;
    return next;
}

Json pageOf(std::vector<Json> rows, const httplib::Request& req, const PageRequest& paging) {
    const Seek seek = seekOf(req, paging);
    const std::string& key = seek.key;
    const bool desc = seek.desc;

    auto before = [&](const Json& a, const Json& b) { // a comes before b in the chosen order
        const Json& va = a.contains(key) ? a[key] : Json(nullptr);
        const Json& vb = b.contains(key) ? b[key] : Json(nullptr);
        if (jsonLess(va, vb))
            return !desc;
        if (jsonLess(vb, va))
            return desc;
        // Equal values are ordered by id, in the same direction as the sort, so rows sharing a
        // value keep fixed places from one page to the next.
        const auto ia = a.value("id", std::int64_t{0}), ib = b.value("id", std::int64_t{0});
        return desc ? ia > ib : ia < ib;
    };
    std::stable_sort(rows.begin(), rows.end(), before);

    auto first = rows.begin();
    if (!seek.fromStart) {
        const Json last{{"id", seek.id}, {key, seek.value}};
        // Finds the first row strictly after the cursor, even if the row it was taken from is
        // gone. With rows 300 (id 4), 500 (id 7) and 500 (id 9), a cursor at 500 and id 7 resumes
        // at id 9.
        first = std::upper_bound(rows.begin(), rows.end(), last,
                                 [&](const Json& value, const Json& row) { return before(value, row); });
    }
    Json items = Json::array();
    auto it = first;
    for (; it != rows.end() && items.size() < paging.pageSize; ++it)
        items.push_back(*it);

    Json next = nullptr;
    // The cursor stays null on the last page; the check for empty items also protects back() when
    // the page size is 0.
    if (it != rows.end() && !items.empty()) {
        const Json& lastRow = items.back();
        next = cursorAfter(seek, lastRow.contains(key) ? lastRow[key] : Json(nullptr),
                           lastRow.value("id", std::int64_t{0}));
    }
    return Json{{"items", items}, {"nextCursor", next}};
}

} // namespace pelvora::devserver
