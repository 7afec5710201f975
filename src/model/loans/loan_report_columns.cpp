// The report columns of the loan, installment and loan-turn rows.
#include "core/l10n/date_text.h"
#include "model/common/person_name.h"
#include "model/lists/column_titles.h"
#include "model/loans/installment.h"
#include "model/loans/loan.h"
#include "model/loans/loan_turn.h"

namespace pelvora {

namespace {

// An absent value stays absent instead of becoming an empty text; dateOf and nameOf follow the
// same rule.
std::optional<ReportValue> textOf(const std::optional<QString>& text) {
    return text ? std::optional<ReportValue>(*text) : std::nullopt;
}

std::optional<ReportValue> dateOf(const std::optional<JalaliDate>& date) {
    return date ? std::optional<ReportValue>(*date) : std::nullopt;
}

// A member reference may come without a profile, and then there is no name to show.
std::optional<ReportValue> nameOf(const MemberRef& member) {
    return member.profile ? std::optional<ReportValue>(personFullName(*member.profile)) : std::nullopt;
}

// Ids and plain counts go into the report as text, whereas money amounts are passed as numbers.
ReportValue idText(qint64 value) {
    return ReportValue(QString::number(value));
}

// "3 از 12".
QString ofCount(qint64 part, qint64 whole) {
    return QString::number(part) + QStringLiteral(" از ") + QString::number(whole);
}

} // namespace

// Finds the value by comparing the column title with the known ones. An empty result means either
// that the row has no value or that the title is not one of this row type's columns; the caller
// cannot tell the two apart.
std::optional<ReportValue> LoanListItem::columnValue(const QString& column) const {
    if (column == columns::loanAmount)
        return ReportValue(amount);
    if (column == columns::type)
        return ReportValue(type);
    if (column == columns::borrower)
        return nameOf(member);
    if (column == columns::membershipNumber)
        return idText(member.membershipNumber);
    if (column == columns::lendingDate)
        return ReportValue(lendingDate.withoutTime()); // a date column: no time of day
    if (column == columns::account)
        return fundAccount ? std::optional<ReportValue>(fundAccount->title) : std::nullopt;
    // One column with two meanings. A balance of 1500 gives the number 1500; a balance of 0 gives
    // the last payment date as text, or nothing when no payment date is known.
    if (column == columns::loanBalanceSettlementDate) {
        if (balance != 0)
            return ReportValue(balance);
        return lastInstallmentPaymentDate
                   ? std::optional<ReportValue>(jalaliDateText(*lastInstallmentPaymentDate, false))
                   : std::nullopt;
    }
    // Zero deferred installments leave the cell empty instead of showing 0.
    if (column == columns::deferredInstallments)
        return deferredInstallmentCount != 0 ? std::optional(idText(deferredInstallmentCount)) : std::nullopt;
    if (column == columns::paidInstallments)
        return ReportValue(ofCount(paidInstallmentCount, installmentCount));
    if (column == columns::nextInstallmentAmount)
        return nextInstallmentAmount ? std::optional<ReportValue>(*nextInstallmentAmount) : std::nullopt;
    if (column == columns::nextInstallmentDueDate)
        return dateOf(nextInstallmentDueDate);
    if (column == columns::loanDueDate)
        return dateOf(lastInstallmentDueDate);
    // A loan without a contribution reports a fee of 0, not an empty cell, unlike the next
    // installment amount above.
    if (column == columns::feeAmount)
        return ReportValue(contribution ? contribution->amount : qint64(0));
    if (column == columns::id)
        return idText(id);
    if (column == columns::trackingCode)
        return textOf(trackingCode);
    if (column == columns::description)
        return textOf(description);
    return std::nullopt;
}

// Borrower, membership number, account and installment number are read through `loan` without a
// check, so it must be set before those columns are requested.
std::optional<ReportValue> InstallmentListItem::columnValue(const QString& column) const {
    if (column == columns::amount)
        return ReportValue(amount);
    if (column == columns::borrower)
        return nameOf(loan->member);
    if (column == columns::membershipNumber)
        return idText(loan->member.membershipNumber);
    if (column == columns::installmentDueDate)
        return dateOf(dueDate);
    if (column == columns::paymentDate) // a date column: no time of day
        return paymentDate ? std::optional<ReportValue>(paymentDate->withoutTime()) : std::nullopt;
    // The same column title as in the loan list, but a different source: here it is the loan's
    // account for installments, not the `fundAccount` that LoanListItem reports.
    if (column == columns::account)
        return loan->installmentsFundAccount
                   ? std::optional<ReportValue>(loan->installmentsFundAccount->title)
                   : std::nullopt;
    if (column == columns::loanId)
        return idText(loanID);
    // Combines this installment's own number with the loan's total, so the fourth of 12 reads as 4
    // of 12.
    if (column == columns::installmentNumber)
        return ReportValue(ofCount(number, loan->installmentCount));
    if (column == columns::installmentId)
        return idText(id);
    if (column == columns::trackingCode)
        return textOf(trackingCode);
    if (column == columns::description)
        return textOf(description);
    return std::nullopt;
}

std::optional<ReportValue> LoanTurnListItem::columnValue(const QString& column) const {
    if (column == columns::applicant)
        return nameOf(member);
    if (column == columns::membershipNumber)
        return idText(member.membershipNumber);
    // The sign of dateOrder picks the form: dayOrder is below 0 and gives the full date, while
    // monthOrder gives only the month, because the day in `date` then carries no meaning. Both
    // forms are text, not date values.
    if (column == columns::turnDate)
        return ReportValue(hasDay() ? jalaliLongText(date, false) : monthText(date));
    if (column == columns::status)
        return ReportValue(status);
    // A turn has a loan id only once a loan is tied to it; until then the cell stays empty.
    if (column == columns::loanId)
        return loanID ? std::optional(idText(*loanID)) : std::nullopt;
    if (column == columns::turnId)
        return idText(id);
    if (column == columns::amount)
        return amount ? std::optional<ReportValue>(*amount) : std::nullopt;
    if (column == columns::description)
        return textOf(description);
    return std::nullopt;
}

} // namespace pelvora
