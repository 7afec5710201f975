#pragma once

namespace pelvora {

// The sort orders of the lists. Each is stored as its position: never reorder, only append.

enum class DepositSortItem { newest = 0, oldest = 1 };

enum class IncomeExpenseSortItem { newest = 0, oldest = 1 };

enum class InstallmentSortItem { unpaidDueDate = 0, lastPayment = 1, number = 2 };

enum class LoanSortItem { lastLending = 0, firstLending = 1, lastSettlement = 2 };

enum class MemberSortItem {
    lastName = 0,
    firstName = 1,
    membershipNumber = 2,
    membershipDate = 3,
    minDeposit = 4,
    maxDeposit = 5,
    maxLoanBalance = 6,
};

enum class WithdrawnMemberSortItem {
    lastName = 0,
    firstName = 1,
    membershipNumber = 2,
    membershipDate = 3,
    withdrawalDate = 4,
};

enum class NotificationSortItem { newest = 0, oldest = 1 };

enum class RequestSortItem { newest = 0, oldest = 1 };

enum class TransferSortItem { newest = 0, oldest = 1 };

} // namespace pelvora
