/*
 * Keeps three views of one loan filter in step: the JSON sent to the server, the Persian summary,
 * and a local test that decides whether a changed row still belongs in the list. The JSON and the
 * local test share effectiveBalance, so a settlement range has the same effect in both. The
 * smaller member-loan filter and the starting cursors of both lists are also built here.
 */
#include "model/loans/loan_filter.h"

#include "core/l10n/date_text.h"
#include "core/l10n/validators.h"
#include "model/common/field_titles.h"
#include "model/lists/list_descriptors.h"
#include "model/lists/list_filter_json.h"
#include "model/loans/loan_words.h"

namespace pelvora {

namespace {

// The leader is optional: without one the key is left out, not sent as null.
Json loanMemberJson(const LoanMemberFilter& f) {
    Json o = Json::object();
    o["id"] = f.member.id;
    if (f.leader)
        o["leaderID"] = f.leader->id;
    return o;
}

// The balance condition the wire carries.
std::optional<MoneyRange> effectiveBalance(const LoanFilter& f) {
    // The settlement range wins over the stored balance range: with balance 1000 to 5000 and a
    // settlement range both set, the result is 0 to 0.
    if (f.lastInstallmentPaymentDate)
        return MoneyRange{0, 0};
    return f.balance;
}

} // namespace

bool isLoanFilterEmpty(const LoanFilter& f) {
    // The type set is not consulted, so a filter that narrows only by type counts as empty here;
    // isLoanTypeFilterActive answers for it.
    return !f.id && !f.fundAccounts && !f.member && !f.amount && !f.balance && !f.lendingDate &&
           !f.lastInstallmentDueDate && !f.lastInstallmentPaymentDate && !f.trackingCode;
}

bool isLoanTypeFilterActive(const LoanFilter& f) {
    return serverWordSetJson(f.type, loanwords::loanTypes()).has_value();
}

Json toJson(const LoanFilter& f) {
    Json o = Json::object();
    if (f.id)
        o["id"] = *f.id;
    if (f.fundAccounts)
        o["fundAccountID"] = idListJson(accountIdsOf(*f.fundAccounts));
    if (f.member)
        o["member"] = loanMemberJson(*f.member);
    putServerWordSet(o, "type", f.type, loanwords::loanTypes());
    if (f.amount)
        o["amount"] = moneyRangeJson(f.amount->from, f.amount->to);
    // Can be written even when f.balance is unset, because a settlement range alone produces 0 to
    // 0.
    if (const auto balance = effectiveBalance(f))
        o["balance"] = moneyRangeJson(balance->from, balance->to);
    if (f.lendingDate)
        o["lendingDate"] = dateRangeJson(*f.lendingDate);
    if (f.lastInstallmentDueDate)
        o["lastInstallmentDueDate"] = dateRangeJson(*f.lastInstallmentDueDate);
    if (f.lastInstallmentPaymentDate)
        o["lastInstallmentPaymentDate"] = dateRangeJson(*f.lastInstallmentPaymentDate);
    if (f.trackingCode)
        o["trackingCode"] = *f.trackingCode;
    return o;
}

std::optional<QString> describeLoanFilter(const LoanFilter& f, Currency currency) {
    FilterSummary s;
    if (f.fundAccounts)
        addLabelledPiece(s, QStringLiteral("حساب"), joinWithAnd(*f.fundAccounts));
    if (f.member)
        addMemberPiece(s, *f.member);
    if (f.id)
        addLabelledPiece(s, QStringLiteral("شناسه"), QString::number(*f.id));
    if (f.trackingCode)
        addLabelledPiece(s, field_titles::trackingCode.toString(), *f.trackingCode);
    if (f.lendingDate)
        s.addDates(QStringLiteral("تاریخ اعطا"), *f.lendingDate);
    if (f.lastInstallmentDueDate)
        s.addDates(QStringLiteral("سررسید وام"), *f.lastInstallmentDueDate);
    if (f.lastInstallmentPaymentDate)
        s.addDates(QStringLiteral("تاریخ تسویه"), *f.lastInstallmentPaymentDate);
    if (f.amount)
        s.addMoney(QStringLiteral("مبلغ وام"), *f.amount, currency);
    // Describes the filter's own balance range, not the 0 to 0 that effectiveBalance may put in
    // its place.
    if (f.balance)
        s.addMoney(QStringLiteral("مانده وام"), *f.balance, currency);
    return s.text();
}

// All set conditions must hold; the first one that fails ends the test, and an unset one restricts
// nothing.
bool loanMatchesFilter(const LoanListItem& row, const LoanFilter& f, bool checkMember) {
    if (f.id && *f.id != row.id)
        return false;
    if (checkMember && f.member && !memberFilterMatches(*f.member, row.memberID, row.member.leaderID))
        return false;
    // A row without an account fails any account filter, and a set but empty account list rejects
    // every row.
    if (f.fundAccounts && (!row.fundAccount || !f.fundAccounts->contains(*row.fundAccount)))
        return false;
    if (f.amount && !isInMoneyRange(*f.amount, row.amount))
        return false;
    // Under a settlement range, a row with balance 1 fails here whatever its payment date.
    if (const auto balance = effectiveBalance(f); balance && !isInMoneyRange(*balance, row.balance))
        return false;
    if (f.lendingDate && !inDateRange(*f.lendingDate, row.lendingDate))
        return false;
    if (f.lastInstallmentDueDate && !inDateRange(*f.lastInstallmentDueDate, row.lastInstallmentDueDate))
        return false;
    if (f.lastInstallmentPaymentDate &&
        !inDateRange(*f.lastInstallmentPaymentDate, row.lastInstallmentPaymentDate))
        return false;
    if (f.trackingCode && row.trackingCode != f.trackingCode)
        return false;
    // The activity test must come first: an empty type set means every type, yet contains would
    // return false for each row.
    if (isLoanTypeFilterActive(f) && !f.type.contains(row.type))
        return false;
    return true;
}

LoanCursor firstLoanCursor(LoanSortItem order) {
    return firstCursorOf<LoanCursor>(sortChoice<LoanList>(order));
}

Json toJson(const MemberLoanFilter& f) {
    Json o = Json::object();
    // False flags and a zero id leave their keys out, so a default filter gives an empty object.
    if (f.notSettled)
        o["notSettled"] = true;
    if (f.noTurn)
        o["noTurn"] = true;
    if (f.includedID != 0)
        o["includedID"] = f.includedID;
    return o;
}

MemberLoanCursor firstMemberLoanCursor() {
    return MemberLoanCursor::first("lendingDate", true);
}

} // namespace pelvora
