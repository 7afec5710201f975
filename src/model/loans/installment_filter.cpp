/*
 * Puts one installments filter to three uses: the JSON sent to the server, a readable summary, and
 * a local test of a row already at hand. Each goes through the fields by itself, so a new field
 * has to be added to all three and to the emptiness test. The paid chips take part in the JSON
 * alone. The first cursor for a chosen order is also built here.
 */
#include "model/loans/installment_filter.h"

#include "core/l10n/date_text.h"
#include "core/l10n/validators.h"
#include "model/common/field_titles.h"
#include "model/lists/list_descriptors.h"
#include "model/lists/list_filter_json.h"

namespace pelvora {

namespace {

// A loan filter that is present but has neither part set counts as no test.
bool hasLoanTest(const InstallmentFilter& f) {
    return f.loan && !isInstallmentLoanFilterEmpty(*f.loan);
}

} // namespace

// Looks at presence, not content: an account list that is set but has no entries still counts as a
// test, and no row passes it in installmentMatchesFilter.
bool isInstallmentLoanFilterEmpty(const InstallmentLoanFilter& f) {
    return !f.installmentsFundAccounts && !f.member;
}

bool isInstallmentFilterEmpty(const InstallmentFilter& f) {
    return !f.id && !f.loanID && !hasLoanTest(f) && !f.amount && !f.dueDate && !f.paymentDate &&
           !f.trackingCode;
}

// [true] and [true, true] are active; [] and [true, false] are not, as they exclude nothing.
bool isInstallmentPaidFilterActive(const InstallmentFilter& f) {
    return !f.paid.isEmpty() && !(f.paid.contains(true) && f.paid.contains(false));
}

Json toJson(const InstallmentFilter& f) {
    Json o = Json::object();
    if (f.id)
        o["id"] = *f.id;
    if (f.loanID)
        o["loanID"] = *f.loanID;
    // Keeps an empty "loan" object out of the request, and guarantees that f.loan can be
    // dereferenced below.
    if (hasLoanTest(f)) {
        Json loan = Json::object();
        if (f.loan->installmentsFundAccounts)
            loan["installmentsFundAccountID"] = idListJson(accountIdsOf(*f.loan->installmentsFundAccounts));
        if (f.loan->member) {
            Json member = Json::object();
            member["id"] = f.loan->member->member.id;
            // Without a leader the key is left out, whereas memberFilterJson writes a null
            // leaderID.
            if (f.loan->member->leader)
                member["leaderID"] = f.loan->member->leader->id;
            loan["member"] = member;
        }
        o["loan"] = loan;
    }
    if (f.amount)
        o["amount"] = moneyRangeJson(f.amount->from, f.amount->to);
    if (f.dueDate)
        o["dueDate"] = dateRangeJson(*f.dueDate);
    if (f.paymentDate)
        o["paymentDate"] = dateRangeJson(*f.paymentDate);
    // An active set is never empty, so first() has an element to return.
    if (isInstallmentPaidFilterActive(f)) {
        // Active means one value only, possibly chosen more than once.
        o["paid"] = Json::array({f.paid.first()});
    }
    if (f.trackingCode)
        o["trackingCode"] = *f.trackingCode;
    return o;
}

std::optional<QString> describeInstallmentFilter(const InstallmentFilter& f, Currency currency) {
    FilterSummary s;
    // Each loan part is checked on its own, so a loan filter with neither part set adds no text.
    if (f.loan && f.loan->installmentsFundAccounts)
        addLabelledPiece(s, QStringLiteral("حساب"), joinWithAnd(*f.loan->installmentsFundAccounts));
    if (f.loan && f.loan->member)
        addMemberPiece(s, *f.loan->member);
    if (f.loanID)
        addLabelledPiece(s, QStringLiteral("شناسه وام"), QString::number(*f.loanID));
    if (f.id)
        addLabelledPiece(s, QStringLiteral("شناسه قسط"), QString::number(*f.id));
    if (f.trackingCode)
        addLabelledPiece(s, field_titles::trackingCode.toString(), *f.trackingCode);
    if (f.dueDate)
        s.addDates(QStringLiteral("سررسید قسط"), *f.dueDate);
    if (f.paymentDate)
        s.addDates(QStringLiteral("تاریخ پرداخت"), *f.paymentDate);
    if (f.amount)
        s.addMoney(field_titles::amount.toString(), *f.amount, currency);
    return s.text();
}

// Every set field must pass, and the first failure ends the test. Despite its name, `checkMember`
// false skips all the loan tests: the loan id, the accounts and the member.
bool installmentMatchesFilter(const InstallmentListItem& row, const InstallmentFilter& f, bool checkMember) {
    if (f.id && *f.id != row.id)
        return false;
    if (checkMember) {
        if (f.loanID && *f.loanID != row.loanID)
            return false;
        // A row whose loan has no account fails any account filter; testing that first also guards
        // the dereference after it.
        if (f.loan && f.loan->installmentsFundAccounts &&
            (!row.loan->installmentsFundAccount ||
             !f.loan->installmentsFundAccounts->contains(*row.loan->installmentsFundAccount)))
            return false;
        if (f.loan && f.loan->member &&
            !memberFilterMatches(*f.loan->member, row.loan->memberID, row.loan->member.leaderID))
            return false;
    }
    // Both ends count: a range of 100 to 200 takes 100 and 200 but not 201.
    if (f.amount && !isInMoneyRange(*f.amount, row.amount))
        return false;
    // A row without a due date fails a set range, even one with both ends open.
    if (f.dueDate && !inDateRange(*f.dueDate, row.dueDate))
        return false;
    // Likewise, an unpaid row has no payment date and fails any payment range.
    if (f.paymentDate && !inDateRange(*f.paymentDate, row.paymentDate))
        return false;
    // Compares two optionals: a row without a code differs from a set one, and the whole code must
    // be equal, not just a part of it.
    if (f.trackingCode && row.trackingCode != f.trackingCode)
        return false;
    return true;
}

// The order selects its entry among the list's sort choices, and the cursor is made from that
// entry.
InstallmentCursor firstInstallmentCursor(InstallmentSortItem order) {
    return firstCursorOf<InstallmentCursor>(sortChoice<InstallmentList>(order));
}

} // namespace pelvora
