#pragma once

#include "api/lists/list_preferences.h"
#include "model/funds/fund_id.h"
#include "model/ledger/income_expense.h"
#include "model/ledger/income_expense_filter.h"

#include <qcoro/qcorotask.h>

namespace pelvora {

// Income, expense and loan-fee entries of a fund, with the list's stored sort order and report columns.
class IncomeExpenseRepository : public SortOrderStore<IncomeExpenseList>,
                                public ColumnsStore<IncomeExpenseList> {
public:
    // Stale fallback.
    virtual QCoro::Task<IncomeExpensePage> fetchIncomeExpensePage(FundId fundId, IncomeExpenseFilter filter,
                                                                  IncomeExpenseCursor cursor) = 0;
    // Stale fallback.
    virtual QCoro::Task<IncomeExpenseStatistics> fetchIncomeExpenseStatistics(FundId fundId,
                                                                              IncomeExpenseFilter filter) = 0;
    // Stale fallback.
    virtual QCoro::Task<IncomeExpenseDetails> fetchIncomeExpense(FundId fundId, qint64 entryId) = 0;
    // Returns the new id.
    [[nodiscard]] virtual QCoro::Task<qint64> createIncomeExpense(FundId fundId, IncomeExpense entry) = 0;
    virtual QCoro::Task<void> updateIncomeExpense(FundId fundId, IncomeExpense entry) = 0;
    virtual QCoro::Task<void> deleteIncomeExpense(FundId fundId, qint64 entryId) = 0;
};

// What deleting a loan-fee row needs of the loans: the removal of a loan's fee (the loan repository
// implements it).
class LoanContributionRemover {
public:
    virtual ~LoanContributionRemover() = default;
    virtual QCoro::Task<void> deleteLoanContribution(FundId fundId, qint64 loanId) = 0;
};

} // namespace pelvora
