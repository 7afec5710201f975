/*
 * Converts the compact contents of money requests from and to JSON, and turns their member refs
 * into briefs, back again and into display text. The key letters have meaning only within their
 * object: "l" is a last name in a member but the loan id in an installment, and "f" is a first
 * name or a list of months. The writers omit the members that the parsers require, so written JSON
 * does not parse back by itself.
 */
#include "model/requests/request_contents.h"

#include "core/l10n/date_text.h"
#include "model/common/record_json.h"

namespace pelvora {

namespace {

// A missing key and an empty array stay distinct: the first gives no value, the second an empty
// list. One unreadable date fails the whole list, since no partial list is returned.
std::optional<QList<JalaliDate>> optionalDateList(const Json& object, const char* key) {
    const auto value = optional<Json>(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_array())
        throw ParseError(std::string("'") + key + "' is not an array");
    QList<JalaliDate> dates;
    for (const Json& item : *value)
        dates.append(apiDateFromJson(item, key));
    return dates;
}

} // namespace

RequestMemberRef parseRequestMemberRef(const Json& object) {
    RequestMemberRef ref;
    ref.id = required<qint64>(object, "i");
    ref.membershipNumber = required<qint64>(object, "n");
    ref.firstName = required<QString>(object, "f");
    ref.lastName = required<QString>(object, "l");
    return ref;
}

DepositRequestContent parseDepositRequestContent(const Json& object) {
    DepositRequestContent c;
    c.members = recordList(requiredArray(object, "m"), "m", parseRequestMemberRef);
    // Keeps the rule that a deposit has at least one member, so code after the parser may take the
    // first one.
    if (c.members.isEmpty())
        throw ParseError("'m' holds no member");
    // The sign is not checked, because a withdrawal carries its amount negated: -500 here means
    // 500 taken out per member.
    c.amount = required<qint64>(object, "a");
    c.paymentDate = optionalApiDate(object, "p");
    c.months = optionalDateList(object, "f");
    c.trackingCode = optional<QString>(object, "t");
    c.description = optional<QString>(object, "d");
    return c;
}

InstallmentRequestContent parseInstallmentRequestContent(const Json& object) {
    InstallmentRequestContent c;
    // The only optional id: the content does not have to name an installment, whereas the loan
    // must always be known.
    c.installmentID = optional<qint64>(object, "i");
    c.loanID = required<qint64>(object, "l");
    c.member = requiredRecord(object, "m", parseRequestMemberRef);
    c.amount = required<qint64>(object, "a");
    c.paymentDate = requiredApiDate(object, "p");
    c.trackingCode = optional<QString>(object, "t");
    c.description = optional<QString>(object, "d");
    return c;
}

LoanRequestContent parseLoanRequestContent(const Json& object) {
    LoanRequestContent c;
    c.member = requiredRecord(object, "m", parseRequestMemberRef);
    c.loanType = required<QString>(object, "y");
    c.amount = required<qint64>(object, "a");
    c.description = optional<QString>(object, "d");
    return c;
}

Json toJson(const DepositRequestContent& c) {
    Json o = Json::object();
    o["a"] = c.amount;
    if (c.paymentDate)
        o["p"] = jalaliToJson(*c.paymentDate);
    // Tests for presence, not for content, so an empty list is written as an empty array, matching
    // what optionalDateList reads back.
    if (c.months) {
        Json months = Json::array();
        for (const JalaliDate& month : *c.months)
            months.push_back(jalaliToJson(month));
        o["f"] = months;
    }
    putIfPresent(o, "t", c.trackingCode);
    putIfPresent(o, "d", c.description);
    return o;
}

Json toJson(const InstallmentRequestContent& c) {
    // Neither installmentID nor the member is written; both appear only in contents that are read.
    Json o = Json::object();
    o["l"] = c.loanID;
    o["a"] = c.amount;
    o["p"] = jalaliToJson(c.paymentDate);
    putIfPresent(o, "t", c.trackingCode);
    putIfPresent(o, "d", c.description);
    return o;
}

Json toJson(const LoanRequestContent& c) {
    Json o = Json::object();
    o["y"] = c.loanType;
    o["a"] = c.amount;
    putIfPresent(o, "d", c.description);
    return o;
}

MemberBrief memberBriefFromRequestRef(const RequestMemberRef& ref) {
    return makeMemberBrief(
        ref.id, PersonName{ref.firstName, ref.lastName},
        MemberBriefArgs{.membershipNumber = ref.membershipNumber, .withdrawalDate = std::nullopt});
}

QList<RequestMemberRef> requestMemberRefsFromMembers(const QList<MemberBrief>& members) {
    QList<RequestMemberRef> refs;
    refs.reserve(members.size());
    for (const MemberBrief& m : members)
        refs.append({m.id, m.membershipNumber, m.profile.firstName, m.profile.lastName});
    return refs;
}

QString requestMemberFullName(const RequestMemberRef& ref) {
    return ref.firstName + QLatin1Char(' ') + ref.lastName;
}

QString requestMembersText(const QList<RequestMemberRef>& members) {
    if (members.isEmpty())
        return {};
    QString text = requestMemberFullName(members.first());
    // The count leaves out the member already named: three members give the first name followed by
    // " و 2 عضو دیگر", and a single member gives the name alone.
    if (members.size() >= 2)
        text += QStringLiteral(" و ") + QString::number(members.size() - 1) + QStringLiteral(" عضو دیگر");
    return text;
}

} // namespace pelvora
