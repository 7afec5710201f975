/*
 * Converts installments between JSON and the model, and derives the due status that marks a row.
 * The list and details readers fill their common fields through one helper, then read the loan in
 * the shape each needs. List rows hold their loan through a shared value, so rows of one loan that
 * read alike need one copy. The row built after a save is put together from values already at
 * hand, without JSON.
 */
#include "model/loans/installment.h"

#include "core/l10n/date_text.h"
#include "model/common/record_json.h"

namespace pelvora {

namespace {

// Fills the Installment base of a list row or a details object. A field added to Installment also
// belongs in toJson and makeInstallmentListItem, which go through the fields one by one.
void readInstallmentInto(Installment& i, const Json& o) {
    i.id = required<qint64>(o, "id");
    // A missing fundID becomes 0, the value toJson takes as "none" and leaves out.
    i.fundID = optional<qint64>(o, "fundID").value_or(0);
    i.loanID = required<qint64>(o, "loanID");
    i.amount = required<qint64>(o, "amount");
    i.dueDate = optionalApiDate(o, "dueDate");
    i.paymentDate = optionalApiDate(o, "paymentDate");
    i.trackingCode = optional<QString>(o, "trackingCode");
    i.description = optional<QString>(o, "description");
}

// Tells sharedRecord whether two rows carry the same loan data. It compares every field of
// InstallmentLoanRow; a new field must be added here too, or rows that differ in it would count as
// alike.
bool sameInstallmentLoan(const InstallmentLoanRow& a, const InstallmentLoanRow& b) {
    // Two present accounts are compared by sameFundAccountRef; otherwise they agree only when both
    // are absent, so neither optional is dereferenced while empty.
    const bool sameAccount =
        a.installmentsFundAccount && b.installmentsFundAccount
            ? sameFundAccountRef(*a.installmentsFundAccount, *b.installmentsFundAccount)
            : a.installmentsFundAccount.has_value() == b.installmentsFundAccount.has_value();
    return sameAccount && a.installmentsFundAccountID == b.installmentsFundAccountID &&
           a.memberID == b.memberID && a.member == b.member && a.amount == b.amount &&
           a.installmentCount == b.installmentCount;
}

} // namespace

// The due date is tested before the payment, so a paid installment without a due date has no
// status rather than `done`. Today is read on each call, so an unpaid row's status can change
// without the row changing.
std::optional<DueDateStatus> installmentDueStatus(const Installment& row) {
    if (!row.dueDate)
        return std::nullopt;
    if (row.paymentDate)
        return DueDateStatus::done;
    const JalaliDate today = jalaliToday();
    // With plain dates, today the 3rd gives notArrived for a due date of the 5th, arrived for the
    // 3rd and passed for the 1st.
    const auto order = today <=> *row.dueDate;
    if (order < 0)
        return DueDateStatus::notArrived;
    if (order == 0)
        return DueDateStatus::arrived;
    return DueDateStatus::passed;
}

InstallmentLoanRow parseInstallmentLoanRow(const Json& o) {
    InstallmentLoanRow r;
    r.installmentsFundAccountID = optional<qint64>(o, "installmentsFundAccountID");
    r.installmentsFundAccount = optionalRecord(o, "installmentsFundAccount", parseFundAccountRef);
    r.memberID = required<qint64>(o, "memberID");
    r.member = requiredRecord(o, "member", parseMemberRef);
    r.amount = required<qint64>(o, "amount");
    // A missing count reads as 0, so 0 can also mean that the reply gave none.
    r.installmentCount = optional<int>(o, "installmentCount").value_or(0);
    return r;
}

InstallmentLoanRef parseInstallmentLoanRef(const Json& o) {
    InstallmentLoanRef r;
    r.installmentsFundAccountID = optional<qint64>(o, "installmentsFundAccountID");
    r.memberID = required<qint64>(o, "memberID");
    r.member = requiredRecord(o, "member", parseMemberRef);
    r.type = required<QString>(o, "type");
    r.amount = required<qint64>(o, "amount");
    return r;
}

InstallmentListItem parseInstallmentListItem(const Json& o) {
    InstallmentListItem r;
    readInstallmentInto(r, o);
    r.number = required<int>(o, "number");
    // Needs r.loanID, so readInstallmentInto must have run before this.
    r.loan = SharedValue(sharedRecord(std::optional(requiredRecord(o, "loan", parseInstallmentLoanRow)),
                                      r.loanID, sameInstallmentLoan));
    return r;
}

InstallmentDetails parseInstallmentDetails(const Json& data) {
    const Json& o = requiredObject(data, "installment");
    InstallmentDetails d;
    readInstallmentInto(d, o);
    d.audit = parseAuditFields(o, AuditNames::read);
    d.loan = requiredRecord(o, "loan", parseInstallmentLoanRef);
    // Without this key the field stays unset, which a caller can tell apart from a list with no
    // items.
    if (const auto next = optional<Json>(data, "nextInstallments"))
        d.nextInstallments = recordList(*next, "nextInstallments", parseScheduledInstallment);
    return d;
}

// The values fill the struct by position. Both are qint64, so swapping the members of
// InstallmentStatistics would still compile and exchange count and amount.
InstallmentStatistics parseInstallmentStatistics(const Json& o) {
    return {required<qint64>(o, "count"), required<qint64>(o, "amount")};
}

Json toJson(const Installment& i) {
    Json o = Json::object();
    if (i.id != 0)
        o["id"] = i.id;
    if (i.fundID != 0)
        o["fundID"] = i.fundID;
    if (i.loanID != 0)
        o["loanID"] = i.loanID;
    // Written even when 0: unlike an id, an amount has no value that means "none".
    o["amount"] = i.amount;
    if (i.dueDate)
        o["dueDate"] = jalaliToJson(*i.dueDate);
    if (i.paymentDate)
        o["paymentDate"] = jalaliToJson(*i.paymentDate);
    putIfPresent(o, "trackingCode", i.trackingCode);
    putIfPresent(o, "description", i.description);
    return o;
}

// Takes the loan row by value so that a caller can move it in.
InstallmentListItem makeInstallmentListItem(const Installment& installment, InstallmentLoanRow loanRow,
                                            int number, bool changedOtherInstallments) {
    InstallmentListItem r;
    r.id = installment.id;
    r.fundID = installment.fundID;
    r.loanID = installment.loanID;
    r.amount = installment.amount;
    r.dueDate = installment.dueDate;
    r.paymentDate = installment.paymentDate;
    r.trackingCode = installment.trackingCode;
    r.description = installment.description;
    // Set directly, not through sharedRecord as in parseInstallmentListItem.
    r.loan = std::move(loanRow);
    r.number = number;
    r.changedOtherInstallments = changedOtherInstallments;
    return r;
}

} // namespace pelvora
