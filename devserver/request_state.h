// The development server's records of one area: requests, join requests and invitations, notifications.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fund_record.h"
#include "json_util.h"

namespace pelvora::devserver {

class ServerState;

// The request words of the wire.
inline constexpr const char* kTypeDeposit = "واریز";
inline constexpr const char* kTypeWithdrawal = "برداشت";
inline constexpr const char* kTypeInstallment = "قسط";
inline constexpr const char* kTypeLoan = "وام";
inline constexpr const char* kTypeJoin = "پیوستن";
inline constexpr const char* kStatusPending = "در انتظار پاسخ";
inline constexpr const char* kStatusApproved = "تایید شده";
inline constexpr const char* kStatusRejected = "رد شده";

// A request of a fund. A join request's createdFor is the user who is to join; an invitation's createdBy is
// the manager who invited, and memberId the member that the invited user becomes.
struct FundRequestRecord {
    std::int64_t id = 0;
    std::int64_t fundId = 0;
    std::string type;
    std::string status = kStatusPending;
    Json content = nullptr; // the compact content with "m", money requests only
    std::vector<std::int64_t> memberIds;
    std::string createdAt;
    std::int64_t createdBy = 0;
    std::optional<std::int64_t> createdFor;
    std::optional<std::int64_t> memberId; // invitations
    std::optional<std::string> response;
    std::optional<std::string> respondedAt;
    std::optional<std::int64_t> respondedBy;
};

struct NotificationRecord : FundRecord {
    std::string title;
    std::string content;
    std::string priority;
};

// The delivery of a notification to one user, with its read and delete state.
struct DeliveryRecord {
    std::int64_t notificationId = 0;
    std::int64_t recipientId = 0; // a user id
    std::int64_t createdBy = 0;
    std::string createdAt;
    std::optional<std::string> readAt;
    std::optional<std::string> deletedAt;
    std::optional<std::int64_t> deletedBy;
};

struct RequestState {
    std::map<std::int64_t, FundRequestRecord> requests;
    std::map<std::int64_t, NotificationRecord> notifications;
    std::vector<DeliveryRecord> deliveries;
};

// Approves the fund's pending money request (deposit, withdrawal, installment or loan) that a saved record
// grants. The save routes of deposits, installments and loans call it, under the state lock, with the id of
// their body's "request":{"id":…} and the caller's user id, before they store the record: when it returns
// false (the fund has no pending money request with that id) they answer 422 and store nothing. The request
// becomes "تایید شده", answered now by the responder (the fund's creator when 0).
bool approveRequest(ServerState& state, std::int64_t fundId, std::int64_t requestId,
                    std::int64_t responderUserId = 0);
// approveRequest for a save body that may carry "request":{"id":…}: nothing without it, 422 when the id is
// malformed or names no pending money request of the fund.
void approveRequestOfBody(ServerState& state, std::int64_t fundId, const Json& body,
                          std::int64_t responderUserId);

// The fund's requests that wait for an answer of its managers (pending, invitations left out), for a member
// with these permissions: 0 unless they read the fund's requests.
std::int64_t pendingRequestCountFor(const ServerState& state, std::int64_t fundId, const Json& permissions);

// The user's unread notifications: live deliveries without a read time, of the fund's notifications (any
// fund's when `fundId` is none). The fund list, the fund's statistics and the inbox all count through it.
std::int64_t unreadNotificationCountFor(const RequestState& requests, std::optional<std::int64_t> fundId,
                                        std::int64_t userId);

} // namespace pelvora::devserver
