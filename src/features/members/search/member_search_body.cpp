/*
 * Turns a member filter into the texts of the search fields and the edited texts back into a
 * filter, without touching a widget. Card and IBAN digits are masked on the way out and reduced to
 * digits on the way in, and a range or profile left blank adds no condition. Unreadable dates and
 * amounts throw, so memberSearchErrors has to be asked first and the filter built only when it
 * reports nothing. The plain and the withdrawn search share searchCommon and then add ranges of
 * their own.
 */
#include "features/members/search/member_search_body.h"

#include "core/l10n/date_text.h"
#include "core/l10n/mask_formatter.h"
#include "core/l10n/money.h"
#include "core/l10n/validators.h"
#include "features/members/member_texts.h"

#include <stdexcept>

namespace pelvora {

namespace {

QString searchDateText(const std::optional<JalaliDate>& date) {
    return date ? jalaliDateText(*date, false) : QString();
}

QString searchAmountText(const std::optional<qint64>& rials, Currency currency) {
    return rials ? formatMoney(currency, *rials) : QString();
}

// A date text of a search field: none when empty; throws when unreadable.
std::optional<JalaliDate> searchDate(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return parseJalaliDateText(trimmed);
}

// Runs the same parse as the filter building and keeps only whether it threw, so a text that
// passes here can be read by searchDate later. An empty text passes, since it means no condition.
std::optional<QString> searchDateError(const QString& text) {
    try {
        searchDate(text);
        return std::nullopt;
    } catch (const std::exception&) {
        return member_texts::dateUnreadable;
    }
}

std::optional<QString> searchAmountError(const QString& text) {
    try {
        fieldAmountOrNull(text.trimmed());
        return std::nullopt;
    } catch (const std::exception&) {
        return QStringLiteral("مبلغ نامعتبر است.");
    }
}

std::optional<qint64> memberSearchAmount(const QString& text) {
    return fieldAmountOrNull(text.trimmed());
}

// Two blank ends give none, so the filter carries no range at all; a single blank end stays open.
// For example, from 500 with no upper end gives {500, none}.
template <class T>
std::optional<FilterRange<T>> memberSearchRange(std::optional<T> from, std::optional<T> to) {
    if (!from && !to)
        return std::nullopt;
    return FilterRange<T>{from, to};
}

std::optional<QString> searchDigits(const QString& text) {
    const QString digits = MaskFormatter::unmaskedDigits(text);
    return digits.isEmpty() ? std::nullopt : std::optional<QString>(digits);
}

// The steps the two searches share: names, group, number, membership dates, bank details.
MemberFilter searchCommon(const MemberSearchTexts& t, bool seesAll, bool withdrawn) {
    MemberFilter filter = makeMemberFilter(withdrawn);
    // A group counts only for a member who sees everyone. Besides the id, the whole brief is kept
    // in `leader`, because memberSearchTexts reads it from there to show the group when the dialog
    // opens again.
    if (seesAll && t.group) {
        filter.id = t.group->id;
        filter.leader = *t.group;
    }
    filter.membershipNumber = fieldIntOrNull(t.membershipNumber.trimmed());
    filter.membershipDate =
        memberSearchRange(searchDate(t.membershipDateFrom), searchDate(t.membershipDateTo));
    MemberProfileFilter profile;
    profile.firstName = fieldTextOrNull(t.firstName);
    profile.lastName = fieldTextOrNull(t.lastName);
    profile.bankCardNumber = searchDigits(t.bankCardNumber);
    profile.bankAccountNumber = fieldTextOrNull(t.bankAccountNumber);
    profile.bankSheba = searchDigits(t.bankSheba);
    // Set only when at least one of the five parts has a value, so blank fields leave the filter
    // without a profile.
    if (profile.firstName || profile.lastName || profile.bankCardNumber || profile.bankAccountNumber ||
        profile.bankSheba)
        filter.profile = profile;
    return filter;
}

} // namespace

MemberSearchTexts memberSearchTexts(const MemberFilter& filter, Currency currency) {
    MemberSearchTexts t;
    if (filter.profile) {
        t.firstName = filter.profile->firstName.value_or(QString());
        t.lastName = filter.profile->lastName.value_or(QString());
        t.bankAccountNumber = filter.profile->bankAccountNumber.value_or(QString());
        // The filter holds bare digits while the field shows them through its mask; searchDigits
        // takes the mask off again.
        t.bankCardNumber =
            MaskFormatter(masks::bankCard).maskText(filter.profile->bankCardNumber.value_or(QString()));
        t.bankSheba = MaskFormatter(masks::iban).maskText(filter.profile->bankSheba.value_or(QString()));
    }
    if (filter.membershipNumber)
        t.membershipNumber = QString::number(*filter.membershipNumber);
    if (filter.membershipDate) {
        t.membershipDateFrom = searchDateText(filter.membershipDate->from);
        t.membershipDateTo = searchDateText(filter.membershipDate->to);
    }
    if (filter.withdrawalDate) {
        t.withdrawalDateFrom = searchDateText(filter.withdrawalDate->from);
        t.withdrawalDateTo = searchDateText(filter.withdrawalDate->to);
    }
    // Either range may be missing while `statistics` is set, as after a search by deposit alone,
    // so each is tested by itself.
    if (filter.statistics && filter.statistics->deposit) {
        t.minDeposit = searchAmountText(filter.statistics->deposit->from, currency);
        t.maxDeposit = searchAmountText(filter.statistics->deposit->to, currency);
    }
    if (filter.statistics && filter.statistics->loanBalance) {
        t.minLoanBalance = searchAmountText(filter.statistics->loanBalance->from, currency);
        t.maxLoanBalance = searchAmountText(filter.statistics->loanBalance->to, currency);
    }
    t.group = filter.leader;
    return t;
}

MemberSearchErrors memberSearchErrors(const MemberSearchTexts& t, bool withdrawn) {
    MemberSearchErrors e;
    e.membershipDateFrom = searchDateError(t.membershipDateFrom);
    e.membershipDateTo = searchDateError(t.membershipDateTo);
    // Only the fields the chosen dialog shows are checked. The others stay none, so any() cannot
    // stop a search because of a field the user cannot see.
    if (withdrawn) {
        e.withdrawalDateFrom = searchDateError(t.withdrawalDateFrom);
        e.withdrawalDateTo = searchDateError(t.withdrawalDateTo);
    } else {
        e.minDeposit = searchAmountError(t.minDeposit);
        e.maxDeposit = searchAmountError(t.maxDeposit);
        e.minLoanBalance = searchAmountError(t.minLoanBalance);
        e.maxLoanBalance = searchAmountError(t.maxLoanBalance);
    }
    return e;
}

MemberFilter memberSearchFilter(const MemberSearchTexts& t, const MemberFilter& incoming, bool seesAll) {
    MemberFilter filter = searchCommon(t, seesAll, false);
    // The dialog has no field for this condition, so it is carried over; otherwise each search
    // would drop it.
    filter.hasPermissions = incoming.hasPermissions;
    MemberAmountFilter amounts;
    amounts.deposit = memberSearchRange(memberSearchAmount(t.minDeposit), memberSearchAmount(t.maxDeposit));
    amounts.loanBalance =
        memberSearchRange(memberSearchAmount(t.minLoanBalance), memberSearchAmount(t.maxLoanBalance));
    if (amounts.deposit || amounts.loanBalance)
        filter.statistics = amounts;
    return filter;
}

// Takes no incoming filter, so nothing but the texts and the withdrawn flag shapes the result.
MemberFilter withdrawnMemberSearchFilter(const MemberSearchTexts& t, bool seesAll) {
    MemberFilter filter = searchCommon(t, seesAll, true);
    filter.withdrawalDate =
        memberSearchRange(searchDate(t.withdrawalDateFrom), searchDate(t.withdrawalDateTo));
    return filter;
}

MemberFilter clearedMemberFilter(const MemberFilter& incoming) {
    MemberFilter filter = makeMemberFilter(false);
    filter.hasPermissions = incoming.hasPermissions;
    return filter;
}

MemberFilter clearedWithdrawnMemberFilter() {
    return makeMemberFilter(true);
}

} // namespace pelvora
