#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/jalali_date.h"
#include "core/session/fund_permissions.h"
#include "model/account/user.h"
#include "model/common/audit_fields.h"
#include "model/common/person_name.h"
#include "model/common/record_identity.h"
#include "model/common/report_row.h"
#include "model/common/shared_optional.h"
#include "model/funds/deferred_deposit_preference.h"
#include "model/members/member_brief.h"
#include "model/members/member_profile.h"

#include <QString>

#include <optional>

namespace pelvora {

// A user's membership in one fund. Without `withdrawalDate` an active member; without `leaderID` no leader;
// without `userID` not linked to a user account.
struct Member {
    qint64 id = 0;
    qint64 fundID = 0;
    std::optional<qint64> userID;
    std::optional<qint64> joinRequestID;
    std::optional<qint64> leaderID;
    qint64 membershipNumber = 0;
    JalaliDate membershipDate;
    std::optional<JalaliDate> withdrawalDate;
    FundPermissions permissions;
};

struct MemberArgs {
    qint64 id = 0;
    qint64 fundID = 0;
    std::optional<qint64> joinRequestID{};
    std::optional<qint64> leaderID{};
    qint64 membershipNumber = 0;
    JalaliDate membershipDate{};
    std::optional<JalaliDate> withdrawalDate{};
    std::optional<FundPermissions> permissions{}; // absent: a plain member
};

// makeMember({.id = 3, .membershipNumber = 12})
Member makeMember(const MemberArgs& args = {});

// The group leader of a member.
struct LeaderRef {
    std::optional<PersonName> profile;
};

// The invitation that links a user to a member.
struct MemberJoinRequest {
    QString status; // a request status word
    std::optional<User> createdForUser;
};

// The figures of one member in a list row.
struct MemberRowStatistics {
    qint64 deposit = 0;
    std::optional<JalaliDate> lastDepositForDateTo; // a month
    qint64 loanBalance = 0;
    qint64 deferredInstallmentCount = 0;
};

// A row of the member list (no audit fields: only the details show them). Rows are equal by id; a row with id
// 0 equals only itself. As a report row it answers the columns of the member and withdrawn-member lists.
struct MemberListItem : Member, ReportRow {
    // Held apart from the row, so that a copy of the row shares them; the leader once for all its members.
    SharedOptional<MemberProfile> profile;
    SharedOptional<User> user;
    SharedOptional<LeaderRef> leader;
    std::optional<MemberRowStatistics> statistics;

    std::optional<ReportValue> columnValue(const QString& title) const override;

    friend bool operator==(const MemberListItem& a, const MemberListItem& b) { return sameRecord(a, b); }
};

// One member as the GET of one member returns it: its audit fields name the creator and the updater.
struct MemberDetails : Member {
    std::optional<MemberProfile> profile;
    std::optional<User> user;
    std::optional<MemberJoinRequest> joinRequest;
    std::optional<LeaderRef> leader;
    AuditFields audit;
};

Member parseMember(const Json& object);
LeaderRef parseLeaderRef(const Json& object);
MemberJoinRequest parseMemberJoinRequest(const Json& object);
MemberRowStatistics parseMemberRowStatistics(const Json& object);
MemberListItem parseMemberListItem(const Json& object);
// The short member of a list row (the forms and filters opened for it).
MemberBrief memberBriefOf(const MemberListItem& row);
MemberDetails parseMemberDetails(const Json& object);

// Keys in order: "id", "fundID" (when not 0), "userID", "joinRequestID", "leaderID" (when present),
// "membershipNumber", "membershipDate", "withdrawalDate" (when present), "permissions". No audit fields.
Json toJson(const Member& member);

// True when number, dates, leader and permissions are all equal.
bool memberUnchanged(const Member& member, const MemberDetails& details);

// How many months of deposits the member is behind at `month` (default: today).
int monthsSinceLastDeposit(const MemberListItem& row, const std::optional<JalaliDate>& month = std::nullopt);

// The overdue-deposit count shown for a row under the fund's choice: absent when `off`; with
// `excludeCurrentMonth` one less than monthsSinceLastDeposit, never below 0.
std::optional<int> deferredDepositCount(const MemberListItem& row, DeferredDepositPreference preference,
                                        const std::optional<JalaliDate>& month = std::nullopt);

} // namespace pelvora
