#pragma once

#include "model/lists/column_titles.h"
#include "model/lists/list_preference_keys.h"
#include "model/lists/list_sort_items.h"

#include <QStringList>

#include <concepts>
#include <iterator>

namespace pelvora {

// One descriptor per list: its sort key, sort enum, default order and count of values (the size of the
// enum's list of values), and its columns key with the default column titles. A list without a sort choice or
// without columns leaves those members out.

template <typename L>
concept SortedList = requires {
    typename L::Sort;
    { L::sortKey } -> std::convertible_to<QLatin1String>;
    { L::defaultSort } -> std::convertible_to<typename L::Sort>;
    { L::sortCount } -> std::convertible_to<int>;
};

template <typename L>
concept ColumnsList = requires {
    { L::columnsKey } -> std::convertible_to<QLatin1String>;
    { L::defaultColumns() } -> std::same_as<QStringList>;
};

namespace detail {
inline QStringList titles(std::initializer_list<QStringView> views) {
    QStringList list;
    list.reserve(qsizetype(views.size()));
    for (QStringView view : views)
        list.append(view.toString());
    return list;
}
} // namespace detail

struct DepositList {
    using Sort = DepositSortItem;
    static constexpr QLatin1String sortKey = prefkey::sortDeposit;
    static constexpr Sort defaultSort = Sort::newest;
    static constexpr int sortCount = int(std::size(depositSortItems));
    static constexpr QLatin1String columnsKey = prefkey::columnsDeposit;
    static QStringList defaultColumns() {
        return detail::titles(
            {columns::amount, columns::depositorWithdrawer, columns::date, columns::forMonth});
    }
};

struct IncomeExpenseList {
    using Sort = IncomeExpenseSortItem;
    static constexpr QLatin1String sortKey = prefkey::sortIncomeExpense;
    static constexpr Sort defaultSort = Sort::newest;
    static constexpr int sortCount = int(std::size(incomeExpenseSortItems));
    static constexpr QLatin1String columnsKey = prefkey::columnsIncomeExpense;
    static QStringList defaultColumns() {
        return detail::titles({columns::amount, columns::titleBorrower, columns::date});
    }
};

struct InstallmentList {
    using Sort = InstallmentSortItem;
    static constexpr QLatin1String sortKey = prefkey::sortInstallment;
    static constexpr Sort defaultSort = Sort::unpaidDueDate;
    static constexpr int sortCount = int(std::size(installmentSortItems));
    static constexpr QLatin1String columnsKey = prefkey::columnsInstallment;
    static QStringList defaultColumns() {
        return detail::titles(
            {columns::amount, columns::borrower, columns::installmentDueDate, columns::paymentDate});
    }
};

struct LoanList {
    using Sort = LoanSortItem;
    static constexpr QLatin1String sortKey = prefkey::sortLoan;
    static constexpr Sort defaultSort = Sort::lastLending;
    static constexpr int sortCount = int(std::size(loanSortItems));
    static constexpr QLatin1String columnsKey = prefkey::columnsLoan;
    static QStringList defaultColumns() {
        return detail::titles({columns::loanAmount, columns::type, columns::borrower, columns::lendingDate,
                               columns::loanBalanceSettlementDate});
    }
};

// The loan-turn list has no sort choice.
struct LoanTurnList {
    static constexpr QLatin1String columnsKey = prefkey::columnsLoanTurn;
    static QStringList defaultColumns() {
        return detail::titles({columns::applicant, columns::turnDate, columns::status});
    }
};

struct MemberList {
    using Sort = MemberSortItem;
    static constexpr QLatin1String sortKey = prefkey::sortMember;
    static constexpr Sort defaultSort = Sort::lastName;
    static constexpr int sortCount = int(std::size(memberSortItems));
    static constexpr QLatin1String columnsKey = prefkey::columnsMember;
    static QStringList defaultColumns() {
        return detail::titles(
            {columns::firstName, columns::lastName, columns::deposit, columns::loanBalance});
    }
};

struct WithdrawnMemberList {
    using Sort = WithdrawnMemberSortItem;
    static constexpr QLatin1String sortKey = prefkey::sortWithdrawnMember;
    static constexpr Sort defaultSort = Sort::withdrawalDate;
    static constexpr int sortCount = int(std::size(withdrawnMemberSortItems));
    static constexpr QLatin1String columnsKey = prefkey::columnsWithdrawnMember;
    static QStringList defaultColumns() {
        return detail::titles(
            {columns::firstName, columns::lastName, columns::membershipDate, columns::withdrawalDate});
    }
};

// The fund-notification and request lists have no report columns.
struct FundNotificationList {
    using Sort = NotificationSortItem;
    static constexpr QLatin1String sortKey = prefkey::sortFundNotification;
    static constexpr Sort defaultSort = Sort::newest;
    static constexpr int sortCount = int(std::size(notificationSortItems));
};

struct RequestList {
    using Sort = RequestSortItem;
    static constexpr QLatin1String sortKey = prefkey::sortRequest;
    static constexpr Sort defaultSort = Sort::newest;
    static constexpr int sortCount = int(std::size(requestSortItems));
};

struct TransferList {
    using Sort = TransferSortItem;
    static constexpr QLatin1String sortKey = prefkey::sortTransfer;
    static constexpr Sort defaultSort = Sort::newest;
    static constexpr int sortCount = int(std::size(transferSortItems));
    static constexpr QLatin1String columnsKey = prefkey::columnsTransfer;
    static QStringList defaultColumns() {
        return detail::titles({columns::amount, columns::fromAccount, columns::toAccount, columns::date});
    }
};

} // namespace pelvora
