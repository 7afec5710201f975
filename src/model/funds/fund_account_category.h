#pragma once

namespace pelvora {

// The kind of an account picker. Positions form the keys "fund{fundId}Account{listId}": never reorder,
// only append.
enum class FundAccountCategory {
    deposit = 0,
    withdrawal = 1,
    income = 2,
    expense = 3,
    loan = 4,
    loanContribution = 5,
    installment = 6,
    transferFrom = 7,
    transferTo = 8,
    transferPelvora1Data = 9,
};

} // namespace pelvora
