/*
 * Converts loans and their installments between JSON and the records of the loan screens, and
 * builds list rows without a reply from the server. List rows and details share readLoanInto for
 * their common Loan part, then add their own fields; both installment types are written through
 * scheduleJson. On the row side, copyLoanListItem takes the Loan part from loanOfListItem and
 * passes it with the old row's figures to makeLoanListItem.
 */
#include "model/loans/loan.h"

#include "core/l10n/date_text.h"
#include "model/common/record_json.h"

namespace pelvora {

namespace {

// Takes the base type so that LoanListItem and LoanDetails can both be filled through it; their
// additional fields are left to the caller.
void readLoanInto(Loan& l, const Json& o) {
    l.id = required<qint64>(o, "id");
    // A missing account id becomes 0, while a missing contributionID stays absent, so code reading
    // these must test for 0 in one case and for presence in the other.
    l.fundAccountID = optional<qint64>(o, "fundAccountID").value_or(0);
    l.installmentsFundAccountID = optional<qint64>(o, "installmentsFundAccountID").value_or(0);
    l.memberID = required<qint64>(o, "memberID");
    l.type = required<QString>(o, "type");
    l.amount = required<qint64>(o, "amount");
    l.balance = required<qint64>(o, "balance");
    l.installmentCount = required<int>(o, "installmentCount");
    l.contributionID = optional<qint64>(o, "contributionID");
    l.lendingDate = requiredApiDate(o, "lendingDate");
    l.trackingCode = optional<QString>(o, "trackingCode");
    l.description = optional<QString>(o, "description");
}

// An absent date leaves the key out altogether instead of writing null.
void putDate(Json& o, const char* key, const std::optional<JalaliDate>& date) {
    if (date)
        o[key] = jalaliToJson(*date);
}

// Works for a type with id, amount and dueDate. An entry with id 0, amount 500 and no date becomes
// an object holding the amount alone.
template <class Installment> Json scheduleJson(const Installment& i) {
    Json o = Json::object();
    if (i.id != 0)
        o["id"] = i.id;
    o["amount"] = i.amount;
    putDate(o, "dueDate", i.dueDate);
    return o;
}

} // namespace

LoanContribution parseLoanContribution(const Json& o) {
    LoanContribution c;
    c.fundAccountID = optional<qint64>(o, "fundAccountID").value_or(0);
    c.amount = required<qint64>(o, "amount");
    return c;
}

LoanListItem parseLoanListItem(const Json& o) {
    LoanListItem r;
    readLoanInto(r, o);
    r.fundAccount = sharedFundAccountRef(optionalRecord(o, "fundAccount", parseFundAccountRef));
    r.member = requiredRecord(o, "member", parseMemberRef);
    r.contribution = optionalRecord(o, "contribution", parseLoanContribution);
    // Missing counts read as 0, whereas the next and last installment fields below stay absent,
    // which keeps "no next installment" apart from an amount of 0.
    r.paidInstallmentCount = optional<int>(o, "paidInstallmentCount").value_or(0);
    r.deferredInstallmentCount = optional<int>(o, "deferredInstallmentCount").value_or(0);
    r.nextInstallmentID = optional<qint64>(o, "nextInstallmentID");
    r.nextInstallmentAmount = optional<qint64>(o, "nextInstallmentAmount");
    r.nextInstallmentDueDate = optionalApiDate(o, "nextInstallmentDueDate");
    r.lastInstallmentDueDate = optionalApiDate(o, "lastInstallmentDueDate");
    r.lastInstallmentPaymentDate = optionalApiDate(o, "lastInstallmentPaymentDate");
    return r;
}

LoanInstallment parseLoanInstallment(const Json& o) {
    LoanInstallment i;
    i.id = required<qint64>(o, "id");
    i.amount = required<qint64>(o, "amount");
    i.dueDate = optionalApiDate(o, "dueDate");
    // An installment without this key counts as unpaid, and rebuildLoanSchedule then keeps its
    // amount in the balance.
    i.paid = optional<bool>(o, "paid").value_or(false);
    return i;
}

ScheduledInstallment parseScheduledInstallment(const Json& o) {
    ScheduledInstallment i;
    i.id = required<qint64>(o, "id");
    i.amount = required<qint64>(o, "amount");
    i.dueDate = optionalApiDate(o, "dueDate");
    return i;
}

LoanDetails parseLoanDetails(const Json& o) {
    LoanDetails d;
    readLoanInto(d, o);
    d.audit = parseAuditFields(o, AuditNames::read);
    d.member = requiredRecord(o, "member", parseMemberRef);
    d.contribution = optionalRecord(o, "contribution", parseLoanContribution);
    // Without the key the list stays empty, which looks the same as a loan with no installments.
    if (const auto list = optional<Json>(o, "installments"))
        d.installments = recordList(*list, "installments", parseLoanInstallment);
    return d;
}

LoanSummary parseLoanSummary(const Json& o) {
    LoanSummary s;
    // Stays optional here, unlike in readLoanInto and parseMemberLoan, where a missing account
    // becomes 0.
    s.installmentsFundAccountID = optional<qint64>(o, "installmentsFundAccountID");
    s.type = required<QString>(o, "type");
    s.amount = required<qint64>(o, "amount");
    s.member = requiredRecord(o, "member", parsePersonName);
    return s;
}

MemberLoan parseMemberLoan(const Json& o) {
    MemberLoan m;
    m.id = required<qint64>(o, "id");
    m.installmentsFundAccountID = optional<qint64>(o, "installmentsFundAccountID").value_or(0);
    m.type = required<QString>(o, "type");
    m.amount = required<qint64>(o, "amount");
    m.balance = required<qint64>(o, "balance");
    m.lendingDate = requiredApiDate(o, "lendingDate");
    return m;
}

LoanStatistics parseLoanStatistics(const Json& o) {
    // Filled by position, and the three members share one type: reordering them in LoanStatistics
    // would still compile but swap the figures.
    return {required<qint64>(o, "count"), required<qint64>(o, "amount"), required<qint64>(o, "balance")};
}

// balance and installmentCount are not written, so changing them on a Loan has no effect on what
// this produces.
Json toJson(const Loan& l) {
    Json o = Json::object();
    if (l.id != 0)
        o["id"] = l.id;
    // Written even when 0, unlike id, which is left out for a loan not stored yet.
    o["fundAccountID"] = l.fundAccountID;
    o["installmentsFundAccountID"] = l.installmentsFundAccountID;
    o["memberID"] = l.memberID;
    o["type"] = l.type;
    o["amount"] = l.amount;
    putIfPresent(o, "contributionID", l.contributionID);
    o["lendingDate"] = jalaliToJson(l.lendingDate);
    putIfPresent(o, "trackingCode", l.trackingCode);
    putIfPresent(o, "description", l.description);
    return o;
}

Json toJson(const LoanInstallment& i) {
    return scheduleJson(i);
}

Json toJson(const ScheduledInstallment& i) {
    return scheduleJson(i);
}

// Copies the Loan part field by field, so a field added to Loan must be added here too, or rows
// built this way carry its default. The row figures come from the arguments as given; nothing is
// worked out from the loan.
LoanListItem makeLoanListItem(const Loan& loan, std::optional<FundAccountRef> fundAccount, MemberRef member,
                              std::optional<LoanContribution> contribution, int paidInstallmentCount,
                              std::optional<JalaliDate> lastInstallmentPaymentDate,
                              const LoanRowExtras& extras) {
    LoanListItem r;
    r.id = loan.id;
    r.fundAccountID = loan.fundAccountID;
    r.installmentsFundAccountID = loan.installmentsFundAccountID;
    r.memberID = loan.memberID;
    r.type = loan.type;
    r.amount = loan.amount;
    r.balance = loan.balance;
    r.installmentCount = loan.installmentCount;
    r.contributionID = loan.contributionID;
    r.lendingDate = loan.lendingDate;
    r.trackingCode = loan.trackingCode;
    r.description = loan.description;
    r.fundAccount = std::move(fundAccount);
    r.member = std::move(member);
    r.contribution = contribution;
    r.paidInstallmentCount = paidInstallmentCount;
    r.lastInstallmentPaymentDate = lastInstallmentPaymentDate;
    r.deferredInstallmentCount = extras.deferredInstallmentCount;
    r.nextInstallmentID = extras.nextInstallmentID;
    r.nextInstallmentAmount = extras.nextInstallmentAmount;
    r.nextInstallmentDueDate = extras.nextInstallmentDueDate;
    r.lastInstallmentDueDate = extras.lastInstallmentDueDate;
    return r;
}

Loan loanOfListItem(const LoanListItem& row, std::optional<qint64> balance,
                    std::optional<int> installmentCount) {
    // The cast copies just the Loan part and drops the row's own fields.
    Loan l = static_cast<const Loan&>(row);
    // Tests for presence, not for a value above 0, so passing a balance of 0 does replace the old
    // one and yields a settled loan.
    if (balance)
        l.balance = *balance;
    if (installmentCount)
        l.installmentCount = *installmentCount;
    return l;
}

LoanListItem copyLoanListItem(const LoanListItem& row, std::optional<qint64> balance,
                              std::optional<int> installmentCount) {
    // Filled by position in the order of LoanRowExtras. The id and the amount share a type, as do
    // the two dates, so a swap would compile unnoticed.
    LoanRowExtras extras{row.deferredInstallmentCount, row.nextInstallmentID, row.nextInstallmentAmount,
                         row.nextInstallmentDueDate, row.lastInstallmentDueDate};
    // The figures of the next and last installment are carried over unchanged even when a new
    // balance or count is given; a caller that needs them to follow must build the row with its
    // own LoanRowExtras.
    return makeLoanListItem(loanOfListItem(row, balance, installmentCount), row.fundAccount, row.member,
                            row.contribution, row.paidInstallmentCount, row.lastInstallmentPaymentDate,
                            extras);
}

bool isLumpSumLoan(const LoanListItem& row) {
    if (row.installmentCount != 1)
        return false;
    // For a loan of 1,000 in one installment, a next amount of 1,000 gives true and 400 gives
    // false. Once the balance is 0 the next amount no longer matters, so a settled loan without
    // one still counts.
    return row.balance == 0 || (row.nextInstallmentAmount && *row.nextInstallmentAmount >= row.amount);
}

QString paidInstallmentsText(const LoanListItem& row) {
    // QString::number writes the digits 0–9 whatever the locale, unlike the Persian digits in the
    // texts of loanIntervalText.
    return QString::number(row.paidInstallmentCount) + QStringLiteral(" از ") +
           QString::number(row.installmentCount);
}

} // namespace pelvora
