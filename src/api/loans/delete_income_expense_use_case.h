#pragma once

#include "api/loans/loan_repository.h"

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

// What deleting an income/expense row needs of the income and expense repository.
class IncomeExpenseDeleter {
public:
    virtual ~IncomeExpenseDeleter() = default;
    virtual QCoro::Task<void> deleteIncomeExpense(qint64 fundId, qint64 id) = 0;
};

// Deletes an income/expense row: the entry itself, or with the loan id of a loan-fee row the loan's fee
// through the loan repository.
class DeleteIncomeExpenseUseCase {
public:
    DeleteIncomeExpenseUseCase(std::shared_ptr<IncomeExpenseDeleter> entries,
                               std::shared_ptr<LoanRepository> loans)
        : entries_(std::move(entries)), loans_(std::move(loans)) {}
    QCoro::Task<void> operator()(qint64 fundId, qint64 id, std::optional<qint64> loanId) const {
        if (loanId)
            return loans_->deleteLoanContribution(fundId, *loanId);
        return entries_->deleteIncomeExpense(fundId, id);
    }

private:
    std::shared_ptr<IncomeExpenseDeleter> entries_;
    std::shared_ptr<LoanRepository> loans_;
};

} // namespace pelvora
