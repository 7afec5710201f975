/*
 * Turns whole reply bodies into member pages, briefs and abstracts. Each reader first takes the
 * data part through replyData; the two list readers then require its "members" array and sort the
 * result, while a page keeps the order it was parsed in.
 */
#include "api/members/member_readers.h"

#include "api/rest/api_reply.h"
#include "core/l10n/validators.h"
#include "model/common/record_json.h"

#include <algorithm>

namespace pelvora {

namespace {

// Whether a summary element is left out by the filter's client-side fields.
bool excluded(const Json& element, const MemberSummaryFilter& filter) {
    // A set excludedMemberID decides alone: with 7 set, only id 7 is left out and
    // excludedRecipients is not looked at.
    if (filter.excludedMemberID)
        return required<qint64>(element, "id") == *filter.excludedMemberID;
    if (!filter.excludedRecipients)
        return false;
    const std::optional<qint64> userId = optional<qint64>(element, "userID");
    if (!userId)
        return false;
    // A recipient row with deletedBy set no longer counts, so its member is offered again.
    return std::any_of(filter.excludedRecipients->cbegin(), filter.excludedRecipients->cend(),
                       [&](const RecipientRow& r) { return !r.deletedBy && r.recipientID == *userId; });
}

} // namespace

MemberListPage parseMemberPage(const Json& body, bool checkProfileAccess) {
    const Json& data = replyData(body);
    // parseListPage returns the base type, so only the base part is assigned and canEditProfiles
    // keeps its false.
    MemberListPage page;
    static_cast<ListPage<MemberListItem, MemberCursor>&>(page) =
        parseListPage<MemberListItem, MemberCursor>(data, parseMemberListItem, parseMemberCursor);
    if (checkProfileAccess) {
        if (const auto extra = optional<Json>(data, "extra")) {
            if (!extra->is_object())
                throw ParseError("'extra' is not an object");
            // A missing profileAccess is an empty optional, which never equals "w", so it gives
            // false.
            page.canEditProfiles = optional<QString>(*extra, "profileAccess") == QStringLiteral("w");
        }
    }
    return page;
}

QList<MemberBrief> parseMemberBriefs(const Json& body, const MemberSummaryFilter& filter) {
    const Json& members = requiredArray(replyData(body), "members");
    QList<MemberBrief> out;
    out.reserve(qsizetype(members.size()));
    for (const Json& element : members) {
        // One element that is not an object fails the whole list.
        if (!element.is_object())
            throw ParseError("a member of 'members' is not an object");
        // Tested on the raw element, so an excluded member is never parsed into a brief.
        if (!excluded(element, filter))
            out.append(parseMemberBrief(element));
    }
    // Two members with the same last name and numbers 12 and 5 come out as 5, 12; full ties keep
    // the reply's order.
    std::stable_sort(out.begin(), out.end(), [](const MemberBrief& a, const MemberBrief& b) {
        const int byName = comparePersianText(a.profile.lastName, b.profile.lastName);
        return byName != 0 ? byName < 0 : a.membershipNumber < b.membershipNumber;
    });
    return out;
}

QList<MemberAbstract> parseMemberAbstracts(const Json& body) {
    QList<MemberAbstract> out =
        recordList(requiredArray(replyData(body), "members"), "members", parseMemberAbstract);
    std::stable_sort(out.begin(), out.end(), [](const MemberAbstract& a, const MemberAbstract& b) {
        // Only whether a withdrawal date exists matters here; two withdrawn members are ordered by
        // name and id, not by their dates.
        if (a.withdrawalDate.has_value() != b.withdrawalDate.has_value())
            return !a.withdrawalDate.has_value();
        const int byName = comparePersianText(a.lastName, b.lastName);
        return byName != 0 ? byName < 0 : a.id < b.id;
    });
    return out;
}

} // namespace pelvora
