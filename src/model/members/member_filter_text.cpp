/*
 * Turns a MemberFilter into Persian text for display. describeMemberGroups names the chosen
 * groups, while describeMemberFilter collects one labelled segment for each criterion it covers
 * and joins them into a line. The addText and addRange helpers skip absent values, so the calls
 * can simply follow one another, and their order is the order of the text.
 */
#include "model/members/member_filter_text.h"

#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "core/l10n/persian_text.h"
#include "model/common/field_titles.h"
#include "model/common/person_name.h"

#include <QStringList>

namespace pelvora {

namespace {

const QString segmentSeparator = QStringLiteral(" ـ ");

void addText(QStringList& segments, QStringView label, const std::optional<QString>& text) {
    if (text)
        segments.append(label.toString() + QLatin1Char(' ') + *text);
}

// The show callable turns one end into text, which lets the same code serve dates and money. Only
// the ends that are set are written, so a range with just a lower end reads as label, "از" and
// that value.
template <class T, class Show>
void addRange(QStringList& segments, QStringView label, const std::optional<FilterRange<T>>& range,
              Show show) {
    if (!range)
        return;
    QString text = label.toString();
    if (range->from)
        text += QStringLiteral(" از ") + show(*range->from);
    if (range->to)
        text += QStringLiteral(" تا ") + show(*range->to);
    segments.append(text);
}

} // namespace

QString describeMemberGroups(const MemberFilter& filter) {
    if (!isMemberGroupFilterActive(filter))
        return QStringLiteral("اعضا");
    // Names follow the fixed order below, not the order of choice: choosing none and then
    // readWrite still gives "مدیران و اعضای عادی".
    QStringList names;
    if (filter.hasPermissions.contains(AccessLevel::readWrite))
        names.append(QStringLiteral("مدیران"));
    if (filter.hasPermissions.contains(AccessLevel::read))
        names.append(QStringLiteral("ناظران"));
    if (filter.hasPermissions.contains(AccessLevel::none))
        names.append(QStringLiteral("اعضای عادی"));
    return names.join(QStringLiteral(" و "));
}

std::optional<QString> describeMemberFilter(const MemberFilter& filter, Currency currency) {
    const MemberProfileFilter profile = filter.profile.value_or(MemberProfileFilter{});
    const MemberAmountFilter amounts = filter.statistics.value_or(MemberAmountFilter{});
    const auto date = [](const JalaliDate& d) { return jalaliDateText(d, false); };
    const auto money = [currency](qint64 rials) { return formatMoney(currency, rials); };

    QStringList segments;
    addText(segments, u"نام", profile.firstName);
    addText(segments, u"نام خانوادگی", profile.lastName);
    // The leader has to be present before its name is built, so the check is made here and not
    // left to addText. The membership number and the bank card are guarded for the same reason.
    if (filter.leader)
        addText(segments, u"گروه", personFullName(filter.leader->profile));
    if (filter.membershipNumber)
        addText(segments, field_titles::membershipNumber, QString::number(*filter.membershipNumber));
    addText(segments, u"کد ملی", profile.nationalNumber);
    addRange(segments, u"تاریخ عضویت", filter.membershipDate, date);
    addRange(segments, u"سپرده", amounts.deposit, money);
    addRange(segments, u"مانده وام", amounts.loanBalance, money);
    addText(segments, u"حساب بانکی", profile.bankAccountNumber);
    if (profile.bankCardNumber)
        addText(segments, u"کارت بانکی", groupInFours(*profile.bankCardNumber));
    // The stored value lacks the leading "IR", so it is put back for display.
    if (profile.bankSheba)
        segments.append(QStringLiteral("شبا IR") + *profile.bankSheba);
    if (segments.isEmpty())
        return std::nullopt;
    return segments.join(segmentSeparator);
}

} // namespace pelvora
