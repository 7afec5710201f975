// A loan's fee: an income/expense entry of the loan-fee type in the ledger, tied to its loan and borrower.
#include "loan_book.h"

namespace pelvora::devserver {

// Books, reads and removes the ledger entry that holds a loan's fee. Booking checks account,
// amount and date before it takes an id or writes, so a refused request leaves the ledger as it
// was. The loan is const here: the caller must keep the returned id as its contributionId, or the
// next booking adds a second entry.
std::int64_t bookLoanFee(ServerState& state, const Loan& loan, const Json& contribution,
                         std::int64_t userId) {
    const auto account = optInt(contribution, "fundAccountID");
    const auto amount = optInt(contribution, "amount");
    const auto date = optString(contribution, "date");
    const auto it = account ? state.accounts.find(*account) : state.accounts.end();
    if (it == state.accounts.end() || it->second.fundId != loan.fundId)
        throw HttpError(422, "حساب کارمزد یافت نشد.", Json{{"field", "contribution"}});
    if (!amount || *amount <= 0)
        throw HttpError(422, "مبلغ کارمزد نامعتبر است.", Json{{"field", "contribution"}});
    if (date && !isApiDate(*date))
        throw invalidField("contribution");
    // An id whose entry is gone leads to a new entry under a new id.
    const auto existing = loan.contributionId ? state.ledger.incomeExpenses.find(*loan.contributionId)
                                              : state.ledger.incomeExpenses.end();
    IncomeExpenseRecord fee;
    if (existing != state.ledger.incomeExpenses.end()) {
        // The change is made on a copy, because put needs the stored record's old values to remove
        // its index keys.
        fee = existing->second;
        fee.audit.updatedAt = isoInstant(unixNow());
        fee.audit.updatedBy = userId;
    } else {
        fee.id = state.nextId("incomeExpense");
        fee.fundId = loan.fundId;
        fee.audit = {isoInstant(unixNow()), userId, std::nullopt, std::nullopt};
    }
    // A title, code or description missing from the request clears the stored one.
    fee.fundAccountId = *account;
    fee.type = kLoanFeeType;
    fee.title = optString(contribution, "title");
    fee.amount = *amount;
    fee.date = date.value_or(loan.lendingDate);
    fee.trackingCode = optString(contribution, "trackingCode");
    fee.description = optString(contribution, "description");
    fee.loanId = loan.id;
    fee.borrowerId = loan.memberId;
    state.ledger.put(fee);
    return fee.id;
}

Json loanFeeJson(const ServerState& state, std::int64_t entryId) {
    const auto it = state.ledger.incomeExpenses.find(entryId);
    if (it == state.ledger.incomeExpenses.end())
        return nullptr;
    return Json{{"fundAccountID", it->second.fundAccountId}, {"amount", it->second.amount}};
}

// An unknown id changes nothing, and the loan's contributionId is not touched here.
void dropLoanFee(ServerState& state, std::int64_t entryId) {
    state.ledger.eraseIncomeExpense(entryId);
}

} // namespace pelvora::devserver
