#pragma once

#include "api/lists/list_preferences.h"
#include "model/funds/fund_id.h"
#include "model/lists/list_page.h"
#include "model/loans/loan_turn.h"
#include "model/loans/loan_turn_filter.h"

#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

using LoanTurnPage = ListPage<LoanTurnListItem, LoanTurnCursor>;

// The loan turns of a fund, with the list's report columns and the remembered day-or-month choice.
class LoanTurnRepository : public ColumnsStore<LoanTurnList> {
public:
    // Stale fallback.
    virtual QCoro::Task<LoanTurnPage> fetchLoanTurnPage(FundId fundId, LoanTurnFilter filter,
                                                        LoanTurnCursor cursor) = 0;
    // Stale fallback.
    virtual QCoro::Task<LoanTurnStatistics> fetchLoanTurnStatistics(FundId fundId, LoanTurnFilter filter) = 0;
    // Stale fallback.
    virtual QCoro::Task<LoanTurnDetails> fetchLoanTurn(FundId fundId, qint64 turnId) = 0;
    // Returns the turn with the new id. With the precondition the server refuses a duplicate with 412.
    [[nodiscard]] virtual QCoro::Task<LoanTurnListItem> createLoanTurn(FundId fundId, LoanTurnListItem turn,
                                                                       bool precondition,
                                                                       std::optional<qint64> requestId) = 0;
    virtual QCoro::Task<void> updateLoanTurn(FundId fundId, LoanTurnListItem turn) = 0;
    // A loan id marks the turn paid by that loan; none cancels it.
    virtual QCoro::Task<void> setLoanTurnLoan(FundId fundId, std::optional<qint64> loanId, qint64 turnId) = 0;
    virtual QCoro::Task<void> deleteLoanTurn(FundId fundId, qint64 turnId) = 0;

    // The preference "turnHasDay" (true when absent).
    virtual bool readTurnHasDay() const = 0;
    virtual QCoro::Task<void> saveTurnHasDay(bool hasDay) = 0;
};

} // namespace pelvora
