// The routes of a fund's notifications, their recipients, and the signed-in user's inbox.
#include "request_wire.h"
#include "routes.h"

#include <algorithm>

namespace pelvora::devserver {

std::int64_t unreadNotificationCountFor(const RequestState& requests, std::optional<std::int64_t> fundId,
                                        std::int64_t userId) {
    std::int64_t count = 0;
    for (const DeliveryRecord& d : requests.deliveries) {
        if (d.recipientId != userId || d.deletedAt || d.readAt)
            continue;
        const auto n = requests.notifications.find(d.notificationId);
        count += n != requests.notifications.end() && (!fundId || n->second.fundId == *fundId);
    }
    return count;
}

namespace {

const char kNotificationNotFound[] = "اطلاعیه یافت نشد.";
const char kRecipientNotFound[] = "گیرنده یافت نشد.";

NotificationRecord& notificationIn(ServerState& state, std::int64_t fundId, std::int64_t id) {
    auto it = state.requests.notifications.find(id);
    if (it == state.requests.notifications.end() || it->second.fundId != fundId)
        throw notFound(kNotificationNotFound);
    return it->second;
}

// The users of the fund's active members that are linked to a user.
std::vector<std::int64_t> fundUsers(const ServerState& state, std::int64_t fundId) {
    std::vector<std::int64_t> users;
    for (const auto& [id, m] : state.members)
        if (m.fundId == fundId && m.userId && !m.withdrawalDate)
            users.push_back(*m.userId);
    return users;
}

// The chosen users, each a user of the fund's active members; without a list every such user but the sender
// (who never receives their own notification, as the client's picker leaves them out too).
std::vector<std::int64_t> recipientIds(const ServerState& state, std::int64_t fundId, const Json& in,
                                       std::int64_t senderId) {
    std::vector<std::int64_t> members = fundUsers(state, fundId);
    if (!in.contains("recipientIDs") || in["recipientIDs"].is_null()) {
        std::erase(members, senderId);
        return members;
    }
    if (!in["recipientIDs"].is_array())
        throw invalidField("recipientIDs");
    std::vector<std::int64_t> ids;
    for (const Json& id : in["recipientIDs"]) {
        if (!id.is_number_integer() ||
            std::find(members.begin(), members.end(), id.get<std::int64_t>()) == members.end())
            throw HttpError(422, "گیرنده انتخاب‌شده عضو صندوق نیست.",
                            Json{{"field", "recipientIDs"}});
        ids.push_back(id.get<std::int64_t>());
    }
    return ids;
}

void readNotification(const Json& in, NotificationRecord& n) {
    const std::string title = requireText(in, "title");
    if (title.find_first_not_of(" \t\r\n") == std::string::npos)
        throw HttpError(422, "عنوان اطلاعیه را وارد کنید.", Json{{"field", "title"}});
    n.title = title;
    n.content = requireText(in, "content");
    n.priority = optString(in, "priority").value_or("متوسط");
    if (n.priority != "بالا" && n.priority != "متوسط")
        throw invalidField("priority");
}

bool inRange(const std::string& at, const Json& filters) {
    if (!filters.contains("createdAt") || !filters["createdAt"].is_array() ||
        filters["createdAt"].size() != 2)
        return true;
    const Json& range = filters["createdAt"];
    return !(range[0].is_string() && at < range[0].get<std::string>()) &&
           !(range[1].is_string() && at > range[1].get<std::string>());
}

// The caller's live delivery of a notification; 404 when there is none.
DeliveryRecord& ownDelivery(ServerState& state, std::int64_t notificationId, std::int64_t userId) {
    DeliveryRecord* d = liveDelivery(state.requests, notificationId, userId);
    if (!d || !state.requests.notifications.count(notificationId))
        throw notFound(kNotificationNotFound);
    return *d;
}

void deleteFor(DeliveryRecord& d, std::int64_t by) {
    d.deletedAt = isoInstant(unixNow());
    d.deletedBy = by;
}

void registerFundNotificationRoutes(httplib::Server& server, Context& ctx) {
    const std::string collection = R"(/v1/fund/(\d+)/notification)";
    const std::string one = collection + R"(/(\d+))";

    server.Get(collection,
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                   const bool all = access.canRead("n");
                   const Json filters = queryFilters(req);
                   std::vector<Json> rows;
                   for (const auto& [id, n] : ctx.state.requests.notifications) {
                       if (n.fundId != access.fund.id || !inRange(n.createdAt, filters))
                           continue;
                       const DeliveryRecord* d = liveDelivery(ctx.state.requests, id, auth.user.id);
                       if (!d && !all)
                           continue;
                       Json row = Json::object();
                       if (d)
                           row["recipient"] = d->readAt ? Json{{"readAt", *d->readAt}} : Json::object();
                       const Json fields = notificationJson(n);
                       for (const auto& [key, value] : fields.items())
                           row[key] = value;
                       rows.push_back(row);
                   }
                   sendData(res, pageOf(std::move(rows), req, PageRequest{{"id"}}));
               }));

    server.Get(
        collection + "/statistics",
        authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
            FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
            sendData(res,
                     Json{{"statistics",
                           Json{{"unreadCount", unreadNotificationCountFor(ctx.state.requests, access.fund.id,
                                                                           auth.user.id)}}}});
        }));

    server.Get(one, authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                   const NotificationRecord& n =
                       notificationIn(ctx.state, access.fund.id, pathId(req, 2, kNotificationNotFound));
                   DeliveryRecord* d = liveDelivery(ctx.state.requests, n.id, auth.user.id);
                   if (!access.canRead("n") && !d)
                       throw notFound(kNotificationNotFound);
                   // Opening the details reads the notification, as its content does.
                   if (d)
                       markRead(*d);
                   Json out = Json::object();
                   Json creator = ctx.state.userName(n.createdBy);
                   if (!creator.is_null())
                       out["creator"] = creator;
                   if (n.updatedBy) {
                       Json updater = ctx.state.userName(*n.updatedBy);
                       if (!updater.is_null())
                           out["updater"] = updater;
                   }
                   const Json fields = notificationJson(n);
                   for (const auto& [key, value] : fields.items())
                       out[key] = value;
                   sendData(res, Json{{"notification", out}});
               }));

    // Reading the content marks the caller's delivery read.
    server.Get(one + "/content",
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                   const NotificationRecord& n =
                       notificationIn(ctx.state, access.fund.id, pathId(req, 2, kNotificationNotFound));
                   DeliveryRecord* d = liveDelivery(ctx.state.requests, n.id, auth.user.id);
                   if (!d && !access.canRead("n"))
                       throw notFound(kNotificationNotFound);
                   Json out{{"content", n.content}};
                   if (d) {
                       markRead(*d);
                       out["recipient"] = Json{{"readAt", *d->readAt}};
                   }
                   sendData(res, Json{{"notification", out}});
               }));

    server.Post(collection,
                authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                    FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                    if (!access.canWrite("n"))
                        throw forbidden();
                    const Json body = parseBody(req);
                    const Json& in = requireObject(body, "notification");
                    NotificationRecord n;
                    readNotification(in, n);
                    const std::vector<std::int64_t> recipients =
                        recipientIds(ctx.state, access.fund.id, in, auth.user.id);
                    n.id = ctx.state.nextId("notification");
                    n.fundId = access.fund.id;
                    n.createdAt = isoInstant(unixNow());
                    n.createdBy = auth.user.id;
                    ctx.state.requests.notifications[n.id] = n;
                    for (std::int64_t user : recipients)
                        deliver(ctx.state.requests, n.id, user, auth.user.id);
                    sendData(res, Json{{"notification", notificationJson(n)}}, 201);
                }));

    server.Put(one, authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                   NotificationRecord& n =
                       notificationIn(ctx.state, access.fund.id, pathId(req, 2, kNotificationNotFound));
                   if (!access.canWrite("n"))
                       throw forbidden();
                   const Json body = parseBody(req);
                   NotificationRecord updated = n;
                   readNotification(requireObject(body, "notification"), updated);
                   updated.updatedAt = isoInstant(unixNow());
                   updated.updatedBy = auth.user.id;
                   n = updated;
                   sendData(res, Json::object());
               }));

    server.Delete(one, authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                      FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                      const std::int64_t id =
                          notificationIn(ctx.state, access.fund.id, pathId(req, 2, kNotificationNotFound)).id;
                      if (!access.canWrite("n"))
                          throw forbidden();
                      ctx.state.requests.notifications.erase(id);
                      std::erase_if(ctx.state.requests.deliveries,
                                    [id](const DeliveryRecord& d) { return d.notificationId == id; });
                      sendData(res, Json::object());
                  }));

    server.Get(one + "/recipient",
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                   const NotificationRecord& n =
                       notificationIn(ctx.state, access.fund.id, pathId(req, 2, kNotificationNotFound));
                   if (!access.canRead("n"))
                       throw forbidden();
                   Json list = Json::array();
                   for (const DeliveryRecord& d : ctx.state.requests.deliveries) {
                       if (d.notificationId != n.id)
                           continue;
                       auto user = ctx.state.users.find(d.recipientId);
                       if (user == ctx.state.users.end())
                           continue;
                       Member* member = ctx.state.membership(n.fundId, d.recipientId);
                       const Json name =
                           member ? memberName(ctx.state, *member) : ctx.state.userName(d.recipientId);
                       Json row{{"recipientID", d.recipientId}};
                       if (d.readAt)
                           row["readAt"] = *d.readAt;
                       if (d.deletedBy)
                           row["deletedBy"] = *d.deletedBy;
                       row["mobile"] = user->second.mobile;
                       row["firstName"] = name.is_object() ? name.value("firstName", "") : "";
                       row["lastName"] = name.is_object() ? name.value("lastName", "") : "";
                       list.push_back(row);
                   }
                   sendData(res, Json{{"recipients", list}});
               }));

    server.Get(one + R"(/recipient/(\d+))",
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                   const NotificationRecord& n =
                       notificationIn(ctx.state, access.fund.id, pathId(req, 2, kNotificationNotFound));
                   const std::int64_t recipient = pathId(req, 3, kRecipientNotFound);
                   if (!access.canRead("n") && recipient != auth.user.id)
                       throw forbidden();
                   for (const DeliveryRecord& d : ctx.state.requests.deliveries)
                       if (d.notificationId == n.id && d.recipientId == recipient) {
                           sendData(res, Json{{"recipient", deliveryDetailsJson(ctx.state, d)}});
                           return;
                       }
                   throw notFound(kRecipientNotFound);
               }));

    server.Post(one + "/recipient",
                authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                    FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                    const NotificationRecord& n =
                        notificationIn(ctx.state, access.fund.id, pathId(req, 2, kNotificationNotFound));
                    if (!access.canWrite("n"))
                        throw forbidden();
                    const Json body = parseBody(req);
                    const Json& in = requireObject(body, "recipient");
                    if (!in.contains("recipientIDs") || !in["recipientIDs"].is_array())
                        throw invalidField("recipientIDs");
                    for (std::int64_t user : recipientIds(ctx.state, access.fund.id, in, auth.user.id))
                        deliver(ctx.state.requests, n.id, user, auth.user.id);
                    sendData(res, Json::object(), 201);
                }));

    server.Delete(one + R"(/recipient/(\d+))",
                  authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                      FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                      const NotificationRecord& n =
                          notificationIn(ctx.state, access.fund.id, pathId(req, 2, kNotificationNotFound));
                      if (!access.canWrite("n"))
                          throw forbidden();
                      DeliveryRecord* d =
                          liveDelivery(ctx.state.requests, n.id, pathId(req, 3, kRecipientNotFound));
                      if (!d)
                          throw notFound(kRecipientNotFound);
                      deleteFor(*d, auth.user.id);
                      sendData(res, Json::object());
                  }));

    // A fund's notification deleted for the caller alone.
    server.Delete(R"(/v1/fund/(\d+)/recipient/notification/(\d+))",
                  authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                      FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                      const NotificationRecord& n =
                          notificationIn(ctx.state, access.fund.id, pathId(req, 2, kNotificationNotFound));
                      deleteFor(ownDelivery(ctx.state, n.id, auth.user.id), auth.user.id);
                      sendData(res, Json::object());
                  }));
}

void registerInboxRoutes(httplib::Server& server, Context& ctx) {
    server.Get(
        "/v1/recipient/notification",
        authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
            std::vector<Json> rows;
            for (const DeliveryRecord& d : ctx.state.requests.deliveries) {
                auto n = ctx.state.requests.notifications.find(d.notificationId);
                if (d.recipientId != auth.user.id || d.deletedAt ||
                    n == ctx.state.requests.notifications.end())
                    continue;
                Json row{{"notification", notificationJson(n->second)}};
                const Json fields = deliveryJson(d);
                for (const auto& [key, value] : fields.items())
                    row[key] = value;
                rows.push_back(row);
            }
            sendData(res, pageOf(std::move(rows), req, PageRequest{{"notificationID", "recipientID"}}));
        }));

    server.Get("/v1/recipient/notification/unread",
               authed(ctx, [&ctx](const httplib::Request&, httplib::Response& res, Auth& auth) {
                   sendData(res, Json{{"count", unreadNotificationCountFor(ctx.state.requests, std::nullopt,
                                                                           auth.user.id)}});
               }));

    // Opening an inbox item marks it read.
    server.Get(R"(/v1/recipient/notification/(\d+))",
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   DeliveryRecord& d =
                       ownDelivery(ctx.state, pathId(req, 1, kNotificationNotFound), auth.user.id);
                   markRead(d);
                   sendData(res, Json{{"recipient", deliveryDetailsJson(ctx.state, d)}});
               }));

    server.Delete(R"(/v1/recipient/notification/(\d+))",
                  authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                      DeliveryRecord& d =
                          ownDelivery(ctx.state, pathId(req, 1, kNotificationNotFound), auth.user.id);
                      deleteFor(d, auth.user.id);
                      sendData(res, Json::object());
                  }));
}

} // namespace

void registerNotificationRoutes(httplib::Server& server, Context& ctx) {
    registerFundNotificationRoutes(server, ctx);
    registerInboxRoutes(server, ctx);
}

} // namespace pelvora::devserver
