#pragma once

namespace pelvora {

// The sort orders of the lists, in stored order: each is stored as its position, so never reorder, only
// append. What each order means (its menu text, its cursor key and direction) is its list's descriptor's
// (list_descriptors.h), which lists every value in this order (checked there).

enum class DepositSortItem { newest, oldest };

enum class IncomeExpenseSortItem { newest, oldest };

enum class InstallmentSortItem { unpaidDueDate, lastPayment, number };

enum class LoanSortItem { lastLending, firstLending, lastSettlement };

enum class MemberSortItem {
    lastName,
    firstName,
    membershipNumber,
    membershipDate,
    minDeposit,
    maxDeposit,
    maxLoanBalance
};

enum class WithdrawnMemberSortItem { lastName, firstName, membershipNumber, membershipDate, withdrawalDate };

enum class NotificationSortItem { newest, oldest };

enum class RequestSortItem { newest, oldest };

enum class TransferSortItem { newest, oldest };

} // namespace pelvora
