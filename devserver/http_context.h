// What every route needs: the state, the token signer, and the handler wrappers.
#pragma once

#include <httplib.h>

#include <functional>
#include <string>
#include <vector>

#include "jwt.h"
#include "server_state.h"

namespace pelvora::devserver {

struct Context {
    ServerState& state;
    JwtSigner& signer;
};

// The signed-in caller of an authenticated request.
struct Auth {
    Session& session;
    User& user;
};

using PublicHandler = std::function<void(const httplib::Request&, httplib::Response&)>;
using AuthedHandler = std::function<void(const httplib::Request&, httplib::Response&, Auth&)>;

// Runs the handler under the state lock; an HttpError or malformed input becomes an error reply.
httplib::Server::Handler open(Context& ctx, PublicHandler handler);
// As open, after checking the bearer token (401 when missing or bad). When the caller's fund
// claims differ from those of the token afterwards, the reply carries a fresh token in `jwt`.
httplib::Server::Handler authed(Context& ctx, AuthedHandler handler);

// The id captured by the route's pattern at the given index; 404 when it is no id.
std::int64_t pathId(const httplib::Request& req, std::size_t index, const std::string& notFoundMessage);

// A fund the caller belongs to (404 unknown, 403 not a member) and the caller's membership.
struct FundAccess {
    Fund& fund;
    Member& member;
    // Whether the member may write the section with the given permission letter.
    bool canWrite(const char* section) const;
    // Whether the member may read it: a writer, or "r" in the section's letter.
    bool canRead(const char* section) const;
    bool manages() const;
};
FundAccess fundAccess(Context& ctx, Auth& auth, std::int64_t fundId);
// Whether the member is the caller or one the caller leads.
bool inCallersGroup(const ServerState& state, const FundAccess& access, std::int64_t memberId);

// The texts of the errors many routes answer.
inline constexpr char kFundNotFound[] = "صندوق یافت نشد.";
inline constexpr char kMemberNotFound[] = "عضو یافت نشد.";
inline constexpr char kWrongCode[] = "کد وارد شده صحیح نیست.";
// 400 for a list filter that cannot be read.
HttpError badFilter(const std::string& key);

// One page of a cursor-paged list. The cursor (query "cursor", percent-encoded JSON) names the
// sort key with a position object and `desc`; rows are sorted by that key, then by id.
struct PageRequest {
    std::vector<std::string> sortKeys; // the first is the default
    std::size_t pageSize = 20;
};
Json pageOf(std::vector<Json> rows, const httplib::Request& req, const PageRequest& paging);

// Where the cursor of a list kept in its order places the page: the sort key it names, the direction and,
// after a first page, the sort value and id of the row that ended the previous page.
struct Seek {
    std::string key;
    bool desc = false;
    bool fromStart = true;
    Json value; // the previous page's last sort value
    std::int64_t id = 0;
};
Seek seekOf(const httplib::Request& req, const PageRequest& paging);
// The cursor that goes on after a row with the given sort value and id.
Json cursorAfter(const Seek& seek, const Json& value, std::int64_t id);
// The query parameters "filters" and "cursor" as JSON objects (empty when missing or null); 400 when
// malformed.
Json queryFilters(const httplib::Request& req);
Json queryCursor(const httplib::Request& req);

} // namespace pelvora::devserver
