#pragma once

#include "model/common/field_titles.h"
#include "model/lists/column_titles.h"
#include "model/lists/list_placement.h"
#include "model/lists/list_preference_keys.h"
#include "model/lists/list_sort_items.h"

#include <QLatin1String>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <array>
#include <concepts>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace pelvora {

// One descriptor per list: its sort key and sort choices in stored order with the default one, and its
// columns key with the default column titles. A list without a sort choice or without columns leaves those
// members out. Nothing else says what an order means: the sort menu, the first page's cursor, the placement
// of a row and the stored preference all read the choice.

// An order of a list: its value, its text in the sort menu, and what it asks of the server: the cursor key
// the server orders and pages by, and the direction.
template <typename E> struct SortChoice {
    E value;
    QStringView label;
    std::string_view cursorKey;
    SortDirection direction = SortDirection::ascending;

    constexpr bool descending() const { return direction == SortDirection::descending; }
};

template <typename L>
concept SortedList = requires {
    typename L::Sort;
    { L::sortKey } -> std::convertible_to<QLatin1String>;
    { L::defaultSort } -> std::convertible_to<typename L::Sort>;
    { L::sorts[0] } -> std::convertible_to<SortChoice<typename L::Sort>>;
    std::size(L::sorts);
};

template <typename L>
concept ColumnsList = requires {
    { L::columnsKey } -> std::convertible_to<QLatin1String>;
    { L::defaultColumnTitles[0] } -> std::convertible_to<QStringView>;
};

// The position a choice is stored as: its place among the list's choices (the default's for a value that
// is none of them).
template <SortedList L> constexpr int sortPosition(typename L::Sort value) {
    int defaultPosition = 0;
    for (std::size_t i = 0; i < std::size(L::sorts); ++i) {
        if (L::sorts[i].value == value)
            return int(i);
        if (L::sorts[i].value == L::defaultSort)
            defaultPosition = int(i);
    }
    return defaultPosition;
}

// The choice stored at a position; the default for one out of range (a damaged or hand-edited file).
template <SortedList L> constexpr typename L::Sort sortAtPosition(qint64 position) {
    if (position < 0 || position >= qint64(std::size(L::sorts)))
        return L::defaultSort;
    return L::sorts[std::size_t(position)].value;
}

template <SortedList L> constexpr const SortChoice<typename L::Sort>& sortChoice(typename L::Sort value) {
    return L::sorts[std::size_t(sortPosition<L>(value))];
}

// The first page of a choice: its cursor key with an empty position, `desc` when descending.
template <class Cursor, typename E> Cursor firstCursorOf(const SortChoice<E>& choice) {
    return Cursor::first(choice.cursorKey, choice.descending());
}

template <ColumnsList L> QStringList defaultColumns() {
    QStringList titles;
    titles.reserve(qsizetype(std::size(L::defaultColumnTitles)));
    for (QStringView title : L::defaultColumnTitles)
        titles.append(title.toString());
    return titles;
}

// True when the choices are the enum's values in declaration order, so that a position stored once keeps
// its meaning, and the default is among them.
template <SortedList L> constexpr bool choicesInStoredOrder() {
    bool hasDefault = false;
    for (std::size_t i = 0; i < std::size(L::sorts); ++i) {
        if (static_cast<std::size_t>(L::sorts[i].value) != i)
            return false;
        hasDefault = hasDefault || L::sorts[i].value == L::defaultSort;
    }
    return hasDefault;
}

namespace sort_labels {
inline constexpr QStringView newest = u"جدیدترین";
inline constexpr QStringView oldest = u"قدیمی\u200cترین";
inline constexpr QStringView lastName = u"نام خانوادگی";
inline constexpr QStringView firstName = u"نام";
inline constexpr QStringView membershipNumber = field_titles::membershipNumber;
inline constexpr QStringView lastMembership = u"آخرین عضویت";
} // namespace sort_labels

// A list of dated rows, newest first unless the user asks for the oldest; both by one cursor key.
template <typename E> struct NewestFirstList {
    using Sort = E;
    static constexpr Sort defaultSort = E::newest;
    static constexpr std::array<SortChoice<E>, 2> byKey(std::string_view cursorKey) {
        return {{{E::newest, sort_labels::newest, cursorKey, SortDirection::descending},
                 {E::oldest, sort_labels::oldest, cursorKey, SortDirection::ascending}}};
    }
};

// The four orders by a member's profile and membership that both member lists begin with.
template <typename E> constexpr std::array<SortChoice<E>, 4> membershipChoices() {
    return {{{E::lastName, sort_labels::lastName, "lastName"},
             {E::firstName, sort_labels::firstName, "firstName"},
             {E::membershipNumber, sort_labels::membershipNumber, "membershipNumber"},
             {E::membershipDate, sort_labels::lastMembership, "membershipDate", SortDirection::descending}}};
}

template <typename E, std::size_t N, std::size_t M>
constexpr std::array<SortChoice<E>, N + M> joined(const std::array<SortChoice<E>, N>& first,
                                                  const std::array<SortChoice<E>, M>& then) {
    std::array<SortChoice<E>, N + M> all{};
    for (std::size_t i = 0; i < N; ++i)
        all[i] = first[i];
    for (std::size_t i = 0; i < M; ++i)
        all[N + i] = then[i];
    return all;
}

struct DepositList : NewestFirstList<DepositSortItem> {
    static constexpr QLatin1String sortKey = prefkey::sortDeposit;
    static constexpr auto sorts = byKey("paymentDate");
    static constexpr QLatin1String columnsKey = prefkey::columnsDeposit;
    static constexpr std::array defaultColumnTitles{columns::amount, columns::depositorWithdrawer,
                                                    columns::date, columns::forMonth};
};

struct IncomeExpenseList : NewestFirstList<IncomeExpenseSortItem> {
    static constexpr QLatin1String sortKey = prefkey::sortIncomeExpense;
    static constexpr auto sorts = byKey("date");
    static constexpr QLatin1String columnsKey = prefkey::columnsIncomeExpense;
    static constexpr std::array defaultColumnTitles{columns::amount, columns::titleBorrower, columns::date};
};

struct InstallmentList {
    using Sort = InstallmentSortItem;
    static constexpr QLatin1String sortKey = prefkey::sortInstallment;
    static constexpr std::array<SortChoice<Sort>, 3> sorts{{
        {Sort::unpaidDueDate, u"سررسید پرداخت\u200cنشده", "unpaidDueDate"},
        {Sort::lastPayment, u"آخرین پرداخت", "lastPayment"},
        {Sort::number, u"شماره قسط", "number"},
    }};
    static constexpr Sort defaultSort = Sort::unpaidDueDate;
    static constexpr QLatin1String columnsKey = prefkey::columnsInstallment;
    static constexpr std::array defaultColumnTitles{columns::amount, columns::borrower,
                                                    columns::installmentDueDate, columns::paymentDate};
};

// The loans' orders also place an edited or new loan by their own rules (loan_list_updates.h).
struct LoanList {
    using Sort = LoanSortItem;
    static constexpr QLatin1String sortKey = prefkey::sortLoan;
    static constexpr std::array<SortChoice<Sort>, 3> sorts{{
        {Sort::lastLending, u"آخرین اعطا", "lendingDate", SortDirection::descending},
        {Sort::firstLending, u"اولیـن اعطا", "lendingDate"},
        {Sort::lastSettlement, u"آخرین تسویه", "lastSettlement"},
    }};
    static constexpr Sort defaultSort = Sort::lastLending;
    static constexpr QLatin1String columnsKey = prefkey::columnsLoan;
    static constexpr std::array defaultColumnTitles{columns::loanAmount, columns::type, columns::borrower,
                                                    columns::lendingDate, columns::loanBalanceSettlementDate};
};

// The loan-turn list has no sort choice.
struct LoanTurnList {
    static constexpr QLatin1String columnsKey = prefkey::columnsLoanTurn;
    static constexpr std::array defaultColumnTitles{columns::applicant, columns::turnDate, columns::status};
};

// The keys "deposit" and "loanBalance" stand under the cursor's statistics, the names under its profile.
struct MemberList {
    using Sort = MemberSortItem;
    static constexpr QLatin1String sortKey = prefkey::sortMember;
    static constexpr auto sorts =
        joined(membershipChoices<Sort>(),
               std::array<SortChoice<Sort>, 3>{{
                   {Sort::minDeposit, u"کمترین سپرده", "deposit"},
                   {Sort::maxDeposit, u"بیشترین سپرده", "deposit", SortDirection::descending},
                   {Sort::maxLoanBalance, u"بیشترین مانده وام", "loanBalance", SortDirection::descending},
               }});
    static constexpr Sort defaultSort = Sort::lastName;
    static constexpr QLatin1String columnsKey = prefkey::columnsMember;
    static constexpr std::array defaultColumnTitles{columns::firstName, columns::lastName, columns::deposit,
                                                    columns::loanBalance};
};

struct WithdrawnMemberList {
    using Sort = WithdrawnMemberSortItem;
    static constexpr QLatin1String sortKey = prefkey::sortWithdrawnMember;
    static constexpr auto sorts =
        joined(membershipChoices<Sort>(),
               std::array<SortChoice<Sort>, 1>{{
                   {Sort::withdrawalDate, u"آخرین انصراف", "withdrawalDate", SortDirection::descending},
               }});
    static constexpr Sort defaultSort = Sort::withdrawalDate;
    static constexpr QLatin1String columnsKey = prefkey::columnsWithdrawnMember;
    static constexpr std::array defaultColumnTitles{columns::firstName, columns::lastName,
                                                    columns::membershipDate, columns::withdrawalDate};
};

// The fund-notification and request lists have no report columns.
struct FundNotificationList : NewestFirstList<NotificationSortItem> {
    static constexpr QLatin1String sortKey = prefkey::sortFundNotification;
    static constexpr auto sorts = byKey("id");
};

struct RequestList : NewestFirstList<RequestSortItem> {
    static constexpr QLatin1String sortKey = prefkey::sortRequest;
    static constexpr auto sorts = byKey("id");
};

struct TransferList : NewestFirstList<TransferSortItem> {
    static constexpr QLatin1String sortKey = prefkey::sortTransfer;
    static constexpr auto sorts = byKey("date");
    static constexpr QLatin1String columnsKey = prefkey::columnsTransfer;
    static constexpr std::array defaultColumnTitles{columns::amount, columns::fromAccount, columns::toAccount,
                                                    columns::date};
};

static_assert(choicesInStoredOrder<DepositList>() && choicesInStoredOrder<IncomeExpenseList>() &&
              choicesInStoredOrder<InstallmentList>() && choicesInStoredOrder<LoanList>() &&
              choicesInStoredOrder<MemberList>() && choicesInStoredOrder<WithdrawnMemberList>() &&
              choicesInStoredOrder<FundNotificationList>() && choicesInStoredOrder<RequestList>() &&
              choicesInStoredOrder<TransferList>());

} // namespace pelvora
