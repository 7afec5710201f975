#pragma once

#include "api/loans/turns/loan_turn_repository.h"
#include "api/rest/repository_call.h"

#include <memory>
#include <optional>

namespace pelvora {

// The use cases of loan turns, each holding LoanTurnRepository.

using FetchLoanTurnPageUseCase = RepositoryCall<&LoanTurnRepository::fetchLoanTurnPage>;
using GetLoanTurnStatisticsUseCase = RepositoryCall<&LoanTurnRepository::fetchLoanTurnStatistics>;
using GetLoanTurnUseCase = RepositoryCall<&LoanTurnRepository::fetchLoanTurn>;
using DeleteLoanTurnUseCase = RepositoryCall<&LoanTurnRepository::deleteLoanTurn>;

// Updates a turn with an id; creates one without, with the precondition (true when not given: the server
// then refuses a duplicate with 412, and the form asks before saving again without it) and the request id.
// After a successful save it stores, without waiting, whether the turn's date names a day. Returns the turn
// (with its new id after a create).
class SaveLoanTurnUseCase {
public:
    explicit SaveLoanTurnUseCase(std::shared_ptr<LoanTurnRepository> r) : repository_(std::move(r)) {}
    [[nodiscard]] QCoro::Task<LoanTurnListItem> operator()(std::optional<bool> precondition, FundId fundId,
                                                           std::optional<qint64> requestId,
                                                           LoanTurnListItem turn) const;

private:
    std::shared_ptr<LoanTurnRepository> repository_;
};

// Marks a turn paid by a loan, or cancels it.
class UpdateLoanTurnStatusUseCase {
public:
    explicit UpdateLoanTurnStatusUseCase(std::shared_ptr<LoanTurnRepository> r) : repository_(std::move(r)) {}
    QCoro::Task<void> markLoanTurnPaid(FundId fundId, qint64 loanId, qint64 turnId) const {
        return repository_->setLoanTurnLoan(fundId, loanId, turnId);
    }
    QCoro::Task<void> cancelLoanTurn(FundId fundId, qint64 turnId) const {
        return repository_->setLoanTurnLoan(fundId, std::nullopt, turnId);
    }

private:
    std::shared_ptr<LoanTurnRepository> repository_;
};

} // namespace pelvora
