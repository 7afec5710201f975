/*
 * Reads a membership's profile from JSON, writes it back and compares two profiles. The personal
 * and bank fields are handed to the PersonalDetails helpers for reading and writing, but
 * sameMemberProfile compares them one by one, so a new field there has to be added to that list as
 * well.
 */
#include "model/members/member_profile.h"

#include "core/l10n/date_text.h"
#include "model/common/personal_details.h"
#include "model/common/record_json.h"

namespace pelvora {

namespace {

// Absent equals absent, and absent never equals present. Two dates that compare equal still differ
// here when only one of them carries a time.
bool sameDateAndTime(const std::optional<JalaliDate>& a, const std::optional<JalaliDate>& b) {
    if (a.has_value() != b.has_value())
        return false;
    return !a || (*a == *b && a->time().has_value() == b->time().has_value());
}

} // namespace

MemberProfile parseMemberProfile(const Json& object) {
    MemberProfile p;
    // A missing id reads as 0, while a missing first or last name fails the parse.
    p.memberID = optional<qint64>(object, "memberID").value_or(0);
    p.firstName = sharedText(required<QString>(object, "firstName"));
    p.lastName = sharedText(required<QString>(object, "lastName"));
    p.avatarURL = optional<QString>(object, "avatarURL");
    p.personal = parsePersonalDetails(object);
    p.updatedAt = optionalApiDate(object, "updatedAt");
    p.updatedBy = optional<qint64>(object, "updatedBy");
    p.updater = optionalRecord(object, "updater", parseUserName);
    return p;
}

Json toJson(const MemberProfile& p, AbsentKeys absent) {
    Json j = Json::object();
    j["memberID"] = p.memberID;
    j["firstName"] = p.firstName;
    j["lastName"] = p.lastName;
    // The avatar address is written only when present, whatever the absent argument says; that
    // argument reaches only the personal details.
    putIfPresent(j, "avatarURL", p.avatarURL);
    writePersonalDetails(j, p.personal, absent);
    return j;
}

QString memberProfileFullName(const MemberProfile& profile) {
    return profile.firstName + QLatin1Char(' ') + profile.lastName;
}

bool sameMemberProfile(const MemberProfile& a, const MemberProfile& b) {
    // The details are compared through x and y, with the birth date going through sameDateAndTime
    // so that gaining or losing a time counts as a change.
    const PersonalDetails& x = a.personal;
    const PersonalDetails& y = b.personal;
    return a.firstName == b.firstName && a.lastName == b.lastName && x.gender == y.gender &&
           x.fatherName == y.fatherName && x.nationalNumber == y.nationalNumber &&
           sameDateAndTime(x.birthDate, y.birthDate) && x.landline == y.landline && x.address == y.address &&
           x.postalCode == y.postalCode && x.bankID == y.bankID &&
           x.bankAccountNumber == y.bankAccountNumber && x.bankCardNumber == y.bankCardNumber &&
           x.bankSheba == y.bankSheba;
}

} // namespace pelvora
