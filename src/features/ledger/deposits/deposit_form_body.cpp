/*
 * Translates between deposit records and the texts that the form's fields hold, without touching a
 * widget. Starting values come from a request or a loaded record, saving parses the texts back
 * into a record, and the list row is then built from that same record. The fields hold amounts
 * without a sign, so the direction travels beside them as the `withdrawal` flag and becomes a sign
 * again only when the record is built.
 */
#include "features/ledger/deposits/deposit_form_body.h"

#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "core/l10n/signed_amount.h"
#include "core/l10n/validators.h"
#include "features/ledger/ledger_texts.h"
#include "model/members/member_ref.h"
#include "ui_kit/forms/record_form_page.h"

namespace pelvora {

namespace ltx = ledger_texts;

QString depositFormTitle(FormMode mode, bool withdrawal) {
    switch (mode) {
    case FormMode::create:
        return withdrawal ? ltx::registerWithdrawal : ltx::registerDeposit;
    case FormMode::edit:
        return withdrawal ? QStringLiteral("ویرایش برداشت") : QStringLiteral("ویرایش واریز");
    case FormMode::view:
        break;
    }
    return withdrawal ? QStringLiteral("جزییات برداشت") : QStringLiteral("جزییات واریز");
}

QString depositFormSaveLabel(FormMode mode, bool approving) {
    return recordFormSaveLabel(mode, approving);
}

QString depositFormMemberLabel(bool withdrawal) {
    return withdrawal ? ltx::withdrawer : ltx::depositor;
}

QString depositFormDateLabel(bool withdrawal) {
    return withdrawal ? ltx::withdrawalDate : ltx::depositDate;
}

DepositFormValues newDepositFormValues(Currency currency, const std::optional<MemberBrief>& preset,
                                       const std::optional<DepositRequestContent>& request,
                                       const JalaliDate& today) {
    DepositFormValues values;
    values.paymentDate = jalaliDateText(today, false);
    if (request) {
        for (const RequestMemberRef& ref : request->members)
            values.members.append(memberBriefFromRequestRef(ref));
        values.amount = formatMoneyMagnitude(currency, request->amount);
        // Replaces today's date set above, which stays when the request names none.
        if (request->paymentDate)
            values.paymentDate = jalaliDateText(*request->paymentDate, false);
        // Months count only as a complete pair; a list of any other length leaves the range empty.
        if (request->months && request->months->size() == 2)
            values.months = *request->months;
        values.trackingCode = request->trackingCode.value_or(QString());
    }
    // Has to follow the request's block, because it overwrites the list: two requested members and
    // a preset leave just the preset.
    if (preset)
        values.members = {*preset};
    return values;
}

DepositFormValues depositFormFill(const DepositDetails& details, Currency currency, bool readOnly) {
    DepositFormValues values;
    MemberBrief member;
    // The id is taken from the record itself, so the member is still identified when the details
    // carry no member object.
    member.id = details.memberID;
    if (details.member) {
        member.membershipNumber = details.member->membershipNumber;
        member.withdrawalDate = details.member->withdrawalDate;
        member.leaderID = details.member->leaderID;
        if (details.member->profile)
            member.profile = *details.member->profile;
    }
    values.members = {member};
    values.amount = formatMoneyMagnitude(currency, details.amount);
    values.paymentDate = jalaliDateText(details.paymentDate, false);
    if (details.forDate)
        values.months = {details.forDate->first, details.forDate->last};
    values.trackingCode = shownValue(details.trackingCode, readOnly);
    values.description = shownValue(details.description, readOnly);
    return values;
}

bool depositTotalShown(int memberCount) {
    return memberCount >= 2;
}

QString depositTotalText(Currency currency, const QString& amount, int memberCount) {
    if (amount.isEmpty())
        return {};
    try {
        // A parsed amount of 500000 with 3 members gives 1500000; a product that does not fit
        // gives an empty text instead of a wrong number.
        const std::optional<qint64> total = checkedProduct(parseMoneyText(amount), memberCount);
        return total ? formatMoney(currency, *total) : QString();
    } catch (const FormatError&) {
        // The text may be half typed when this runs, so an unreadable amount ends here as an empty
        // total.
        return {};
    }
}

DepositSaveBody depositSaveBody(const DepositFormValues& values, bool withdrawal,
                                std::optional<qint64> depositId, qint64 fundAccountId) {
    DepositSaveBody body;
    Deposit& d = body.deposit;
    // Zero marks a record without an id; depositSavedRow tests for it later.
    d.id = depositId.value_or(0);
    d.fundAccountID = fundAccountId;
    d.memberID = 0;
    const qint64 amount = parseMoneyText(values.amount);
    // The typed amount has no sign: 200 is stored as 200 for a deposit and as -200 for a
    // withdrawal.
    d.amount = withdrawal ? negatedAmount(amount) : amount;
    d.paymentDate = fieldJalaliDate(values.paymentDate).withTime({12, 0, 0});
    if (!withdrawal && values.months.size() == 2)
        d.forDate = DepositMonths{values.months.at(0), values.months.at(1)};
    d.trackingCode = fieldTextOrNull(typedValue(values.trackingCode));
    d.description = fieldTextOrNull(typedValue(values.description));
    // Ids are gathered only for a new entry; an edit returns an empty list.
    if (!depositId)
        for (const MemberBrief& m : values.members)
            body.memberIds.append(m.id);
    return body;
}

DepositListItem depositSavedRow(DepositSaveBody body, qint64 savedId, const QList<MemberBrief>& members,
                                const std::optional<FundAccountRef>& account) {
    Deposit& d = body.deposit;
    std::optional<MemberRef> member;
    if (members.size() == 1) {
        // An edited record already has its id and keeps it. With several members this block is
        // skipped, so a new row stays at id 0 and names no member.
        if (d.id == 0)
            d.id = savedId;
        d.memberID = members.first().id;
        member = memberRefFrom(members.first());
    }
    return depositListItemFromDeposit(d, account, member);
}

} // namespace pelvora
