/*
 * Turns a list repository's sort and column operations into callable types and names them for each
 * kind of list. Reads and column writes are bare RepositoryCall aliases over one store method,
 * while setting the sort is a class because it consults the settings first. The templates ask only
 * for the narrow SortOrderStore or ColumnsStore base, so a repository with both bases, such as
 * TransferRepository, serves both groups. Some lists are named in one group only: LoanTurnList for
 * columns, FundNotificationList and RequestList for the sort.
 */
#pragma once

#include "api/lists/list_preferences.h"
#include "api/rest/repository_call.h"
#include "core/prefs/settings_store.h"

#include <memory>

namespace pelvora {

// The sort and columns use cases of a list, one operation each.

template <SortedList L> using GetSortUseCase = RepositoryCall<&SortOrderStore<L>::readSortOrder>;

// Stores the chosen order only while the save-sort switch is on; turning the switch off keeps what is stored.
template <SortedList L> class SetSortUseCase {
public:
    SetSortUseCase(std::shared_ptr<SortOrderStore<L>> store, std::shared_ptr<SettingsStore> settings)
        : store_(std::move(store)), settings_(std::move(settings)) {}
    // The flag is asked for on each call and not kept from construction. When it is off the task
    // finishes at once without an error, so the caller cannot tell a skipped write from a
    // completed one.
    QCoro::Task<void> operator()(typename L::Sort order) const {
        if (!settings_->readSaveSortFlag())
            co_return;
        auto write = store_->saveSortOrder(order);
        // Awaiting the write makes this task finish only after the store's task does, and passes
        // on an exception it ends with.
        co_await std::move(write);
    }

private:
    std::shared_ptr<SortOrderStore<L>> store_;
    std::shared_ptr<SettingsStore> settings_;
};

template <ColumnsList L> using GetColumnsUseCase = RepositoryCall<&ColumnsStore<L>::readColumns>;
// Unlike the sort, the columns are written whatever the save-sort switch says.
template <ColumnsList L> using SetColumnsUseCase = RepositoryCall<&ColumnsStore<L>::saveColumns>;

// The named use cases of each list.
using GetDepositSortUseCase = GetSortUseCase<DepositList>;
using SetDepositSortUseCase = SetSortUseCase<DepositList>;
using GetDepositColumnsUseCase = GetColumnsUseCase<DepositList>;
using SetDepositColumnsUseCase = SetColumnsUseCase<DepositList>;
using GetIncomeExpenseSortUseCase = GetSortUseCase<IncomeExpenseList>;
using SetIncomeExpenseSortUseCase = SetSortUseCase<IncomeExpenseList>;
using GetIncomeExpenseColumnsUseCase = GetColumnsUseCase<IncomeExpenseList>;
using SetIncomeExpenseColumnsUseCase = SetColumnsUseCase<IncomeExpenseList>;
using GetInstallmentSortUseCase = GetSortUseCase<InstallmentList>;
using SetInstallmentSortUseCase = SetSortUseCase<InstallmentList>;
using GetInstallmentColumnsUseCase = GetColumnsUseCase<InstallmentList>;
using SetInstallmentColumnsUseCase = SetColumnsUseCase<InstallmentList>;
using GetLoanSortUseCase = GetSortUseCase<LoanList>;
using SetLoanSortUseCase = SetSortUseCase<LoanList>;
using GetLoanColumnsUseCase = GetColumnsUseCase<LoanList>;
using SetLoanColumnsUseCase = SetColumnsUseCase<LoanList>;
using GetLoanTurnColumnsUseCase = GetColumnsUseCase<LoanTurnList>;
using SetLoanTurnColumnsUseCase = SetColumnsUseCase<LoanTurnList>;
using GetMemberSortUseCase = GetSortUseCase<MemberList>;
using SetMemberSortUseCase = SetSortUseCase<MemberList>;
using GetMemberColumnsUseCase = GetColumnsUseCase<MemberList>;
using SetMemberColumnsUseCase = SetColumnsUseCase<MemberList>;
using GetWithdrawnMemberSortUseCase = GetSortUseCase<WithdrawnMemberList>;
using SetWithdrawnMemberSortUseCase = SetSortUseCase<WithdrawnMemberList>;
using GetWithdrawnMemberColumnsUseCase = GetColumnsUseCase<WithdrawnMemberList>;
using SetWithdrawnMemberColumnsUseCase = SetColumnsUseCase<WithdrawnMemberList>;
using GetNotificationSortUseCase = GetSortUseCase<FundNotificationList>;
using SetNotificationSortUseCase = SetSortUseCase<FundNotificationList>;
using GetRequestSortUseCase = GetSortUseCase<RequestList>;
using SetRequestSortUseCase = SetSortUseCase<RequestList>;
using GetTransferSortUseCase = GetSortUseCase<TransferList>;
using SetTransferSortUseCase = SetSortUseCase<TransferList>;
using GetTransferColumnsUseCase = GetColumnsUseCase<TransferList>;
using SetTransferColumnsUseCase = SetColumnsUseCase<TransferList>;

} // namespace pelvora
