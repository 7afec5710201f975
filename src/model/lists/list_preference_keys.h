/*
 * Names the settings that keep each list's chosen order and columns. The constants are
 * compile-time views of literals, so the header can be included widely without copying text. Sort
 * and columns keys are separate, and a list may have one without the other.
 */
#pragma once

#include <QLatin1String>

namespace pelvora::prefkey {

// The sort and columns keys of the lists.
inline constexpr QLatin1String sortDeposit{"sortDeposit"};
inline constexpr QLatin1String sortIncomeExpense{"sortIncomeExpense"};
// By the rule in list_sort_items.h the stored value is a position, so 2 here means
// InstallmentSortItem::number.
inline constexpr QLatin1String sortInstallment{"sortInstallment"};
inline constexpr QLatin1String sortLoan{"sortLoan"};
inline constexpr QLatin1String sortMember{"sortMember"};
inline constexpr QLatin1String sortWithdrawnMember{"sortWithdrawnMember"};
inline constexpr QLatin1String sortFundNotification{"sortFundNotification"};
inline constexpr QLatin1String sortRequest{"sortRequest"};
inline constexpr QLatin1String sortTransfer{"sortTransfer"};
inline constexpr QLatin1String columnsDeposit{"columnsDeposit"};
inline constexpr QLatin1String columnsIncomeExpense{"columnsIncomeExpense"};
inline constexpr QLatin1String columnsInstallment{"columnsInstallment"};
inline constexpr QLatin1String columnsLoan{"columnsLoan"};
// Loan turns have a columns key but no sort key.
inline constexpr QLatin1String columnsLoanTurn{"columnsLoanTurn"};
inline constexpr QLatin1String columnsMember{"columnsMember"};
inline constexpr QLatin1String columnsWithdrawnMember{"columnsWithdrawnMember"};
inline constexpr QLatin1String columnsTransfer{"columnsTransfer"};

} // namespace pelvora::prefkey
