// Funds: the user's funds, one fund, create, update, delete, variables, logo, find by identifier.
#include <regex>

#include "routes.h"

namespace pelvora::devserver {

namespace {
// Optional texts that readFund copies under the same key. The name, establishmentDate and logoURL
// are left out because they are handled apart.
const char* const kFundTexts[] = {"identifier", "email",   "registrationNumber", "landline",
                                  "fax",        "address", "postalCode",         "description"};

// Strips spaces, tabs and line ends at both ends and keeps those inside. For "  ab " first is 2
// and the last kept index 3, so the length is 3 - 2 + 1 = 2. Text of blanks alone gives an empty
// string.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The checked content of a request's fund object. The logo address stays outside fields, so that
// each caller decides whether it counts.
struct FundInput {
    std::string name;
    Json fields = Json::object();
    std::optional<std::string> logoURL;
};

// Shared by create and update; it changes no state, so a throw leaves the funds as they were.
// selfId is the fund being updated, or 0 on create, where no existing fund is to be skipped.
FundInput readFund(const Context& ctx, const Json& in, std::int64_t selfId) {
    FundInput out;
    out.name = trimmed(requireText(in, "name"));
    if (out.name.empty())
        throw HttpError(422, "نام صندوق را وارد کنید.", Json{{"field", "name"}});
    // Absent texts get no key at all. As an update replaces the whole fields object, a text left
    // out of the request is removed from the fund.
    for (const char* key : kFundTexts)
        if (auto value = optString(in, key))
            out.fields[key] = *value;
    if (auto date = optString(in, "establishmentDate")) {
        if (!isApiDate(*date))
            throw invalidField("establishmentDate");
        out.fields["establishmentDate"] = *date;
    }
    if (out.fields.contains("identifier")) {
        // The whole identifier has to match: "abcd1234" passes, while "abc-1234" fails on the
        // hyphen and "abc123" on its length. Being static, the pattern is compiled once.
        static const std::regex pattern("[a-zA-Z0-9]{8,40}");
        const std::string identifier = out.fields["identifier"];
        if (!std::regex_match(identifier, pattern))
            throw HttpError(422, "شناسه فقط شامل حروف و اعداد انگلیسی و حداقل 8 کاراکتر است.",
                            Json{{"field", "identifier"}});
        // Uniqueness is checked by a scan of all funds, with case counting. Skipping selfId lets a
        // fund keep its own identifier on update, and a fund without one yields null, which equals
        // no string.
        for (const auto& [id, fund] : ctx.state.funds)
            if (id != selfId && fund.fields.value("identifier", Json()) == identifier)
                throw HttpError(422, "این شناسه قبلا ثبت شده است.", Json{{"field", "identifier"}});
    }
    // Handed over unchecked: create compares it with the marker "l", and update does not read it.
    out.logoURL = optString(in, "logoURL");
    return out;
}

// Adds what depends on the caller to the fund's JSON: the membership, the pending requests counted
// by that member's permissions, and the user's unread notifications.
Json myFundJson(const ServerState& state, const Fund& fund, const Member& member, std::int64_t userId) {
    Json out = state.fundJson(fund, false);
    out["member"] = state.memberJson(member);
    out["pendingRequestCount"] = pendingRequestCountFor(state, fund.id, member.permissions);
    out["unreadNotificationCount"] = unreadNotificationCountFor(state.requests, fund.id, userId);
    return out;
}

// The size test comes first so that the three reads stay in range. The casts are needed because a
// plain char may be signed, and byte 0xFF would then compare as -1.
bool isJpeg(const std::string& bytes) {
    return bytes.size() >= 4 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

// First half of a logo change. The image sent here is only checked, not kept; the client then PUTs
// the bytes to the returned address, and that handler attaches the logo. A fundId of 0 means the
// fund is yet to be created.
void startLogoUpload(Context& ctx, const httplib::Request& req, httplib::Response& res, Auth& auth,
                     std::int64_t fundId) {
    if (!isJpeg(req.body))
        throw HttpError(422, "فایل ارسالی تصویر JPEG نیست.");
    // The token must consist of letters and digits, since the upload route's pattern matches
    // nothing else.
    const std::string token = randomToken(32);
    ctx.state.uploads[token] = PendingUpload{auth.user.id, fundId, {}};
    sendData(res, Json{{"fund", Json{{"logoURL", ctx.state.baseUrl + "/upload/" + token}}}});
}

// Called after a change to an existing fund. The creation half of the audit stays as it was.
void touch(Fund& fund, const Auth& auth) {
    fund.audit.updatedAt = isoInstant(unixNow());
    fund.audit.updatedBy = auth.user.id;
}
} // namespace

void registerFundRoutes(httplib::Server& server, Context& ctx) {
    server.Get(
        "/v1/fund", authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
            std::vector<Json> rows;
            // Every fund is visited and kept only if the user has a membership in it; the row is
            // built with that same membership.
            for (const auto& [id, fund] : ctx.state.funds)
                if (const Member* member = ctx.state.membership(id, auth.user.id))
                    rows.push_back(myFundJson(ctx.state, fund, *member, auth.user.id));
            // The presence of "cursor" selects the form of the reply. Without it the full list
            // goes out at once and a name filter is not applied.
            if (!req.has_param("cursor")) {
                sendData(res, Json{{"funds", rows}});
                return;
            }
            // Paged form of the same list, with an optional name pattern.
            const Json filters = queryFilters(req);
            // Filtering comes before paging, so that pages are cut from the matching rows alone.
            if (auto pattern = optString(filters, "name"))
                std::erase_if(rows, [&](const Json& row) { return !likeMatch(row["name"], *pattern); });
            sendData(res, pageOf(std::move(rows), req, PageRequest{{"id", "name"}, 20}));
        }));

    server.Post("/v1/fund",
                authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                    const Json body = parseBody(req);
                    FundInput input = readFund(ctx, requireObject(body, "fund"), 0);
                    // "l" asks for the logo uploaded beforehand through the call without a fund.
                    // Any other logoURL, or "l" with nothing pending, creates the fund without a
                    // logo.
                    if (input.logoURL == "l" && auth.user.pendingLogoUrl) {
                        input.fields["logoURL"] = *auth.user.pendingLogoUrl;
                        // Cleared so that one upload serves one fund only.
                        auth.user.pendingLogoUrl.reset();
                    }
                    Fund& fund = ctx.state.createFund(auth.user.id, input.name, input.fields);
                    sendData(res, Json{{"fund", ctx.state.fundJson(fund, true)}}, 201);
                }));

    server.Get(R"(/v1/fund/identifier/([^/]+))",
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth&) {
                   const std::string identifier = req.matches[1].str();
                   // Any signed-in user can find a fund this way, member or not. The first exact
                   // match is returned, and readFund's uniqueness check keeps it the only one for
                   // identifiers set through it.
                   for (const auto& [id, fund] : ctx.state.funds)
                       if (fund.fields.value("identifier", Json()) == identifier) {
                           sendData(res, Json{{"fund", ctx.state.fundJson(fund, false)}});
                           return;
                       }
                   throw notFound("صندوقی با این شناسه یافت نشد.");
               }));

    server.Post("/v1/fund/logo",
                authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                    startLogoUpload(ctx, req, res, auth, 0);
                }));

    server.Get(R"(/v1/fund/(\d+))",
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   // Reading asks for no more than fundAccess; the calls that change the fund also
                   // require manages().
                   FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                   sendData(res, Json{{"fund", ctx.state.fundJson(access.fund, true)}});
               }));

    server.Put(R"(/v1/fund/(\d+))",
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                   if (!access.manages())
                       throw forbidden();
                   const Json body = parseBody(req);
                   // Passing the fund's own id lets the request repeat the current identifier
                   // without being refused as a duplicate.
                   FundInput input = readFund(ctx, requireObject(body, "fund"), access.fund.id);
                   // The logo changes only through its own calls.
                   if (access.fund.fields.contains("logoURL"))
                       input.fields["logoURL"] = access.fund.fields["logoURL"];
                   // Nothing is written until all checks have passed. The fields are replaced, not
                   // merged, which is why the logo had to be copied into input first.
                   access.fund.name = input.name;
                   access.fund.fields = input.fields;
                   touch(access.fund, auth);
                   sendData(res, Json::object());
               }));

    server.Delete(R"(/v1/fund/(\d+))",
                  authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                      FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                      if (!access.manages())
                          throw forbidden();
                      const Json body = parseBody(req);
                      // The client confirms the deletion by sending the fund's name. Blanks around
                      // it are ignored, but the rest must be equal, case included.
                      const std::string name = trimmed(requireText(requireObject(body, "fund"), "name"));
                      if (name != access.fund.name)
                          throw HttpError(422, "نام صندوق به درستی وارد نشده است.", Json{{"field", "name"}});
                      // access.fund refers to the entry being removed, so it must not be used
                      // after this call.
                      ctx.state.deleteFund(access.fund.id);
                      sendData(res, Json::object());
                  }));

    server.Put(R"(/v1/fund/(\d+)/variables)",
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                   if (!access.manages())
                       throw forbidden();
                   const Json body = parseBody(req);
                   auto value = optBool(requireObject(body, "fundVariables"), "memberProfileAccess");
                   // This tests whether the flag was sent, not its value: false is a valid setting
                   // and passes.
                   if (!value)
                       throw invalidField("memberProfileAccess");
                   access.fund.memberProfileAccess = *value;
                   touch(access.fund, auth);
                   sendData(res, Json::object());
               }));

    server.Post(R"(/v1/fund/(\d+)/logo)",
                authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                    FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                    if (!access.manages())
                        throw forbidden();
                    // With the real fund id in the pending entry, the later PUT writes the address
                    // straight into this fund.
                    startLogoUpload(ctx, req, res, auth, access.fund.id);
                }));

    server.Delete(R"(/v1/fund/(\d+)/logo)",
                  authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                      FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                      if (!access.manages())
                          throw forbidden();
                      // Erasing a missing key does nothing, so a repeated delete also succeeds;
                      // the audit is updated each time.
                      access.fund.fields.erase("logoURL");
                      touch(access.fund, auth);
                      sendData(res, Json::object());
                  }));
}

} // namespace pelvora::devserver
