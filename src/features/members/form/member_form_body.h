#pragma once

#include "core/session/fund_permissions.h"
#include "model/members/member.h"
#include "model/members/member_brief.h"
#include "model/members/member_profile.h"
#include "model/requests/fund_request.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace pelvora {

// The pure half of the member form: its terms, the texts it starts with or fills from a member, and the
// member and profile that saving builds from them.

// The terms of the form, from the signed-in member's permissions and the own-profile flag: read-only (the
// details view), locked (the membership's fields: number, dates, leader, mobile), the managers' view (the
// access-level field instead of the leader beside the number) and whether the access level can be changed.
struct MemberFormTerms {
    bool readOnly = false;
    bool locked = false;
    bool managersView = false;
    bool canGrant = false;
};
MemberFormTerms memberFormTerms(const FundPermissions& signedIn, bool ownProfile);

QString memberFormTitle(bool isNew, bool readOnly, bool withdrawn);
// roleTitle of the permissions, or "عضو عادی".
QString memberRoleText(const FundPermissions& permissions);

// The picture as the form holds it: an empty byte list while unchanged, the uploaded JPEG, none after a
// removal.
using MemberPicture = std::optional<QByteArray>;
inline bool pictureChanged(const MemberPicture& picture) {
    return !picture || !picture->isEmpty();
}

// The texts of the form's fields. The card and IBAN are as the fields show them (masked); gender is a value
// ("مرد", "زن", "—" in the details view) or none.
struct MemberFormTexts {
    QString firstName, lastName, membershipNumber, membershipDate, withdrawalDate, mobile;
    std::optional<QString> gender;
    QString birthDate, fatherName, nationalNumber, landline, address, postalCode, bankAccountNumber,
        bankCardNumber, bankSheba;
};

// What the form puts into its fields from a loaded member.
struct MemberFormFill {
    MemberFormTexts texts;
    std::optional<MemberBrief> leader;
    FundPermissions permissions;
    // The invited number while an invitation waits for its answer (the chip follows it).
    std::optional<qint64> pendingInvitationMobile;
};
MemberFormFill memberFormFill(const MemberDetails& details, bool readOnly, bool ownProfile);

// The start texts of a new member: the join request's creator and invited mobile, the number, today.
MemberFormTexts newMemberTexts(const std::optional<FundRequestItem>& joinRequest, qint64 nextNumber,
                               const JalaliDate& today);

// The field's mobile text as a number: the text as a whole number plus 980000000000, so "09121234567" and
// "9121234567" give 989121234567; none when the text is not a number (empty, "—").
std::optional<qint64> mobileNumberOfText(const QString& text);
// Empty text allowed; else 11 characters "09…" or 10 characters "9…", else "تلفن همراه نامعتبر است.".
std::optional<QString> validateMemberMobile(const QString& text);

// The date texts that cannot be read ("1402/5"), each with its field's message; a date that is required
// (the membership date) and empty is unreadable too. The save and the run check stop on any.
struct MemberDateErrors {
    std::optional<QString> membershipDate, withdrawalDate, birthDate;
    bool any() const { return membershipDate || withdrawalDate || birthDate; }
};
MemberDateErrors memberDateErrors(const MemberFormTexts& texts, bool withdrawn);
// The message bar text when the withdrawal date lies before the membership date (the same day is allowed).
std::optional<QString> withdrawalDateError(const MemberFormTexts& texts, bool withdrawn);

// What saving sends, built from the form (dates readable: memberDateErrors found none).
struct MemberFormInput {
    qint64 fundId = 0;
    std::optional<qint64> memberId;
    bool withdrawn = false;
    MemberFormTexts texts;
    FundPermissions permissions;
    std::optional<qint64> leaderId;
    MemberPicture picture = QByteArray();
};
struct MemberFormBuilt {
    Member member;
    MemberProfile profile;
    std::optional<qint64> mobile;
};
MemberFormBuilt memberFormBody(const MemberFormInput& input);

// The profile with which the back action closes an existing member's editable form whose picture changed
// (memberID 0, empty names, the picture bytes or none); none otherwise.
std::optional<MemberProfile> memberPictureResult(bool hasMemberId, bool readOnly,
                                                 const MemberPicture& picture);

} // namespace pelvora
