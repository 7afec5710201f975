#include "model/members/member_cursor.h"

#include "model/common/field_titles.h"

#include <string>

namespace pelvora {

namespace {

// An object, or null for a missing or null key.
Json position(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return Json();
    if (!it->is_object())
        throw ParseError(std::string("cursor key '") + key + "' is not an object");
    return *it;
}

void requireObjectValue(const Json& value, const char* what) {
    if (!value.is_object())
        throw ParseError(std::string(what) + " is not an object");
}

bool readDesc(const Json& object) {
    return optional<bool>(object, "desc").value_or(false);
}

void putPosition(Json& out, const char* key, const Json& value) {
    if (!value.is_null())
        out[key] = value;
}

MemberCursor withName(const char* key) {
    MemberCursor c;
    c.profile = MemberNameCursor{};
    (std::string_view(key) == "firstName" ? c.profile->firstName : c.profile->lastName) = Json::object();
    return c;
}

MemberCursor withAmount(const char* key, bool desc) {
    MemberCursor c;
    c.statistics = MemberAmountCursor{};
    (std::string_view(key) == "deposit" ? c.statistics->deposit : c.statistics->loanBalance) = Json::object();
    c.desc = desc;
    return c;
}

MemberCursor withDate(Json MemberCursor::*field, bool desc) {
    MemberCursor c;
    c.*field = Json::object();
    c.desc = desc;
    return c;
}

} // namespace

MemberNameCursor parseMemberNameCursor(const Json& object) {
    requireObjectValue(object, "a name cursor");
    MemberNameCursor c;
    c.firstName = position(object, "firstName");
    c.lastName = position(object, "lastName");
    c.desc = readDesc(object);
    return c;
}

MemberAmountCursor parseMemberAmountCursor(const Json& object) {
    requireObjectValue(object, "an amount cursor");
    MemberAmountCursor c;
    c.deposit = position(object, "deposit");
    c.loanBalance = position(object, "loanBalance");
    return c;
}

MemberCursor parseMemberCursor(const Json& object) {
    requireObjectValue(object, "a cursor");
    MemberCursor c;
    if (const Json profile = position(object, "profile"); !profile.is_null())
        c.profile = parseMemberNameCursor(profile);
    if (const Json statistics = position(object, "statistics"); !statistics.is_null())
        c.statistics = parseMemberAmountCursor(statistics);
    c.membershipNumber = position(object, "membershipNumber");
    c.membershipDate = position(object, "membershipDate");
    c.withdrawalDate = position(object, "withdrawalDate");
    c.desc = readDesc(object);
    return c;
}

Json toJson(const MemberNameCursor& cursor) {
    Json out = Json::object();
    putPosition(out, "firstName", cursor.firstName);
    putPosition(out, "lastName", cursor.lastName);
    if (cursor.desc)
        out["desc"] = true;
    return out;
}

Json toJson(const MemberAmountCursor& cursor) {
    Json out = Json::object();
    putPosition(out, "deposit", cursor.deposit);
    putPosition(out, "loanBalance", cursor.loanBalance);
    return out;
}

Json toJson(const MemberCursor& cursor) {
    Json out = Json::object();
    if (cursor.profile)
        out["profile"] = toJson(*cursor.profile);
    if (cursor.statistics)
        out["statistics"] = toJson(*cursor.statistics);
    putPosition(out, "membershipNumber", cursor.membershipNumber);
    putPosition(out, "membershipDate", cursor.membershipDate);
    putPosition(out, "withdrawalDate", cursor.withdrawalDate);
    if (cursor.desc)
        out["desc"] = true;
    return out;
}

MemberCursor firstMemberCursor(MemberSortItem item) {
    switch (item) {
    case MemberSortItem::lastName:
        return withName("lastName");
    case MemberSortItem::firstName:
        return withName("firstName");
    case MemberSortItem::membershipNumber:
        return withDate(&MemberCursor::membershipNumber, false);
    case MemberSortItem::membershipDate:
        return withDate(&MemberCursor::membershipDate, true);
    case MemberSortItem::minDeposit:
        return withAmount("deposit", false);
    case MemberSortItem::maxDeposit:
        return withAmount("deposit", true);
    case MemberSortItem::maxLoanBalance:
        return withAmount("loanBalance", true);
    }
    return withName("lastName");
}

MemberCursor firstWithdrawnMemberCursor(WithdrawnMemberSortItem item) {
    switch (item) {
    case WithdrawnMemberSortItem::lastName:
        return withName("lastName");
    case WithdrawnMemberSortItem::firstName:
        return withName("firstName");
    case WithdrawnMemberSortItem::membershipNumber:
        return withDate(&MemberCursor::membershipNumber, false);
    case WithdrawnMemberSortItem::membershipDate:
        return withDate(&MemberCursor::membershipDate, true);
    case WithdrawnMemberSortItem::withdrawalDate:
        return withDate(&MemberCursor::withdrawalDate, true);
    }
    return withDate(&MemberCursor::withdrawalDate, true);
}

QString memberSortLabel(MemberSortItem item) {
    switch (item) {
    case MemberSortItem::lastName:
        return QStringLiteral("نام خانوادگی");
    case MemberSortItem::firstName:
        return QStringLiteral("نام");
    case MemberSortItem::membershipNumber:
        return field_titles::membershipNumber.toString();
    case MemberSortItem::membershipDate:
        return QStringLiteral("آخرین عضویت");
    case MemberSortItem::minDeposit:
        return QStringLiteral("کمترین سپرده");
    case MemberSortItem::maxDeposit:
        return QStringLiteral("بیشترین سپرده");
    case MemberSortItem::maxLoanBalance:
        return QStringLiteral("بیشترین مانده وام");
    }
    return {};
}

QString withdrawnMemberSortLabel(WithdrawnMemberSortItem item) {
    switch (item) {
    case WithdrawnMemberSortItem::lastName:
        return memberSortLabel(MemberSortItem::lastName);
    case WithdrawnMemberSortItem::firstName:
        return memberSortLabel(MemberSortItem::firstName);
    case WithdrawnMemberSortItem::membershipNumber:
        return memberSortLabel(MemberSortItem::membershipNumber);
    case WithdrawnMemberSortItem::membershipDate:
        return memberSortLabel(MemberSortItem::membershipDate);
    case WithdrawnMemberSortItem::withdrawalDate:
        return QStringLiteral("آخرین انصراف");
    }
    return {};
}

} // namespace pelvora
