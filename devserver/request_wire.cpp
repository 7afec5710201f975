/*
 * Turns request, notification and delivery records into wire JSON and manages the deliveries of
 * notifications to users. The row and details forms look up related records in the state, leave
 * out those not found, and then lay the plain record's fields on top. Deliveries sit in one vector
 * searched from the front; deliver revives a deleted one rather than appending a second, which
 * keeps one record per notification and user.
 */
#include "request_wire.h"

#include <utility>

namespace pelvora::devserver {

Json requestJson(const FundRequestRecord& r) {
    Json out{{"id", r.id}, {"fundID", r.fundId}, {"type", r.type}, {"status", r.status}};
    if (!r.content.is_null())
        out["content"] = r.content;
    out["createdAt"] = r.createdAt;
    out["createdBy"] = r.createdBy;
    // A join request stored without createdFor falls back to its creator: createdBy 12 is also
    // sent as createdFor 12.
    if (r.createdFor)
        out["createdFor"] = *r.createdFor;
    else if (r.type == kTypeJoin)
        out["createdFor"] = r.createdBy;
    if (r.response)
        out["response"] = *r.response;
    if (r.respondedAt)
        out["respondedAt"] = *r.respondedAt;
    if (r.respondedBy)
        out["respondedBy"] = *r.respondedBy;
    return out;
}

Json requestRowJson(const ServerState& state, const FundRequestRecord& r, bool withFund) {
    Json out = Json::object();
    if (withFund) {
        auto fund = state.funds.find(r.fundId);
        if (fund != state.funds.end())
            out["fund"] = state.fundJson(fund->second, false);
    }
    Json creator = state.userName(r.createdBy);
    if (!creator.is_null())
        out["creator"] = creator;
    if (r.createdFor) {
        auto user = state.users.find(*r.createdFor);
        if (user != state.users.end())
            out["createdForUser"] = state.userJson(user->second);
    }
    if (r.respondedBy) {
        Json responder = state.userName(*r.respondedBy);
        if (!responder.is_null())
            out["responder"] = responder;
    }
    // Held in a variable because items() refers to the object, and before C++23 a temporary in the
    // loop header would be destroyed before the first pass. Copied last, the record's own fields
    // win over an equal key set above.
    const Json fields = requestJson(r);
    for (const auto& [key, value] : fields.items())
        out[key] = value;
    return out;
}

Json requestMemberJson(const Member& member) {
    const Json& p = member.profile;
    // value() throws on JSON that isn't an object, so the check gives such a member empty names
    // instead.
    return Json{{"i", member.id},
                {"n", member.membershipNumber},
                {"f", p.is_object() ? p.value("firstName", "") : ""},
                {"l", p.is_object() ? p.value("lastName", "") : ""}};
}

Json notificationJson(const NotificationRecord& n) {
    Json out{{"id", n.id}, {"title", n.title}, {"content", n.content}, {"priority", n.priority}};
    writeAudit(out, n.audit);
    return out;
}

Json deliveryJson(const DeliveryRecord& d) {
    Json out{{"notificationID", d.notificationId}, {"recipientID", d.recipientId}};
    if (d.readAt)
        out["readAt"] = *d.readAt;
    out["createdAt"] = d.createdAt;
    out["createdBy"] = d.createdBy;
    if (d.deletedAt)
        out["deletedAt"] = *d.deletedAt;
    if (d.deletedBy)
        out["deletedBy"] = *d.deletedBy;
    return out;
}

Json deliveryDetailsJson(const ServerState& state, const DeliveryRecord& d) {
    Json out = Json::object();
    Json creator = state.userName(d.createdBy);
    if (!creator.is_null())
        out["creator"] = creator;
    if (d.deletedBy) {
        Json deleter = state.userName(*d.deletedBy);
        if (!deleter.is_null())
            out["deleter"] = deleter;
    }
    auto notification = state.requests.notifications.find(d.notificationId);
    if (notification != state.requests.notifications.end())
        out["notification"] = notificationJson(notification->second);
    const Json fields = deliveryJson(d);
    for (const auto& [key, value] : fields.items())
        out[key] = value;
    return out;
}

const DeliveryRecord* liveDelivery(const RequestState& requests, std::int64_t notificationId,
                                   std::int64_t userId) {
    // The pointer returned leads into the deliveries vector, so a later deliver call that appends
    // can leave it dangling.
    for (const DeliveryRecord& d : requests.deliveries)
        if (d.notificationId == notificationId && d.recipientId == userId && !d.deletedAt)
            return &d;
    return nullptr;
}

DeliveryRecord* liveDelivery(RequestState& requests, std::int64_t notificationId, std::int64_t userId) {
    // as_const selects the const overload; without it this function would call itself without end.
    // Casting const away is allowed because requests itself isn't const.
    return const_cast<DeliveryRecord*>(liveDelivery(std::as_const(requests), notificationId, userId));
}

bool deliver(RequestState& requests, std::int64_t notificationId, std::int64_t userId, std::int64_t by) {
    for (DeliveryRecord& d : requests.deliveries)
        if (d.notificationId == notificationId && d.recipientId == userId) {
            // A live delivery, read or unread, stays as it is, so sending twice doesn't make it
            // unread again.
            if (!d.deletedAt)
                return false;
            d.deletedAt.reset(); // sent again: a new, unread delivery
            d.deletedBy.reset();
            d.readAt.reset();
            d.createdBy = by;
            d.createdAt = isoInstant(unixNow());
            return true;
        }
    DeliveryRecord delivery;
    delivery.notificationId = notificationId;
    delivery.recipientId = userId;
    delivery.createdBy = by;
    delivery.createdAt = isoInstant(unixNow());
    requests.deliveries.push_back(delivery);
    return true;
}

void markRead(DeliveryRecord& delivery) {
    // The first read time is kept when the delivery is marked again.
    if (!delivery.readAt)
        delivery.readAt = isoInstant(unixNow());
}

Json memberName(const ServerState& state, const Member& member) {
    // The firstName key decides: once present, both names come from the profile, while a profile
    // with just a lastName is passed over for the user's name.
    if (member.profile.is_object() && member.profile.contains("firstName"))
        return Json{{"firstName", member.profile.value("firstName", "")},
                    {"lastName", member.profile.value("lastName", "")}};
    if (member.userId) {
        Json name = state.userName(*member.userId);
        if (!name.is_null())
            return name;
    }
    // Both keys are present even when no name is known, so callers can read them without a check.
    return Json{{"firstName", ""}, {"lastName", ""}};
}

} // namespace pelvora::devserver
