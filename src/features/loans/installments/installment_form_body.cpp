/*
 * Converts between a loaded installment record, the form's field texts and the installment to
 * save, without touching widgets or the server. On the way in, installmentFormFill turns the
 * record into texts, with a request's values put first. On the way back, installmentOfForm parses
 * such texts, so both directions must agree on what an empty field means. After the save,
 * installmentSavedRow joins the result to the row the form was opened on.
 */
#include "features/loans/installments/installment_form_body.h"

#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "core/l10n/validators.h"
#include "model/members/member_ref.h"

namespace pelvora {

namespace {

// The dash is kept to read-only forms because an editable field's text is read back by
// installmentOfForm, where a dash would not count as empty.
QString shown(const QString& text, bool readOnly) {
    return text.isEmpty() && readOnly ? QStringLiteral("—") : text;
}

QString dayText(const std::optional<JalaliDate>& date) {
    return date ? jalaliDateText(date->withoutTime(), false) : QString();
}

} // namespace

MemberBrief installmentBorrower(const InstallmentDetails& details) {
    MemberBrief member;
    member.id = details.loan.memberID;
    member.membershipNumber = details.loan.member.membershipNumber;
    member.withdrawalDate = details.loan.member.withdrawalDate;
    if (details.loan.member.profile)
        member.profile = *details.loan.member.profile;
    return member;
}

MemberLoan installmentLoan(const InstallmentDetails& details) {
    MemberLoan loan;
    loan.id = details.loanID;
    loan.installmentsFundAccountID = details.loan.installmentsFundAccountID.value_or(0);
    loan.type = details.loan.type;
    loan.amount = details.loan.amount;
    loan.balance = 0;
    loan.lendingDate = JalaliDate(0, 1, 1);
    return loan;
}

InstallmentFormValues installmentFormFill(const InstallmentDetails& details,
                                          const std::optional<InstallmentRequestContent>& request,
                                          Currency currency, bool readOnly) {
    InstallmentFormValues v;
    v.member = installmentBorrower(details);
    v.loan = installmentLoan(details);
    v.amount = formatMoney(currency, request ? request->amount : details.amount);
    v.dueDate = shown(dayText(details.dueDate), readOnly);
    v.paymentDate =
        shown(dayText(request ? std::optional(request->paymentDate) : details.paymentDate), readOnly);
    // A request without a tracking code falls back to the record's code, whereas its payment date
    // replaces the record's unconditionally.
    const std::optional<QString> code =
        request && request->trackingCode ? request->trackingCode : details.trackingCode;
    v.trackingCode = shown(code.value_or(QString()), readOnly);
    v.description = shown(details.description.value_or(QString()), readOnly);
    return v;
}

Installment installmentOfForm(const InstallmentFormValues& v, qint64 id) {
    Installment i;
    i.id = id;
    i.loanID = v.loan ? v.loan->id : 0;
    i.amount = parseMoneyText(v.amount);
    const std::optional<JalaliDate> due = fieldJalaliDateOrNull(v.dueDate);
    // An empty field leaves the date unset here, and the same holds for the payment date below.
    if (due)
        i.dueDate = due->withoutTime();
    const std::optional<JalaliDate> paid = fieldJalaliDateOrNull(v.paymentDate);
    if (paid)
        i.paymentDate = paid->withTime(ClockTime{12, 0, 0});
    i.trackingCode = fieldTextOrNull(v.trackingCode);
    i.description = fieldTextOrNull(v.description);
    return i;
}

InstallmentListItem installmentSavedRow(const Installment& saved,
                                        const std::optional<InstallmentListItem>& row,
                                        const std::optional<MemberLoan>& loan,
                                        const std::optional<MemberBrief>& member, bool changedOthers) {
    InstallmentLoanRow loanRow;
    // A memberID of 0 marks a row that carries just an installment id, such as the one
    // withRequestRow makes, so its loan data is not used.
    if (row && row->loan->memberID != 0) {
        loanRow = *row->loan;
    } else {
        if (loan) {
            loanRow.installmentsFundAccountID = loan->installmentsFundAccountID;
            loanRow.amount = loan->amount;
        }
        if (member) {
            loanRow.memberID = member->id;
            loanRow.member = memberRefFrom(*member);
        }
    }
    Installment installment = saved;
    installment.fundID = 0;
    // Without a row the number is 0.
    return makeInstallmentListItem(installment, loanRow, row ? row->number : 0, changedOthers);
}

} // namespace pelvora
