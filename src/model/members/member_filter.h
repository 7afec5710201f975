#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/jalali_date.h"
#include "core/session/fund_permissions.h"
#include "model/members/member.h"
#include "model/members/member_brief.h"
#include "model/requests/recipient_row.h"

#include <QList>
#include <QString>

#include <optional>

namespace pelvora {

// A range [from, to]; an absent end does not limit.
template <class T> struct FilterRange {
    std::optional<T> from{};
    std::optional<T> to{};
    friend bool operator==(const FilterRange&, const FilterRange&) = default;
};

// Texts of the profile; each absent unless set. `bankSheba` is the IBAN without its leading "IR".
struct MemberProfileFilter {
    std::optional<QString> firstName{};
    std::optional<QString> lastName{};
    std::optional<QString> nationalNumber{};
    std::optional<QString> bankAccountNumber{};
    std::optional<QString> bankCardNumber{};
    std::optional<QString> bankSheba{};
};

// Ranges of a member's figures, in rials.
struct MemberAmountFilter {
    std::optional<FilterRange<qint64>> deposit{};
    std::optional<FilterRange<qint64>> loanBalance{};
};

// The filter of the member list (`withdrawn` false) and the withdrawn-member list (`withdrawn` true).
struct MemberFilter {
    QList<AccessLevel> hasPermissions{}; // the chosen groups in the order they were chosen
    std::optional<qint64> id{};
    std::optional<qint64> membershipNumber{};
    std::optional<MemberBrief> leader{};
    std::optional<FilterRange<JalaliDate>> membershipDate{};
    std::optional<FilterRange<JalaliDate>> withdrawalDate{};
    bool withdrawn = false;
    std::optional<MemberProfileFilter> profile{};
    std::optional<MemberAmountFilter> statistics{};
};

struct MemberFilterArgs {
    std::optional<qint64> id{};
    std::optional<MemberProfileFilter> profile{};
    std::optional<QList<AccessLevel>> hasPermissions{}; // absent: none chosen
    std::optional<MemberBrief> leader{};
    std::optional<MemberAmountFilter> statistics{};
    std::optional<qint64> membershipNumber{};
    std::optional<FilterRange<JalaliDate>> membershipDate{};
    std::optional<FilterRange<JalaliDate>> withdrawalDate{};
};

// makeMemberFilter(false, {.membershipNumber = 12})
MemberFilter makeMemberFilter(bool withdrawn, const MemberFilterArgs& args = {});

// Adds a group once; the order of first choice is kept.
void addMemberGroup(MemberFilter& filter, AccessLevel level);

// False when no group or every group is chosen.
bool isMemberGroupFilterActive(const MemberFilter& filter);
// Whether the list is unfiltered apart from its group chips.
bool isMemberFilterEmpty(const MemberFilter& filter);
// Whether a row whose figures changed still lies inside the filter's amount ranges (ends included). The row
// must carry its statistics; a row without them is taken as all zero.
bool memberMatchesFilter(const MemberListItem& row, const MemberFilter& filter);

// "hasPermissions" (only while the group choice is active), "id", "membershipNumber", "leaderID",
// "membershipDate", "withdrawalDate", "withdrawn" (always), "profile", "statistics"; each only when set.
// Personal search values travel in it: keep it out of logs.
Json toJson(const MemberFilter& filter);
// Only the set fields; texts of names and the IBAN as LIKE patterns, the others as typed.
Json toJson(const MemberProfileFilter& filter);
Json toJson(const MemberAmountFilter& filter);

// The filter of the member summary. The first four fields are sent; the last two are applied to the reply.
struct MemberSummaryFilter {
    std::optional<qint64> leaderID{};
    std::optional<bool> leader{};
    std::optional<bool> withdrawn{};
    std::optional<bool> hasUser{};
    std::optional<qint64> excludedMemberID{};
    std::optional<QList<RecipientRow>> excludedRecipients{};
};

// "leaderID", "leader", "withdrawn", "hasUser", each only when set; {} when none is.
Json toJson(const MemberSummaryFilter& filter);

} // namespace pelvora
