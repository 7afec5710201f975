#include "model/members/member_profile.h"

#include "core/l10n/date_text.h"
#include "model/common/personal_details.h"
#include "model/common/record_json.h"

namespace pelvora {

namespace {

bool sameDate(const std::optional<JalaliDate>& a, const std::optional<JalaliDate>& b) {
    if (a.has_value() != b.has_value())
        return false;
    return !a || (*a == *b && a->time().has_value() == b->time().has_value());
}

} // namespace

MemberProfile parseMemberProfile(const Json& object) {
    MemberProfile p;
    p.memberID = optional<qint64>(object, "memberID").value_or(0);
    p.firstName = required<QString>(object, "firstName");
    p.lastName = required<QString>(object, "lastName");
    p.avatarURL = optional<QString>(object, "avatarURL");
    readPersonalDetails(p, object);
    p.updatedAt = optionalApiDate(object, "updatedAt");
    p.updatedBy = optional<qint64>(object, "updatedBy");
    p.updater = optionalRecord(object, "updater", parseUserName);
    return p;
}

Json toJson(const MemberProfile& p) {
    Json j = Json::object();
    j["memberID"] = p.memberID;
    j["firstName"] = p.firstName;
    j["lastName"] = p.lastName;
    putIfPresent(j, "avatarURL", p.avatarURL);
    writePersonalDetails(j, p);
    return j;
}

QString memberProfileFullName(const MemberProfile& profile) {
    return profile.firstName + QLatin1Char(' ') + profile.lastName;
}

bool sameMemberProfile(const MemberProfile& a, const MemberProfile& b) {
    return a.firstName == b.firstName && a.lastName == b.lastName && a.gender == b.gender &&
           a.fatherName == b.fatherName && a.nationalNumber == b.nationalNumber &&
           sameDate(a.birthDate, b.birthDate) && a.landline == b.landline && a.address == b.address &&
           a.postalCode == b.postalCode && a.bankID == b.bankID &&
           a.bankAccountNumber == b.bankAccountNumber && a.bankCardNumber == b.bankCardNumber &&
           a.bankSheba == b.bankSheba;
}

} // namespace pelvora
