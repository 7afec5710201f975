// A loan's fee as an income/expense entry of the loan-fee type.
#include "loan_book.h"

namespace pelvora::devserver {

std::int64_t bookLoanFee(ServerState& state, const Loan& loan, const Json& contribution, std::int64_t) {
    const auto account = optInt(contribution, "fundAccountID");
    const auto amount = optInt(contribution, "amount");
    const auto date = optString(contribution, "date");
    const auto it = account ? state.accounts.find(*account) : state.accounts.end();
    if (it == state.accounts.end() || it->second.fundId != loan.fundId)
        throw HttpError(422, "حساب کارمزد یافت نشد.", Json{{"field", "contribution"}});
    if (!amount || *amount <= 0)
        throw HttpError(422, "مبلغ کارمزد نامعتبر است.", Json{{"field", "contribution"}});
    LoanFee fee;
    fee.id = loan.contributionId.value_or(0);
    if (fee.id == 0 || !state.loans.fees.count(fee.id))
        fee.id = state.nextId("incomeExpense");
    fee.fundAccountId = *account;
    fee.amount = *amount;
    fee.date = date && isApiDate(*date) ? *date : loan.lendingDate;
    state.loans.fees[fee.id] = fee;
    return fee.id;
}

Json loanFeeJson(const ServerState& state, std::int64_t entryId) {
    const auto it = state.loans.fees.find(entryId);
    if (it == state.loans.fees.end())
        return nullptr;
    return Json{{"fundAccountID", it->second.fundAccountId}, {"amount", it->second.amount}};
}

void dropLoanFee(ServerState& state, std::int64_t entryId) {
    state.loans.fees.erase(entryId);
}

} // namespace pelvora::devserver
