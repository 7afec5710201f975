/*
 * Turns a loaded member into field texts and the field texts back into a member and profile, with
 * the checks that go between. memberFormTerms sets what may be edited, and memberFormFill or
 * newMemberTexts supplies the starting texts. On the way back memberDateErrors and
 * withdrawalDateError come first, because memberFormBody reads the dates again and throws on an
 * unreadable one. The functions keep no state: each result depends on the arguments, with absent
 * values shown as marks or empty texts and read back as none.
 */
#include "features/members/form/member_form_body.h"

#include "core/l10n/date_text.h"
#include "core/l10n/mask_formatter.h"
#include "core/l10n/persian_text.h"
#include "features/members/member_texts.h"
#include "model/requests/request_words.h"
#include "ui_kit/elements/ribbon.h"
#include "ui_kit/forms/form_page.h"

#include <stdexcept>

namespace pelvora {

namespace {

// Added as a number rather than put in front as text, so a leading 0 needs no stripping: "0912…"
// and "912…" parse to the same value before the addition.
constexpr qint64 memberMobileBase = 980000000000LL;

// A field holding just spaces counts as empty, so a blank optional field gives none and not an
// empty string.
std::optional<QString> memberTrimmedOrNone(const QString& text) {
    const QString trimmed = typedValue(text).trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// A present but empty value gets the mark too, just like an absent one.
QString memberValueOr(const std::optional<QString>& value, const QString& mark) {
    return value && !value->isEmpty() ? *value : mark;
}

// A date text read whole; none for the empty text. Throws for an unreadable one.
std::optional<JalaliDate> readMemberDate(const QString& text) {
    const QString typed = typedValue(text).trimmed();
    if (typed.isEmpty())
        return std::nullopt;
    // The exception of an unreadable text goes on to the caller; readableMemberDate is the form
    // that turns it into false.
    return parseJalaliDateText(typed);
}

// Whether a date text can be read: true for the empty text.
bool readableMemberDate(const QString& text) {
    // The date itself is dropped here; only whether reading it throws counts.
    try {
        readMemberDate(text);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Takes the mask's separators out again, so the result holds digits alone; a text without digits
// gives none.
std::optional<QString> memberMaskedDigits(const QString& text) {
    const QString digits = MaskFormatter::unmaskedDigits(typedValue(text));
    return digits.isEmpty() ? std::nullopt : std::optional<QString>(digits);
}

} // namespace

// Write access to members opens the form for anyone's record; without it only the own profile is
// editable, and then with the membership fields locked. For example, `members` at `read` with
// ownProfile gives readOnly false, locked true and managersView true.
MemberFormTerms memberFormTerms(const FundPermissions& signedIn, bool ownProfile) {
    MemberFormTerms terms;
    terms.readOnly = signedIn.members == AccessLevel::readWrite ? false : !ownProfile;
    terms.locked = terms.readOnly || ownProfile;
    terms.managersView = signedIn.members != AccessLevel::none;
    terms.canGrant = signedIn.all;
    return terms;
}

// isNew wins over the other two flags, so a new member gets the add title whatever they say.
QString memberFormTitle(bool isNew, bool readOnly, bool withdrawn) {
    if (isNew)
        return member_texts::addTitle;
    if (readOnly)
        return withdrawn ? member_texts::detailsWithdrawnTitle : member_texts::detailsTitle;
    return withdrawn ? member_texts::editWithdrawnTitle : member_texts::editTitle;
}

QString memberRoleText(const FundPermissions& permissions) {
    return roleTitle(permissions).value_or(member_texts::plainMember);
}

// Absent values get one of two marks: optionalMark for the personal fields and membershipMark for
// the membership's own. The result is plain data; the screen puts it into its widgets.
MemberFormFill memberFormFill(const MemberDetails& details, bool readOnly, bool ownProfile) {
    const QString optionalMark = emptyMark(readOnly);
    // The same condition as `locked` in memberFormTerms: a field open for editing starts empty, a
    // locked one shows the dash.
    const QString membershipMark = !readOnly && !ownProfile ? QString() : form_marks::empty;
    MemberFormFill fill;
    MemberFormTexts& t = fill.texts;
    t.membershipNumber = QString::number(details.membershipNumber);
    t.membershipDate = jalaliDateText(details.membershipDate, false);
    t.withdrawalDate =
        details.withdrawalDate ? jalaliDateText(*details.withdrawalDate, false) : membershipMark;

    // A pending invitation goes before the linked user, so the field shows the invited number even
    // when details.user is set. Without createdForUser there is no number to show, and the request
    // does not count as pending here.
    const bool pending = details.joinRequest && details.joinRequest->status == requeststatus::pending &&
                         details.joinRequest->createdForUser;
    if (pending) {
        fill.pendingInvitationMobile = details.joinRequest->createdForUser->mobile;
        t.mobile = localPhoneText(details.joinRequest->createdForUser->mobile);
    } else if (details.user) {
        t.mobile = localPhoneText(details.user->mobile);
    } else {
        t.mobile = membershipMark;
    }
    // The ID alone is enough for a leader; the profile is added when it was loaded, so saving
    // keeps the link either way.
    if (details.leaderID) {
        MemberBrief leader;
        leader.id = *details.leaderID;
        if (details.leader && details.leader->profile)
            leader.profile = *details.leader->profile;
        fill.leader = leader;
    }
    fill.permissions = details.permissions;

    const MemberProfile profile = details.profile.value_or(MemberProfile{});
    const PersonalDetails& p = profile.personal;
    t.firstName = profile.firstName;
    t.lastName = profile.lastName;
    t.fatherName = memberValueOr(p.fatherName, optionalMark);
    t.nationalNumber = memberValueOr(p.nationalNumber, optionalMark);
    t.landline = memberValueOr(p.landline, optionalMark);
    t.address = memberValueOr(p.address, optionalMark);
    t.postalCode = memberValueOr(p.postalCode, optionalMark);
    t.bankAccountNumber = memberValueOr(p.bankAccountNumber, optionalMark);
    // The dash is given in the details view only. In an editable form an absent gender stays none,
    // which leaves the choice open.
    if (p.gender && !p.gender->isEmpty())
        t.gender = *p.gender;
    else if (readOnly)
        t.gender = form_marks::empty;
    t.birthDate = p.birthDate ? jalaliDateText(*p.birthDate, false) : optionalMark;
    const MaskFormatter card(masks::bankCard);
    const MaskFormatter iban(masks::iban);
    t.bankCardNumber =
        p.bankCardNumber && !p.bankCardNumber->isEmpty() ? card.maskText(*p.bankCardNumber) : optionalMark;
    t.bankSheba = p.bankSheba && !p.bankSheba->isEmpty() ? iban.maskText(*p.bankSheba) : optionalMark;
    return fill;
}

// The name comes from the request's creator and the mobile from the invited user; each is filled
// on its own, so one can be there without the other.
MemberFormTexts newMemberTexts(const std::optional<FundRequestItem>& joinRequest, qint64 nextNumber,
                               const JalaliDate& today) {
    MemberFormTexts t;
    if (joinRequest && joinRequest->creator) {
        t.firstName = joinRequest->creator->firstName;
        t.lastName = joinRequest->creator->lastName;
    }
    t.membershipNumber = QString::number(nextNumber);
    t.membershipDate = jalaliDateText(today, false);
    if (joinRequest && joinRequest->createdForUser)
        t.mobile = localPhoneText(joinRequest->createdForUser->mobile);
    return t;
}

// Does not judge the shape of the number, which is validateMemberMobile's part: "912" is a number
// here but an error there.
std::optional<qint64> mobileNumberOfText(const QString& text) {
    const QString typed = typedValue(text).trimmed();
    // At most 12 digits keep toLongLong and the addition below far inside qint64.
    if (typed.isEmpty() || typed.size() > 12)
        return std::nullopt;
    for (const QChar c : typed)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return typed.toLongLong() + memberMobileBase;
}

// None means no error, for an accepted number as well as for an empty text.
std::optional<QString> validateMemberMobile(const QString& text) {
    const QString typed = typedValue(text);
    if (typed.isEmpty())
        return std::nullopt;
    const bool eleven = typed.size() == 11 && typed.startsWith(QLatin1String("09"));
    const bool ten = typed.size() == 10 && typed.startsWith(QLatin1Char('9'));
    // Length and prefix alone would let "09abcdefghi" through, so each character must be an ASCII
    // digit as well.
    bool digits = true;
    for (const QChar c : typed)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (digits && (eleven || ten))
        return std::nullopt;
    return member_texts::mobileInvalid;
}

// Checks each date on its own, so several fields can carry an error at once; their order in time
// is left to withdrawalDateError.
MemberDateErrors memberDateErrors(const MemberFormTexts& texts, bool withdrawn) {
    MemberDateErrors errors;
    if (typedValue(texts.membershipDate).trimmed().isEmpty() || !readableMemberDate(texts.membershipDate))
        errors.membershipDate = member_texts::dateUnreadable;
    // For a member who has not withdrawn the text is not looked at. An empty withdrawal date
    // passes, as it reads as none.
    if (withdrawn && !readableMemberDate(texts.withdrawalDate))
        errors.withdrawalDate = member_texts::dateUnreadable;
    if (!readableMemberDate(texts.birthDate))
        errors.birthDate = member_texts::dateUnreadable;
    return errors;
}

std::optional<QString> withdrawalDateError(const MemberFormTexts& texts, bool withdrawn) {
    // With an unreadable date there is nothing to compare. Stopping here also keeps the two reads
    // below from throwing.
    if (!withdrawn || memberDateErrors(texts, withdrawn).any())
        return std::nullopt;
    const std::optional<JalaliDate> joined = readMemberDate(texts.membershipDate);
    const std::optional<JalaliDate> left = readMemberDate(texts.withdrawalDate);
    // Joined 1402/05/10 and left 1402/05/09 gives the message; an empty withdrawal date gives
    // none.
    if (joined && left && *left < *joined)
        return member_texts::withdrawalBeforeMembership;
    return std::nullopt;
}

// A new member has no memberId and gets ID 0 in both the member and the profile. The mobile is
// returned beside them, not inside either.
MemberFormBuilt memberFormBody(const MemberFormInput& input) {
    const MemberFormTexts& t = input.texts;
    MemberFormBuilt built;
    Member& m = built.member;
    m.id = input.memberId.value_or(0);
    m.fundID = input.fundId;
    m.joinRequestID = 0;
    m.leaderID = input.leaderId;
    // toLongLong gives 0 for a text that is no number; the form's own validator stops an empty one
    // before that.
    m.membershipNumber = typedValue(t.membershipNumber).trimmed().toLongLong();
    m.membershipDate = readMemberDate(t.membershipDate).value_or(emptyJalaliDate());
    if (input.withdrawn)
        m.withdrawalDate = readMemberDate(t.withdrawalDate);
    m.permissions = input.permissions;

    MemberProfile& p = built.profile;
    p.memberID = input.memberId.value_or(0);
    p.firstName = typedValue(t.firstName).trimmed();
    p.lastName = typedValue(t.lastName).trimmed();
    // Changed covers both new bytes and a removal; only new bytes are passed on as pickedAvatar.
    const bool changed = pictureChanged(input.picture);
    if (changed && input.picture)
        p.pickedAvatar = *input.picture;
    if (input.memberId && !changed)
        p.avatarURL = QString();
    PersonalDetails& d = p.personal;
    // The dash is a display mark and must not be stored as a gender.
    if (t.gender && *t.gender != form_marks::empty && !t.gender->isEmpty())
        d.gender = *t.gender;
    d.fatherName = memberTrimmedOrNone(t.fatherName);
    d.nationalNumber = memberTrimmedOrNone(t.nationalNumber);
    d.birthDate = readMemberDate(t.birthDate);
    d.landline = memberTrimmedOrNone(t.landline);
    d.address = memberTrimmedOrNone(t.address);
    d.postalCode = memberTrimmedOrNone(t.postalCode);
    d.bankAccountNumber = memberTrimmedOrNone(t.bankAccountNumber);
    // The fields hold masked text, so the card and IBAN are reduced to their digits here, the
    // reverse of maskText in memberFormFill.
    d.bankCardNumber = memberMaskedDigits(t.bankCardNumber);
    d.bankSheba = memberMaskedDigits(t.bankSheba);
    built.mobile = mobileNumberOfText(t.mobile);
    return built;
}

// Covers leaving without a save: the profile carries just the picture, so the opener can take over
// the change. A new member gives none, having no record yet to which the picture could belong.
std::optional<MemberProfile> memberPictureResult(bool hasMemberId, bool readOnly,
                                                 const MemberPicture& picture) {
    if (!hasMemberId || readOnly || !pictureChanged(picture))
        return std::nullopt;
    MemberProfile profile;
    profile.pickedAvatar = picture;
    return profile;
}

} // namespace pelvora
