/*
 * Converts a request's content into the texts and flags that the form fields hold, and converts
 * the filled fields back into content for saving. The two directions mirror each other: a
 * withdrawal's sign or a missing text that one removes for display, the other puts back. The last
 * two functions produce the list row of a created or changed request. Each function works from its
 * arguments and keeps no state.
 */
#include "features/requests/forms/request_form_body.h"

#include "core/l10n/date_text.h"
#include "core/l10n/format_error.h"
#include "core/l10n/money.h"
#include "core/l10n/signed_amount.h"
#include "features/requests/list/request_list_rows.h"
#include "features/requests/request_texts.h"
#include "model/loans/loan_words.h"
#include "model/requests/request_words.h"
#include "ui_kit/feedback/kit_texts.h"

namespace pelvora {

namespace {

namespace rtx = request_texts;

// Blank input becomes no value instead of an empty text, so an untouched optional field stays
// unset in the content: "  42 " gives "42", and "   " gives none.
std::optional<QString> requestTrimmedOrNone(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// The field text carries a day and no time, so the time is fixed here. Text that
// fieldJalaliDateOrNull cannot read gives none, and each caller decides what that means.
std::optional<JalaliDate> noonOf(const QString& text) {
    const std::optional<JalaliDate> date = fieldJalaliDateOrNull(text);
    if (!date)
        return std::nullopt;
    return date->withTime({12, 0, 0});
}

// For the forms with a single member. An empty list gives a default reference, because first()
// must not be called on an empty QList.
RequestMemberRef firstRef(const QList<MemberBrief>& members) {
    const QList<RequestMemberRef> refs = requestMemberRefsFromMembers(members);
    return refs.isEmpty() ? RequestMemberRef{} : refs.first();
}

} // namespace

QString depositRequestFormTitle(bool isNew, bool withdrawal) {
    const QString base = withdrawal ? QStringLiteral("درخواست برداشت") : QStringLiteral("درخواست ثبت واریز");
    return isNew ? base : kit_texts::edit + u' ' + base;
}

QString installmentRequestFormTitle(bool isNew) {
    const QString base = QStringLiteral("درخواست ثبت پرداخت قسط");
    return isNew ? base : kit_texts::edit + u' ' + base;
}

QString loanRequestFormTitle(bool isNew) {
    const QString base = QStringLiteral("درخواست وام");
    return isNew ? base : kit_texts::edit + u' ' + base;
}

QString depositRequestMemberLabel(bool withdrawal) {
    return withdrawal ? rtx::withdrawer : rtx::depositor;
}

RequestFormValues newRequestFormValues(const JalaliDate& today) {
    RequestFormValues values;
    values.paymentDate = jalaliDateText(today, false);
    return values;
}

RequestFormValues depositRequestFormValues(const DepositRequestContent& content, Currency currency) {
    RequestFormValues values;
    for (const RequestMemberRef& ref : content.members)
        values.members << memberBriefFromRequestRef(ref);
    // The magnitude is shown because a withdrawal's content holds a negative amount: -500 appears
    // as 500, and buildDepositRequestContent negates it again on saving. With the sign left in the
    // field, that second negation would turn the amount positive.
    values.amount = formatMoneyMagnitude(currency, content.amount);
    if (content.paymentDate)
        values.paymentDate = jalaliDateText(*content.paymentDate, false);
    if (content.months)
        values.months = *content.months;
    values.trackingCode = content.trackingCode.value_or(QString());
    values.description = content.description.value_or(QString());
    return values;
}

// Neither the loan nor the installment id is filled in here. The loan stays unset for the caller
// to supply, and the id has no place in RequestFormValues, so buildInstallmentRequestContent takes
// it as a separate argument.
RequestFormValues installmentRequestFormValues(const InstallmentRequestContent& content, Currency currency) {
    RequestFormValues values;
    values.members = {memberBriefFromRequestRef(content.member)};
    values.amount = formatMoney(currency, content.amount);
    values.paymentDate = jalaliDateText(content.paymentDate, false);
    values.trackingCode = content.trackingCode.value_or(QString());
    values.description = content.description.value_or(QString());
    return values;
}

RequestFormValues loanRequestFormValues(const LoanRequestContent& content, Currency currency) {
    RequestFormValues values;
    values.members = {memberBriefFromRequestRef(content.member)};
    values.amount = formatMoney(currency, content.amount);
    values.description = content.description.value_or(QString());
    values.emergency = sameServerWord(content.loanType, loanwords::emergency);
    return values;
}

QString requestTotalText(Currency currency, const QString& amount, int memberCount) {
    if (amount.trimmed().isEmpty())
        return QString();
    // Half-typed text can make parseMoneyText throw. The total is worked out as the user types, so
    // the exception must end here instead of passing through a Qt slot.
    try {
        // An amount of 1500 for 3 members gives 4500. checkedProduct returns nothing when the
        // product overflows, which leaves the total blank instead of showing a wrong number.
        const std::optional<qint64> total = checkedProduct(parseMoneyText(amount), memberCount);
        return total ? formatMoney(currency, *total) : QString();
    } catch (const FormatError&) {
        return QString();
    }
}

DepositRequestContent buildDepositRequestContent(const RequestFormValues& values, bool withdrawal) {
    DepositRequestContent content;
    content.members = requestMemberRefsFromMembers(values.members);
    // A FormatError from this parse passes on to the caller, unlike in requestTotalText, so the
    // amount must be readable by the time content is built.
    const qint64 amount = parseMoneyText(values.amount);
    content.amount = withdrawal ? negatedAmount(amount) : amount;
    if (!withdrawal) {
        content.paymentDate = noonOf(values.paymentDate);
        if (!values.months.isEmpty())
            content.months = values.months;
        content.trackingCode = requestTrimmedOrNone(values.trackingCode);
    }
    content.description = requestTrimmedOrNone(values.description);
    return content;
}

InstallmentRequestContent buildInstallmentRequestContent(const RequestFormValues& values,
                                                         std::optional<qint64> installmentId) {
    InstallmentRequestContent content;
    content.installmentID = installmentId;
    content.loanID = values.loan ? values.loan->id : 0;
    content.member = firstRef(values.members);
    content.amount = parseMoneyText(values.amount);
    // The date is not optional in this content, so unreadable text falls back to a default
    // JalaliDate.
    content.paymentDate = noonOf(values.paymentDate).value_or(JalaliDate());
    content.trackingCode = requestTrimmedOrNone(values.trackingCode);
    content.description = requestTrimmedOrNone(values.description);
    return content;
}

LoanRequestContent buildLoanRequestContent(const RequestFormValues& values) {
    LoanRequestContent content;
    content.member = firstRef(values.members);
    content.loanType = values.emergency ? loanwords::emergency : loanwords::ordinary;
    content.amount = parseMoneyText(values.amount);
    content.description = requestTrimmedOrNone(values.description);
    return content;
}

FundRequestItem newRequestRow(const NewRequestRowParts& parts, std::optional<DepositRequestContent> deposit,
                              std::optional<LoanRequestContent> loan,
                              std::optional<InstallmentRequestContent> installment) {
    FundRequest request;
    request.id = parts.id;
    request.fundID = 0;
    request.type = parts.type;
    request.status = requeststatus::pending;
    request.createdAt = parts.now;
    request.createdBy = parts.userId.value_or(0);
    FundRequestItemParts extra;
    extra.deposit = std::move(deposit);
    extra.loan = std::move(loan);
    extra.installment = std::move(installment);
    if (isRequestManagerView(parts.permissions))
        extra.creator = requestYouName();
    return fundRequestItemFromRequest(request, std::move(extra));
}

// An empty argument keeps the content the row already has, and the id, status and creation data
// are left alone. The row arrives by value, so the caller's own copy stays as it was.
FundRequestItem changedRequestRow(FundRequestItem row, std::optional<DepositRequestContent> deposit,
                                  std::optional<LoanRequestContent> loan,
                                  std::optional<InstallmentRequestContent> installment) {
    if (deposit)
        row.depositContent = std::move(deposit);
    if (loan)
        row.loanContent = std::move(loan);
    if (installment)
        row.installmentContent = std::move(installment);
    return row;
}

} // namespace pelvora
