// Wire forms and look-ups shared by the request and notification routes.
#pragma once

#include <cstdint>
#include <string>

#include "http_context.h"
#include "request_state.h"

namespace pelvora::devserver {

// The request's wire record; a join row always carries createdFor.
Json requestJson(const FundRequestRecord& request);
// The list row: the record with "creator", "createdForUser", "responder" and, with withFund, "fund".
Json requestRowJson(const ServerState& state, const FundRequestRecord& request, bool withFund);
// {"i","n","f","l"} of a member.
Json requestMemberJson(const Member& member);

Json notificationJson(const NotificationRecord& notification);
Json deliveryJson(const DeliveryRecord& delivery);
// The delivery with "creator", "deleter" and "notification".
Json deliveryDetailsJson(const ServerState& state, const DeliveryRecord& delivery);

// The live delivery of a notification to a user (not deleted for them), or null.
DeliveryRecord* liveDelivery(RequestState& requests, std::int64_t notificationId, std::int64_t userId);
const DeliveryRecord* liveDelivery(const RequestState& requests, std::int64_t notificationId,
                                   std::int64_t userId);
// Adds a delivery unless the user already has one; returns whether one was added.
bool deliver(RequestState& requests, std::int64_t notificationId, std::int64_t userId, std::int64_t by);
// Marks the delivery read now when it is not read yet.
void markRead(DeliveryRecord& delivery);

// The first and last name of a member: its profile's, else its user's.
Json memberName(const ServerState& state, const Member& member);

} // namespace pelvora::devserver
