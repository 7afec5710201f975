/*
 * Builds member filters, answers questions about them and writes them as JSON for the server.
 * makeMemberFilter copies the arguments into a MemberFilter and feeds the groups through
 * addMemberGroup, which keeps them unique. The JSON writer then relies on
 * isMemberGroupFilterActive and the two emptiness helpers to leave out parts that restrict
 * nothing. memberMatchesFilter works locally instead, testing a row's figures against the amount
 * ranges.
 */
#include "model/members/member_filter.h"

#include "core/l10n/date_text.h"
#include "model/lists/list_filter_json.h"

namespace pelvora {

namespace {

// Has to list each access level there is. If a level were missing here, choosing the listed three
// would count as no restriction although members of the missing level were not chosen.
constexpr AccessLevel allGroups[] = {AccessLevel::readWrite, AccessLevel::read, AccessLevel::none};

// Tests whether a field is set, not what it holds, so a set but empty text still counts as a
// criterion.
bool profileEmpty(const MemberProfileFilter& p) {
    return !p.firstName && !p.lastName && !p.nationalNumber && !p.bankAccountNumber && !p.bankCardNumber &&
           !p.bankSheba;
}

bool amountsEmpty(const MemberAmountFilter& a) {
    return !a.deposit && !a.loanBalance;
}

// Both ends are included and either may be open: with from 100 and to 200, 200 passes and 201 does
// not, and with from 100 alone 201 passes. A range whose from exceeds its to matches nothing.
bool inRange(qint64 value, const std::optional<FilterRange<qint64>>& range) {
    if (!range)
        return true;
    return (!range->from || value >= *range->from) && (!range->to || value <= *range->to);
}

} // namespace

MemberFilter makeMemberFilter(bool withdrawn, const MemberFilterArgs& args) {
    MemberFilter f;
    f.withdrawn = withdrawn;
    f.id = args.id;
    f.profile = args.profile;
    // Goes through addMemberGroup so that repeats collapse: read, none, read becomes read, none.
    for (AccessLevel level : args.hasPermissions.value_or(QList<AccessLevel>{}))
        addMemberGroup(f, level);
    f.leader = args.leader;
    f.statistics = args.statistics;
    f.membershipNumber = args.membershipNumber;
    f.membershipDate = args.membershipDate;
    f.withdrawalDate = args.withdrawalDate;
    return f;
}

void addMemberGroup(MemberFilter& filter, AccessLevel level) {
    if (!filter.hasPermissions.contains(level))
        filter.hasPermissions.append(level);
}

bool isMemberGroupFilterActive(const MemberFilter& filter) {
    if (filter.hasPermissions.isEmpty())
        return false;
    // One missing level is enough to make the choice a restriction: readWrite and read without
    // none gives true, all three give false.
    for (AccessLevel level : allGroups)
        if (!filter.hasPermissions.contains(level))
            return true;
    return false;
}

bool isMemberFilterEmpty(const MemberFilter& filter) {
    // A withdrawal range counts only in the list of withdrawn members. A profile or statistics
    // object that is present with no field set counts as nothing.
    return !filter.id && !filter.membershipNumber && !filter.leader && !filter.membershipDate &&
           (!filter.withdrawalDate || !filter.withdrawn) &&
           (!filter.profile || profileEmpty(*filter.profile)) &&
           (!filter.statistics || amountsEmpty(*filter.statistics));
}

// Checks the amount ranges alone; names, numbers, dates and groups are not looked at, so true does
// not mean that the row meets the whole filter.
bool memberMatchesFilter(const MemberListItem& row, const MemberFilter& filter) {
    if (!filter.statistics)
        return true;
    // With zeros for missing figures, a range from 1 rejects the row and a range up to 0 accepts
    // it.
    const MemberRowStatistics figures = row.statistics.value_or(MemberRowStatistics{});
    return inRange(figures.deposit, filter.statistics->deposit) &&
           inRange(figures.loanBalance, filter.statistics->loanBalance);
}

Json toJson(const MemberProfileFilter& filter) {
    Json out = Json::object();
    if (filter.firstName)
        out["firstName"] = likePatternJson(filter.firstName);
    if (filter.lastName)
        out["lastName"] = likePatternJson(filter.lastName);
    if (filter.nationalNumber)
        out["nationalNumber"] = *filter.nationalNumber;
    if (filter.bankAccountNumber)
        out["bankAccountNumber"] = *filter.bankAccountNumber;
    if (filter.bankCardNumber)
        out["bankCardNumber"] = *filter.bankCardNumber;
    if (filter.bankSheba)
        out["bankSheba"] = likePatternJson(filter.bankSheba);
    return out;
}

Json toJson(const MemberAmountFilter& filter) {
    Json out = Json::object();
    if (filter.deposit)
        out["deposit"] = moneyRangeJson(filter.deposit->from, filter.deposit->to);
    if (filter.loanBalance)
        out["loanBalance"] = moneyRangeJson(filter.loanBalance->from, filter.loanBalance->to);
    return out;
}

Json toJson(const MemberFilter& filter) {
    Json out = Json::object();
    if (isMemberGroupFilterActive(filter)) {
        Json groups = Json::array();
        // The groups go out in the order they were chosen.
        for (AccessLevel level : filter.hasPermissions)
            groups.push_back(accessLevelToText(level));
        out["hasPermissions"] = std::move(groups);
    }
    if (filter.id)
        out["id"] = *filter.id;
    if (filter.membershipNumber)
        out["membershipNumber"] = *filter.membershipNumber;
    if (filter.leader)
        out["leaderID"] = filter.leader->id;
    if (filter.membershipDate)
        out["membershipDate"] = dateRangeJson(*filter.membershipDate);
    if (filter.withdrawalDate)
        out["withdrawalDate"] = dateRangeJson(*filter.withdrawalDate);
    out["withdrawn"] = filter.withdrawn;
    // The emptiness test keeps a profile without criteria from going out as an empty object; the
    // statistics below follow the same rule.
    if (filter.profile && !profileEmpty(*filter.profile))
        out["profile"] = toJson(*filter.profile);
    if (filter.statistics && !amountsEmpty(*filter.statistics))
        out["statistics"] = toJson(*filter.statistics);
    return out;
}

// The tests ask whether a flag is set, not whether it is true: withdrawn set to false is sent as
// false, while an unset one is left out.
Json toJson(const MemberSummaryFilter& filter) {
    Json out = Json::object();
    if (filter.leaderID)
        out["leaderID"] = *filter.leaderID;
    if (filter.leader)
        out["leader"] = *filter.leader;
    if (filter.withdrawn)
        out["withdrawn"] = *filter.withdrawn;
    if (filter.hasUser)
        out["hasUser"] = *filter.hasUser;
    return out;
}

} // namespace pelvora
