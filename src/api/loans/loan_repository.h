#pragma once

#include "api/ledger/income_expense_repository.h"
#include "api/lists/list_preferences.h"
#include "model/funds/fund_id.h"
#include "model/ledger/income_expense.h"
#include "model/lists/list_page.h"
#include "model/loans/loan.h"
#include "model/loans/loan_filter.h"

#include <QList>

#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

using LoanPage = ListPage<LoanListItem, LoanCursor>;
using MemberLoanPage = ListPage<MemberLoan, MemberLoanCursor>;

// The loans of a fund, with the list's stored order and report columns. The income and expense list removes a
// loan-fee row through deleteLoanContribution.
class LoanRepository : public SortOrderStore<LoanList>,
                       public ColumnsStore<LoanList>,
                       public LoanContributionRemover {
public:
    // Stale fallback.
    virtual QCoro::Task<LoanPage> fetchLoanPage(FundId fundId, LoanFilter filter, LoanCursor cursor) = 0;
    // Stale fallback.
    virtual QCoro::Task<LoanStatistics> fetchLoanStatistics(FundId fundId, LoanFilter filter) = 0;
    // Stale fallback.
    virtual QCoro::Task<LoanDetails> fetchLoan(FundId fundId, qint64 id) = 0;
    // Stale fallback.
    virtual QCoro::Task<LoanSummary> fetchLoanSummary(FundId fundId, qint64 loanId) = 0;
    // No fallback.
    virtual QCoro::Task<MemberLoanPage>
    fetchMemberLoanPage(FundId fundId, qint64 memberId, MemberLoanFilter filter, MemberLoanCursor cursor) = 0;
    // Returns the row with what the server gave: the new id, the fee's id and, when a non-empty schedule was
    // sent, the next installment's id. No installments: a loan without a schedule.
    [[nodiscard]] virtual QCoro::Task<LoanListItem>
    createLoan(FundId fundId, LoanListItem loan, std::optional<IncomeExpense> contribution,
               std::optional<QList<LoanInstallment>> installments, std::optional<qint64> requestId,
               std::optional<qint64> loanTurnId) = 0;
    // Returns the row with the fee's id. No installments: the schedule is unchanged.
    [[nodiscard]] virtual QCoro::Task<LoanListItem>
    updateLoan(FundId fundId, LoanListItem loan, std::optional<IncomeExpense> contribution,
               std::optional<QList<LoanInstallment>> installments) = 0;
    // Pays every open installment on the date; true when the server had to add one.
    virtual QCoro::Task<bool> settleLoan(FundId fundId, qint64 loanId, JalaliDate paymentDate) = 0;
    virtual QCoro::Task<void> deleteLoan(FundId fundId, qint64 id) = 0;
};

} // namespace pelvora
