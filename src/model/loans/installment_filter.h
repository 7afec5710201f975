#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/currency.h"
#include "model/funds/fund_account_ref.h"
#include "model/lists/list_cursor.h"
#include "model/lists/list_sort_items.h"
#include "model/loans/filter_pieces.h"
#include "model/loans/installment.h"

#include <QList>

#include <array>
#include <optional>

namespace pelvora {

using InstallmentMemberFilter = LoanAreaMemberFilter;

// A test on an installment's loan.
struct InstallmentLoanFilter {
    std::optional<QList<FundAccountRef>> installmentsFundAccounts{};
    std::optional<InstallmentMemberFilter> member{};
};
bool isInstallmentLoanFilterEmpty(const InstallmentLoanFilter& filter);

// The installments list's filter; every field but `paid` is absent when not set. `paid` holds the chips
// "پرداخت شده" (true) and "پرداخت نشده" (false); empty and both mean every installment.
struct InstallmentFilter {
    std::optional<qint64> id{};
    std::optional<qint64> loanID{};
    std::optional<InstallmentLoanFilter> loan{};
    std::optional<MoneyRange> amount{};
    std::optional<DateRange> dueDate{};     // days
    std::optional<DateRange> paymentDate{}; // instants
    QList<bool> paid{};
    std::optional<QString> trackingCode{};
};

inline InstallmentFilter makeInstallmentFilter(InstallmentFilter fields = {}) {
    return fields;
}
bool isInstallmentFilterEmpty(const InstallmentFilter& filter);
bool isInstallmentPaidFilterActive(const InstallmentFilter& filter);
// Only the keys of the fields that are set; an empty loan filter sends no "loan".
Json toJson(const InstallmentFilter& filter);
std::optional<QString> describeInstallmentFilter(const InstallmentFilter& filter, Currency currency);
// The paid set is not tested here.
bool installmentMatchesFilter(const InstallmentListItem& row, const InstallmentFilter& filter,
                              bool checkMember);

struct InstallmentCursorKeys {
    static constexpr std::array<const char*, 3> keys{"unpaidDueDate", "lastPayment", "number"};
    static constexpr bool alwaysWriteSingleKey = false;
};
// The cursor has no direction: the first page never carries "desc".
using InstallmentCursor = ListCursor<InstallmentCursorKeys>;
InstallmentCursor firstInstallmentCursor(InstallmentSortItem order);

} // namespace pelvora
