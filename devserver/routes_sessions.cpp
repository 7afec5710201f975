// The signed-in user's sessions (devices) and the push token of this one.
#include <algorithm>

#include "routes.h"

namespace pelvora::devserver {

// Registers four handlers on the server, each wrapped in authed, which hands them the caller's
// user and session as auth. They all work on ctx.state.sessions or the caller's own entry, and ctx
// is captured by reference, so it must outlive the server's use of these handlers.
void registerSessionRoutes(httplib::Server& server, Context& ctx) {
    server.Get("/v1/user/session",
               authed(ctx, [&ctx](const httplib::Request&, httplib::Response& res, Auth& auth) {
                   std::vector<const Session*> mine;
                   // Holds pointers to the map's own entries instead of copies, so nothing may
                   // erase from the map until the reply is built.
                   for (const auto& [id, session] : ctx.state.sessions)
                       if (session.userId == auth.user.id)
                           mine.push_back(&session);
                   // Descending by login: values 100, 300, 200 come out as 300, 200, 100.
                   std::sort(mine.begin(), mine.end(),
                             [](const Session* a, const Session* b) { return a->login > b->login; });
                   Json sessions = Json::array();
                   for (const Session* session : mine)
                       sessions.push_back(ctx.state.sessionJson(*session, session->id == auth.session.id));
                   sendData(res, Json{{"sessions", sessions}});
               }));

    server.Delete(R"(/v1/user/session/([^/]+))",
                  authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                      auto it = ctx.state.sessions.find(req.matches[1].str());
                      // An unknown id and another user's session give the same error, so the reply
                      // doesn't reveal that the id exists. The end() test must come first, since
                      // the second test dereferences the iterator.
                      if (it == ctx.state.sessions.end() || it->second.userId != auth.user.id)
                          throw notFound("نشست یافت نشد.");
                      ctx.state.sessions.erase(it);
                      sendData(res, Json::object());
                  }));

    server.Delete("/v1/user/session",
                  authed(ctx, [&ctx](const httplib::Request&, httplib::Response& res, Auth& auth) {
                      ctx.state.sessions.erase(auth.session.id);
                      sendData(res, Json::object());
                  }));

    server.Put("/v1/user/session",
               authed(ctx, [](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   const Json body = parseBody(req);
                   // Assigned even when optString yields no value, so a request without a token
                   // replaces the stored one instead of keeping it.
                   auth.session.fcmToken = optString(requireObject(body, "session"), "fcmToken");
                   sendData(res, Json::object());
               }));
}

} // namespace pelvora::devserver
