/*
 * Supplies the opening data of the installment form, by fetching an existing installment or by
 * building an empty one around a loan's summary, be it fresh or cached in a failed fetch.
 */
#include "api/loans/installment_form_data.h"

#include "core/net/api_exception.h"

namespace pelvora {

InstallmentDetails emptyInstallmentOfLoan(qint64 loanId, const LoanSummary& summary) {
    InstallmentDetails d;
    d.loanID = loanId;
    d.loan.installmentsFundAccountID = summary.installmentsFundAccountID;
    d.loan.type = summary.type;
    d.loan.amount = summary.amount;
    d.loan.memberID = 0;
    d.loan.member.membershipNumber = 0;
    d.loan.member.profile = summary.member;
    return d;
}

QCoro::Task<InstallmentDetails>
GetInstallmentFormDataUseCase::operator()(FundId fundId, std::optional<qint64> installmentId,
                                          std::optional<qint64> loanId) const {
    // The copied pointers keep both repositories alive while the coroutine is suspended, even if
    // the use case object is gone.
    const auto installments = installments_;
    const auto loans = loans_;
    if (installmentId) {
        auto fetch = installments->fetchInstallment(fundId, *installmentId);
        co_return co_await std::move(fetch);
    }
    const qint64 loan = loanId.value_or(0);
    try {
        auto summary = loans->fetchLoanSummary(fundId, loan);
        const LoanSummary fresh = co_await std::move(summary);
        co_return emptyInstallmentOfLoan(loan, fresh);
    } catch (const ApiException& e) {
        // The pointer form of any_cast gives null for an empty or differently typed value instead
        // of throwing, so the bare throw can pass on the original exception with its own type.
        const auto* cached = std::any_cast<LoanSummary>(&e.cached);
        if (!cached)
            throw;
        throw copyApiException(e, std::nullopt, std::any(emptyInstallmentOfLoan(loan, *cached)));
    }
}

} // namespace pelvora
