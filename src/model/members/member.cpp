/*
 * Converts members between server JSON and the structs of the lists, details and forms, and
 * derives the values shown for a list row. The parsers of the plain member, the list row and the
 * details share readMemberInto for the common fields, then add their own nested records. On the
 * way out, toJson writes the plain member alone. The report columns and the overdue-deposit count
 * read the parsed row and give an absent value or 0 where a nested record is missing.
 */
#include "model/members/member.h"

#include "core/l10n/date_text.h"
#include "core/l10n/persian_text.h"
#include "model/common/record_json.h"
#include "model/lists/column_titles.h"

namespace pelvora {

namespace {

bool sameDate(const std::optional<JalaliDate>& a, const std::optional<JalaliDate>& b) {
    if (a.has_value() != b.has_value())
        return false;
    // Presence is equal by now, so testing `a` also covers `b`; two absent dates are equal.
    return !a || *a == *b;
}

// Fills the Member part of whatever derived struct is passed in. A missing id or fundID becomes 0,
// while the number, membership date and permissions must be there.
void readMemberInto(Member& m, const Json& object) {
    m.id = optional<qint64>(object, "id").value_or(0);
    m.fundID = optional<qint64>(object, "fundID").value_or(0);
    m.userID = optional<qint64>(object, "userID");
    m.joinRequestID = optional<qint64>(object, "joinRequestID");
    m.leaderID = optional<qint64>(object, "leaderID");
    m.membershipNumber = required<qint64>(object, "membershipNumber");
    m.membershipDate = requiredApiDate(object, "membershipDate");
    m.withdrawalDate = optionalApiDate(object, "withdrawalDate");
    m.permissions = parseFundPermissions(requiredObject(object, "permissions"));
}

// A LeaderRef carries no id, so its content is compared; the id goes to sharedRecord separately.
bool sameLeader(const LeaderRef& a, const LeaderRef& b) {
    return a.profile == b.profile;
}

} // namespace

// userID is not among the arguments, so the new member is not linked to a user account.
Member makeMember(const MemberArgs& a) {
    Member m;
    m.id = a.id;
    m.fundID = a.fundID;
    m.joinRequestID = a.joinRequestID;
    m.leaderID = a.leaderID;
    m.membershipNumber = a.membershipNumber;
    m.membershipDate = a.membershipDate;
    m.withdrawalDate = a.withdrawalDate;
    m.permissions = a.permissions.value_or(makeFundPermissions());
    return m;
}

Member parseMember(const Json& object) {
    Member m;
    readMemberInto(m, object);
    return m;
}

LeaderRef parseLeaderRef(const Json& object) {
    return {optionalRecord(object, "profile", parsePersonName)};
}

MemberJoinRequest parseMemberJoinRequest(const Json& object) {
    MemberJoinRequest r;
    r.status = required<QString>(object, "status");
    r.createdForUser = optionalRecord(object, "createdForUser", parseUser);
    return r;
}

MemberRowStatistics parseMemberRowStatistics(const Json& object) {
    MemberRowStatistics s;
    s.deposit = required<qint64>(object, "deposit");
    s.lastDepositForDateTo = optionalApiDate(object, "lastDepositForDateTo");
    s.loanBalance = required<qint64>(object, "loanBalance");
    s.deferredInstallmentCount = required<qint64>(object, "deferredInstallmentCount");
    return s;
}

MemberBrief memberBriefOf(const MemberListItem& row) {
    MemberBrief brief;
    brief.id = row.id;
    brief.userID = row.userID;
    brief.leaderID = row.leaderID;
    brief.membershipNumber = row.membershipNumber;
    brief.withdrawalDate = row.withdrawalDate;
    brief.permissions = row.permissions;
    // Without a profile in the row, the brief keeps its default-constructed name.
    if (row.profile)
        brief.profile = {row.profile->firstName, row.profile->lastName};
    return brief;
}

MemberListItem parseMemberListItem(const Json& object) {
    MemberListItem row;
    readMemberInto(row, object);
    row.profile = optionalRecord(object, "profile", parseMemberProfile);
    row.user = optionalRecord(object, "user", parseUser);
    // Sharing one leader among its members needs leaderID as the key, so readMemberInto must have
    // run before this. A leader that arrives without an id is kept for this row alone.
    if (row.leaderID)
        row.leader =
            sharedRecord(optionalRecord(object, "leader", parseLeaderRef), *row.leaderID, sameLeader);
    else
        row.leader = optionalRecord(object, "leader", parseLeaderRef);
    row.statistics = optionalRecord(object, "statistics", parseMemberRowStatistics);
    return row;
}

MemberDetails parseMemberDetails(const Json& object) {
    MemberDetails d;
    readMemberInto(d, object);
    d.audit = parseAuditFields(object, AuditNames::read);
    d.profile = optionalRecord(object, "profile", parseMemberProfile);
    d.user = optionalRecord(object, "user", parseUser);
    d.joinRequest = optionalRecord(object, "joinRequest", parseMemberJoinRequest);
    d.leader = optionalRecord(object, "leader", parseLeaderRef);
    return d;
}

Json toJson(const Member& m) {
    Json j = Json::object();
    j["id"] = m.id;
    // 0 is what readMemberInto stores for a missing fundID, so the key is left out again instead
    // of sending a made-up fund.
    if (m.fundID != 0)
        j["fundID"] = m.fundID;
    putIfPresent(j, "userID", m.userID);
    putIfPresent(j, "joinRequestID", m.joinRequestID);
    putIfPresent(j, "leaderID", m.leaderID);
    j["membershipNumber"] = m.membershipNumber;
    j["membershipDate"] = jalaliToJson(m.membershipDate);
    if (m.withdrawalDate)
        j["withdrawalDate"] = jalaliToJson(*m.withdrawalDate);
    j["permissions"] = toJson(m.permissions);
    return j;
}

// The ids, the user and the join request are not compared: a difference in those alone still gives
// true.
bool memberUnchanged(const Member& member, const MemberDetails& details) {
    return member.membershipNumber == details.membershipNumber &&
           member.membershipDate == details.membershipDate &&
           sameDate(member.withdrawalDate, details.withdrawalDate) && member.leaderID == details.leaderID &&
           samePermissions(member.permissions, details.permissions);
}

// Counts whole calendar months and ignores the day. A row without statistics or without a last
// deposit month gives 0, and so does a last deposit month later than the one asked about.
int monthsSinceLastDeposit(const MemberListItem& row, const std::optional<JalaliDate>& month) {
    if (!row.statistics || !row.statistics->lastDepositForDateTo)
        return 0;
    const JalaliDate m = month.value_or(jalaliToday());
    const JalaliDate& last = *row.statistics->lastDepositForDateTo;
    if (m.year() < last.year())
        return 0;
    // With last 1402/11 and month 1403/2 this is 1 * 12 + 2 − 11 = 3. It needs no lower bound: the
    // smallest case, month 12 to month 1 of the next year, gives 1.
    if (m.year() > last.year())
        return (m.year() - last.year()) * 12 + m.month() - last.month();
    const int n = m.month() - last.month();
    // Within one year the difference can be negative: deposits paid up to month 8 seen from month
    // 5 give −3, returned as 0.
    return n > 0 ? n : 0;
}

// Compares the title with the known columns one by one. An absent result stands both for a value
// the row lacks and for a title not known here.
std::optional<ReportValue> MemberListItem::columnValue(const QString& title) const {
    const auto text = [](const std::optional<QString>& value) {
        return value ? std::optional<ReportValue>(*value) : std::nullopt;
    };
    if (title == columns::firstName)
        return profile ? std::optional<ReportValue>(profile->firstName) : std::nullopt;
    if (title == columns::lastName)
        return profile ? std::optional<ReportValue>(profile->lastName) : std::nullopt;
    // Two levels can be missing: the leader itself, or the profile inside it.
    if (title == columns::leader)
        return leader && leader->profile ? std::optional<ReportValue>(personFullName(*leader->profile))
                                         : std::nullopt;
    // Passed as text, unlike deposit and loanBalance, which go out as numbers.
    if (title == columns::membershipNumber)
        return ReportValue(QString::number(membershipNumber));
    if (title == columns::membershipDate)
        return ReportValue(membershipDate);
    if (title == columns::withdrawalDate)
        return withdrawalDate ? std::optional<ReportValue>(*withdrawalDate) : std::nullopt;
    if (title == columns::deposit)
        return statistics ? std::optional<ReportValue>(statistics->deposit) : std::nullopt;
    if (title == columns::lastDepositMonth)
        return statistics && statistics->lastDepositForDateTo
                   ? std::optional<ReportValue>(monthText(*statistics->lastDepositForDateTo))
                   : std::nullopt;
    if (title == columns::loanBalance)
        return statistics ? std::optional<ReportValue>(statistics->loanBalance) : std::nullopt;
    // A count of 0 gives no value, just as missing statistics do.
    if (title == columns::deferredInstallments)
        return statistics && statistics->deferredInstallmentCount != 0
                   ? std::optional<ReportValue>(QString::number(statistics->deferredInstallmentCount))
                   : std::nullopt;
    // Both the link and the user record are needed; a user record without userID shows no number.
    if (title == columns::mobile)
        return userID && user ? std::optional<ReportValue>(localPhoneText(user->mobile)) : std::nullopt;
    // The columns below read the personal details inside the profile, so this check must stay
    // ahead of the reference. Columns that do not need a profile belong above it.
    if (!profile)
        return std::nullopt;
    const PersonalDetails& p = profile->personal;
    if (title == columns::fatherName)
        return text(p.fatherName);
    if (title == columns::birthDate)
        return p.birthDate ? std::optional<ReportValue>(*p.birthDate) : std::nullopt;
    if (title == columns::landline)
        return text(p.landline);
    if (title == columns::address)
        return text(p.address);
    if (title == columns::postalCode)
        return text(p.postalCode);
    if (title == columns::bankAccountNumber)
        return text(p.bankAccountNumber);
    if (title == columns::bankCardNumber)
        return p.bankCardNumber ? std::optional<ReportValue>(groupInFours(*p.bankCardNumber)) : std::nullopt;
    // The prefix is added for display; the stored text is used as it is.
    if (title == columns::bankSheba)
        return p.bankSheba ? std::optional<ReportValue>(QStringLiteral("IR") + *p.bankSheba) : std::nullopt;
    return std::nullopt;
}

std::optional<int> deferredDepositCount(const MemberListItem& row, DeferredDepositPreference preference,
                                        const std::optional<JalaliDate>& month) {
    switch (preference) {
    case DeferredDepositPreference::off:
        return std::nullopt;
    case DeferredDepositPreference::includeCurrentMonth:
        return monthsSinceLastDeposit(row, month);
    case DeferredDepositPreference::excludeCurrentMonth:
        // Leaving out the current month turns 3 months behind into 2. For 0 the subtraction gives
        // −1, which the lower bound brings back to 0.
        return std::max(0, monthsSinceLastDeposit(row, month) - 1);
    }
    // Reached when the preference holds a value outside the three cases; it then acts like `off`.
    return std::nullopt;
}

} // namespace pelvora
