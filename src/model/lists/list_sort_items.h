#pragma once

#include <cstddef>

namespace pelvora {

// The sort orders of the lists. Each is stored as its position: never reorder, only append. Beside each enum
// the list of all its values, in position order: a new value is appended to both, and the list descriptors'
// counts are their sizes.

// True when the values are the positions 0, 1, 2, ... in order.
template <typename E, std::size_t N> constexpr bool inPositionOrder(const E (&values)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(values[i]) != i)
            return false;
    return true;
}

enum class DepositSortItem { newest = 0, oldest = 1 };
inline constexpr DepositSortItem depositSortItems[] = {DepositSortItem::newest, DepositSortItem::oldest};
static_assert(inPositionOrder(depositSortItems));

enum class IncomeExpenseSortItem { newest = 0, oldest = 1 };
inline constexpr IncomeExpenseSortItem incomeExpenseSortItems[] = {IncomeExpenseSortItem::newest,
                                                                   IncomeExpenseSortItem::oldest};
static_assert(inPositionOrder(incomeExpenseSortItems));

enum class InstallmentSortItem { unpaidDueDate = 0, lastPayment = 1, number = 2 };
inline constexpr InstallmentSortItem installmentSortItems[] = {
    InstallmentSortItem::unpaidDueDate, InstallmentSortItem::lastPayment, InstallmentSortItem::number};
static_assert(inPositionOrder(installmentSortItems));

enum class LoanSortItem { lastLending = 0, firstLending = 1, lastSettlement = 2 };
inline constexpr LoanSortItem loanSortItems[] = {LoanSortItem::lastLending, LoanSortItem::firstLending,
                                                 LoanSortItem::lastSettlement};
static_assert(inPositionOrder(loanSortItems));

enum class MemberSortItem {
    lastName = 0,
    firstName = 1,
    membershipNumber = 2,
    membershipDate = 3,
    minDeposit = 4,
    maxDeposit = 5,
    maxLoanBalance = 6,
};
inline constexpr MemberSortItem memberSortItems[] = {
    MemberSortItem::lastName,       MemberSortItem::firstName,  MemberSortItem::membershipNumber,
    MemberSortItem::membershipDate, MemberSortItem::minDeposit, MemberSortItem::maxDeposit,
    MemberSortItem::maxLoanBalance,
};
static_assert(inPositionOrder(memberSortItems));

enum class WithdrawnMemberSortItem {
    lastName = 0,
    firstName = 1,
    membershipNumber = 2,
    membershipDate = 3,
    withdrawalDate = 4,
};
inline constexpr WithdrawnMemberSortItem withdrawnMemberSortItems[] = {
    WithdrawnMemberSortItem::lastName,         WithdrawnMemberSortItem::firstName,
    WithdrawnMemberSortItem::membershipNumber, WithdrawnMemberSortItem::membershipDate,
    WithdrawnMemberSortItem::withdrawalDate,
};
static_assert(inPositionOrder(withdrawnMemberSortItems));

enum class NotificationSortItem { newest = 0, oldest = 1 };
inline constexpr NotificationSortItem notificationSortItems[] = {NotificationSortItem::newest,
                                                                 NotificationSortItem::oldest};
static_assert(inPositionOrder(notificationSortItems));

enum class RequestSortItem { newest = 0, oldest = 1 };
inline constexpr RequestSortItem requestSortItems[] = {RequestSortItem::newest, RequestSortItem::oldest};
static_assert(inPositionOrder(requestSortItems));

enum class TransferSortItem { newest = 0, oldest = 1 };
inline constexpr TransferSortItem transferSortItems[] = {TransferSortItem::newest, TransferSortItem::oldest};
static_assert(inPositionOrder(transferSortItems));

} // namespace pelvora
