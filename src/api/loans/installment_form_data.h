#pragma once

#include "api/loans/installments/installment_repository.h"
#include "api/loans/loan_repository.h"

#include <memory>
#include <optional>

namespace pelvora {

// The installment that a loan's summary gives a new installment form: id 0, amount 0, no dates, the
// loan's installments account, type and amount, member id 0 and the borrower with membership number 0.
InstallmentDetails emptyInstallmentOfLoan(qint64 loanId, const LoanSummary& summary);

// What the installment form opens with. With an installment id, that installment (its failure unchanged);
// otherwise the empty installment of the loan's summary. A failure of the summary that carries a cached
// summary becomes a plain ApiException copy carrying the empty installment made from it; any other failure
// passes unchanged.
class GetInstallmentFormDataUseCase {
public:
    GetInstallmentFormDataUseCase(std::shared_ptr<InstallmentRepository> installments,
                                  std::shared_ptr<LoanRepository> loans)
        : installments_(std::move(installments)), loans_(std::move(loans)) {}
    QCoro::Task<InstallmentDetails> operator()(FundId fundId, std::optional<qint64> installmentId,
                                               std::optional<qint64> loanId) const;

private:
    std::shared_ptr<InstallmentRepository> installments_;
    std::shared_ptr<LoanRepository> loans_;
};

} // namespace pelvora
