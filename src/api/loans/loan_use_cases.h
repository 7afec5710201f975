#pragma once

#include "api/loans/loan_repository.h"
#include "api/rest/repository_call.h"

#include <memory>
#include <optional>

namespace pelvora {

// The use cases of loans, each holding LoanRepository.

using FetchLoanPageUseCase = RepositoryCall<&LoanRepository::fetchLoanPage>;
using GetLoanStatisticsUseCase = RepositoryCall<&LoanRepository::fetchLoanStatistics>;
using GetLoanUseCase = RepositoryCall<&LoanRepository::fetchLoan>;
using GetLoanSummaryUseCase = RepositoryCall<&LoanRepository::fetchLoanSummary>;
// The member-loan picker's pages, as the repository gives them (no fallback).
using FetchMemberLoanPageUseCase = RepositoryCall<&LoanRepository::fetchMemberLoanPage>;
using SettleLoanUseCase = RepositoryCall<&LoanRepository::settleLoan>;
using DeleteLoanUseCase = RepositoryCall<&LoanRepository::deleteLoan>;

// Updates a loan with an id (the request and turn ids are then ignored); creates one without. Returns the
// row with what the server gave.
class SaveLoanUseCase {
public:
    explicit SaveLoanUseCase(std::shared_ptr<LoanRepository> r) : repository_(std::move(r)) {}
    [[nodiscard]] QCoro::Task<LoanListItem> operator()(FundId fundId, LoanListItem loan,
                                                       std::optional<IncomeExpense> contribution,
                                                       std::optional<QList<LoanInstallment>> installments,
                                                       std::optional<qint64> requestId,
                                                       std::optional<qint64> loanTurnId) const {
        const auto repository = repository_;
        if (loan.id != 0) {
            auto update = repository->updateLoan(fundId, std::move(loan), std::move(contribution),
                                                 std::move(installments));
            co_return co_await std::move(update);
        }
        auto create = repository->createLoan(fundId, std::move(loan), std::move(contribution),
                                             std::move(installments), requestId, loanTurnId);
        co_return co_await std::move(create);
    }

private:
    std::shared_ptr<LoanRepository> repository_;
};

} // namespace pelvora
