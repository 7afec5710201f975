// The routes of a fund's notifications, their recipients, and the signed-in user's inbox.
#include "fund_collection.h"
#include "request_wire.h"
#include "routes.h"

#include <algorithm>

namespace pelvora::devserver {

// Counts the user's deliveries that are neither read nor deleted. With a fund id it serves that
// fund's statistics; with std::nullopt it serves the inbox, across funds. With two unread
// deliveries in fund 7 and one in fund 9, fund 7 gives 2 and std::nullopt gives 3.
std::int64_t unreadNotificationCountFor(const RequestState& requests, std::optional<std::int64_t> fundId,
                                        std::int64_t userId) {
    std::int64_t count = 0;
    for (const DeliveryRecord& d : requests.deliveries) {
        if (d.recipientId != userId || d.deletedAt || d.readAt)
            continue;
        // A delivery whose notification is gone from the map adds 0, so the fund test reads
        // n->second only after the end() check.
        const auto n = requests.notifications.find(d.notificationId);
        count += n != requests.notifications.end() && (!fundId || n->second.fundId == *fundId);
    }
    return count;
}

namespace {

const char kNotificationNotFound[] = "اطلاعیه یافت نشد.";
const char kRecipientNotFound[] = "گیرنده یافت نشد.";

// A notification shows to a reader of the section and to its recipients; to anyone else it is not there.
Sight notificationSight(const ServerState& state, const FundAccess& access, const Auth& auth,
                        const NotificationRecord& n) {
    // Someone without the section right can still open a notification, but only while liveDelivery
    // finds a delivery of it to them.
    return access.canRead("n") || liveDelivery(state.requests, n.id, auth.user.id) ? Sight::shown
                                                                                   : Sight::hidden;
}

// Binds the record map, the not-found text and the sight rule together. The collection routes and
// the caller's own delete both look records up through it, so a change here affects both.
const FundCollection<NotificationRecord> kNotifications{
    "notification", "n", kNotificationNotFound,
    recordsIn<&ServerState::requests, &RequestState::notifications>, notificationSight};

// The users of the fund's active members that are linked to a user.
std::vector<std::int64_t> fundUsers(const ServerState& state, std::int64_t fundId) {
    std::vector<std::int64_t> users;
    // Members without a linked user cannot receive anything, and members with a withdrawal date no
    // longer count; both are skipped.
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
    // A missing list and a null one both mean everyone. An empty array does not: it passes the
    // loop below and yields no recipients.
    if (!in.contains("recipientIDs") || in["recipientIDs"].is_null()) {
        std::erase(members, senderId);
        return members;
    }
    if (!in["recipientIDs"].is_array())
        throw invalidField("recipientIDs");
    std::vector<std::int64_t> ids;
    for (const Json& id : in["recipientIDs"]) {
        // The integer test must come first, because get<std::int64_t>() on a string would throw a
        // JSON type error instead of this 422. One bad id refuses the whole list.
        if (!id.is_number_integer() ||
            std::find(members.begin(), members.end(), id.get<std::int64_t>()) == members.end())
            throw HttpError(422, "گیرنده انتخاب‌شده عضو صندوق نیست.",
                            Json{{"field", "recipientIDs"}});
        ids.push_back(id.get<std::int64_t>());
    }
    return ids;
}

// Shared by create and update. It assigns fields as it goes and may throw after some are set, for
// example on a bad priority, so callers pass a record that is not stored yet.
void readNotification(const Json& in, NotificationRecord& n) {
    const std::string title = requireText(in, "title");
    // A title of blanks only is refused, but an accepted title is stored as sent, with its outer
    // blanks.
    if (title.find_first_not_of(" \t\r\n") == std::string::npos)
        throw HttpError(422, "عنوان اطلاعیه را وارد کنید.", Json{{"field", "title"}});
    n.title = title;
    n.content = requireText(in, "content");
    // A missing priority becomes the middle one; any text other than the two known values is
    // refused.
    n.priority = optString(in, "priority").value_or("متوسط");
    if (n.priority != "بالا" && n.priority != "متوسط")
        throw invalidField("priority");
}

// A filter that is missing, not an array or not exactly two long is ignored rather than refused,
// so each row passes.
bool inRange(const std::string& at, const Json& filters) {
    if (!filters.contains("createdAt") || !filters["createdAt"].is_array() ||
        filters["createdAt"].size() != 2)
        return true;
    const Json& range = filters["createdAt"];
    // Bounds are compared as text and are inclusive; a bound that is not a string leaves its side
    // open. With ["b", null], "b" and "c" pass and "a" does not. The order follows time only while
    // both texts share one layout.
    return !(range[0].is_string() && at < range[0].get<std::string>()) &&
           !(range[1].is_string() && at > range[1].get<std::string>());
}

// The caller's live delivery of a notification; 404 when there is none.
DeliveryRecord& ownDelivery(ServerState& state, std::int64_t notificationId, std::int64_t userId) {
    // Returns a reference so that callers can mark or delete the stored delivery in place. A
    // delivery left without its notification is answered like a missing one.
    DeliveryRecord* d = liveDelivery(state.requests, notificationId, userId);
    if (!d || !state.requests.notifications.count(notificationId))
        throw notFound(kNotificationNotFound);
    return *d;
}

// Deletes softly: the delivery stays in the list with its time and author. The inbox and the
// unread count skip it by deletedAt, while the recipient list of the section's readers still shows
// it with deletedBy.
void deleteFor(DeliveryRecord& d, std::int64_t by) {
    d.deletedAt = isoInstant(unixNow());
    d.deletedBy = by;
}

void registerFundNotificationRoutes(httplib::Server& server, Context& ctx) {
    CollectionRoutes<NotificationRecord> routes(server, ctx, kNotifications);

    routes.list([](const httplib::Request& req, ServerState& state, FundAccess& access, Auth& auth) {
        // Readers of the section get the fund's notifications whether or not they received them;
        // other callers get only those with a live delivery to them.
        const bool all = access.canRead("n");
        const Json filters = queryFilters(req);
        std::vector<Json> rows;
        for (const auto& [id, n] : state.requests.notifications) {
            if (n.fundId != access.fund.id || !inRange(n.audit.createdAt, filters))
                continue;
            const DeliveryRecord* d = liveDelivery(state.requests, id, auth.user.id);
            if (!d && !all)
                continue;
            Json row = Json::object();
            // "recipient" appears only when the caller has a live delivery. An empty object
            // therefore means received but unread, and a missing key means not a recipient.
            if (d)
                row["recipient"] = d->readAt ? Json{{"readAt", *d->readAt}} : Json::object();
            // The JSON is kept in a variable because items() refers to the object it is called on;
            // looping over items() of a temporary would leave that reference dangling.
            const Json fields = notificationJson(n);
            for (const auto& [key, value] : fields.items())
                row[key] = value;
            rows.push_back(row);
        }
        return pageOf(std::move(rows), req, PageRequest{{"id"}});
    });

    routes.statistics([](const httplib::Request&, ServerState& state, FundAccess& access, Auth& auth) {
        // The fund id limits the count to this fund; the inbox's unread route uses the same
        // function without it.
        return Json{{"statistics", Json{{"unreadCount", unreadNotificationCountFor(
                                                            state.requests, access.fund.id, auth.user.id)}}}};
    });

    // A section reader who is not a recipient gets the same details, but there is no delivery to
    // mark.
    routes.read(
        [](const httplib::Request&, ServerState& state, FundAccess&, Auth& auth, NotificationRecord& n) {
            // Opening the details reads the notification, as its content does.
            if (DeliveryRecord* d = liveDelivery(state.requests, n.id, auth.user.id))
                markRead(*d);
            Json out = Json::object();
            state.writeAuditNames(out, n.audit);
            const Json fields = notificationJson(n);
            for (const auto& [key, value] : fields.items())
                out[key] = value;
            return Json{{"notification", out}};
        });

    // Reading the content marks the caller's delivery read.
    routes.onRecord(
        Method::get, "/content", Right::recordReader,
        [](const httplib::Request&, ServerState& state, FundAccess&, Auth& auth, NotificationRecord& n) {
            Json out{{"content", n.content}};
            if (DeliveryRecord* d = liveDelivery(state.requests, n.id, auth.user.id)) {
                // The next line dereferences readAt without a check, so it relies on markRead
                // leaving the time set, also when the delivery was read before.
                markRead(*d);
                out["recipient"] = Json{{"readAt", *d->readAt}};
            }
            return Json{{"notification", out}};
        });

    routes.create([](const httplib::Request& req, ServerState& state, FundAccess& access, Auth& auth) {
        const Json body = parseBody(req);
        const Json& in = requireObject(body, "notification");
        NotificationRecord n;
        // The fields and the recipients are both checked before an id is taken or anything is
        // stored, so a refused body leaves no notification without its deliveries.
        readNotification(in, n);
        const std::vector<std::int64_t> recipients = recipientIds(state, access.fund.id, in, auth.user.id);
        n.id = state.nextId("notification");
        n.fundId = access.fund.id;
        n.audit = createdAudit(auth.user.id);
        state.requests.notifications[n.id] = n;
        // An empty recipient list is accepted: the notification is then stored with no deliveries,
        // and recipients can be added later through the recipient route.
        for (std::int64_t user : recipients)
            deliver(state.requests, n.id, user, auth.user.id);
        return Json{{"notification", notificationJson(n)}};
    });

    routes.update(
        [](const httplib::Request& req, ServerState&, FundAccess&, Auth& auth, NotificationRecord& n) {
            const Json body = parseBody(req);
            // The edit works on a copy and is assigned back at the end, so a refused body leaves
            // the stored record and its audit as they were. Recipients and their read marks are
            // not touched here.
            NotificationRecord updated = n;
            readNotification(requireObject(body, "notification"), updated);
            touch(updated.audit, auth.user.id);
            n = updated;
            return Json::object();
        });

    routes.remove([](const httplib::Request&, ServerState& state, FundAccess&, Auth&, NotificationRecord& n) {
        // The id is copied first because n refers to the map element that erase destroys; the
        // delivery cleanup below still needs it.
        const std::int64_t id = n.id;
        state.requests.notifications.erase(id);
        // Removes the notification's deliveries for good, including read and softly deleted ones,
        // so no delivery is left pointing at a missing notification.
        std::erase_if(state.requests.deliveries,
                      [id](const DeliveryRecord& d) { return d.notificationId == id; });
        return Json::object();
    });

    routes.onRecord(
        Method::get, "/recipient", Right::sectionReader,
        [](const httplib::Request&, ServerState& state, FundAccess&, Auth&, NotificationRecord& n) {
            Json list = Json::array();
            // Deleted deliveries are listed too, which is why a row can carry deletedBy.
            for (const DeliveryRecord& d : state.requests.deliveries) {
                if (d.notificationId != n.id)
                    continue;
                // A delivery to a user who no longer exists is left out, since the row needs that
                // user's mobile number.
                auto user = state.users.find(d.recipientId);
                if (user == state.users.end())
                    continue;
                // The name comes from the user's membership in this fund when there is one, and
                // otherwise from the user. A name that is not an object gives empty strings below.
                Member* member = state.membership(n.fundId, d.recipientId);
                const Json name = member ? memberName(state, *member) : state.userName(d.recipientId);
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
            return Json{{"recipients", list}};
        });

    routes.onRecord(Method::get, R"(/recipient/(\d+))", Right::member,
                    [](const httplib::Request& req, ServerState& state, FundAccess& access, Auth& auth,
                       NotificationRecord& n) {
                        // The recipient id is the third capture: the fund id and the notification
                        // id in the collection's path come before it.
                        const std::int64_t recipient = pathId(req, 3, kRecipientNotFound);
                        // The route admits members, so this narrows it: without the section right
                        // a caller may ask only about their own delivery.
                        if (!access.canRead("n") && recipient != auth.user.id)
                            throw forbidden();
                        // The search does not look at deletedAt, so the details of a deleted
                        // delivery can still be read here.
                        for (const DeliveryRecord& d : state.requests.deliveries)
                            if (d.notificationId == n.id && d.recipientId == recipient)
                                return Json{{"recipient", deliveryDetailsJson(state, d)}};
                        throw notFound(kRecipientNotFound);
                    });

    routes.onRecord(
        Method::post, "/recipient", Right::writer,
        [](const httplib::Request& req, ServerState& state, FundAccess& access, Auth& auth,
           NotificationRecord& n) {
            const Json body = parseBody(req);
            const Json& in = requireObject(body, "recipient");
            // The list is required here, because recipientIds would read its absence as a choice
            // of everyone. It checks the full list before the first delivery is made.
            if (!in.contains("recipientIDs") || !in["recipientIDs"].is_array())
                throw invalidField("recipientIDs");
            for (std::int64_t user : recipientIds(state, access.fund.id, in, auth.user.id))
                deliver(state.requests, n.id, user, auth.user.id);
            return Json::object();
        },
        201);

    routes.onRecord(
        Method::del, R"(/recipient/(\d+))", Right::writer,
        [](const httplib::Request& req, ServerState& state, FundAccess&, Auth& auth, NotificationRecord& n) {
            DeliveryRecord* d = liveDelivery(state.requests, n.id, pathId(req, 3, kRecipientNotFound));
            if (!d)
                throw notFound(kRecipientNotFound);
            // The manager is recorded as the one who deleted, which tells this apart from a
            // recipient deleting their own copy.
            deleteFor(*d, auth.user.id);
            return Json::object();
        });

    // A fund's notification deleted for the caller alone.
    server.Delete(R"(/v1/fund/(\d+)/recipient/notification/(\d+))",
                  authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                      FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                      // The lookup by fund and sight runs first, so a notification of another fund
                      // cannot be deleted through this fund's path. Only the caller's delivery
                      // changes; the notification and the other recipients' copies stay.
                      const NotificationRecord& n = recordOf(kNotifications, ctx.state, access.fund.id,
                                                             pathId(req, 2, kNotificationNotFound));
                      deleteFor(ownDelivery(ctx.state, n.id, auth.user.id), auth.user.id);
                      sendData(res, Json::object());
                  }));
}

void registerInboxRoutes(httplib::Server& server, Context& ctx) {
    server.Get(
        "/v1/recipient/notification",
        authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
            std::vector<Json> rows;
            // The inbox walks deliveries rather than funds and checks no membership, so it spans
            // the funds that sent the user something.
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

    // The numeric route below matches digits only, so it cannot take "unread" for an id, whatever
    // the order of registration.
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
                   // Marked before the JSON is built, so the answer already carries the read time.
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
