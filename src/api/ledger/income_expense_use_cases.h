#pragma once

#include "api/ledger/income_expense_repository.h"
#include "api/rest/repository_call.h"

#include <memory>
#include <optional>

namespace pelvora {

// One use case per income/expense operation, each holding IncomeExpenseRepository. The sort and columns use
// cases are those of list_use_cases.h over the same repository.

using FetchIncomeExpensePageUseCase = RepositoryCall<&IncomeExpenseRepository::fetchIncomeExpensePage>;
using GetIncomeExpenseStatisticsUseCase =
    RepositoryCall<&IncomeExpenseRepository::fetchIncomeExpenseStatistics>;
using GetIncomeExpenseUseCase = RepositoryCall<&IncomeExpenseRepository::fetchIncomeExpense>;

// Update when the entry has an id, else create. Returns the entry's id (the new one after a create).
class SaveIncomeExpenseUseCase {
public:
    explicit SaveIncomeExpenseUseCase(std::shared_ptr<IncomeExpenseRepository> r)
        : repository_(std::move(r)) {}
    [[nodiscard]] QCoro::Task<qint64> operator()(FundId fundId, IncomeExpense entry) const {
        const auto repository = repository_;
        if (entry.id != 0) {
            const qint64 id = entry.id;
            auto update = repository->updateIncomeExpense(fundId, std::move(entry));
            co_await std::move(update);
            co_return id;
        }
        auto create = repository->createIncomeExpense(fundId, std::move(entry));
        co_return co_await std::move(create);
    }

private:
    std::shared_ptr<IncomeExpenseRepository> repository_;
};

// Deletes an entry; a loan-fee row (its loan id given) is removed as the loan's fee instead.
class DeleteIncomeExpenseUseCase {
public:
    DeleteIncomeExpenseUseCase(std::shared_ptr<IncomeExpenseRepository> entries,
                               std::shared_ptr<LoanContributionRemover> loans)
        : entries_(std::move(entries)), loans_(std::move(loans)) {}
    QCoro::Task<void> operator()(FundId fundId, qint64 entryId, std::optional<qint64> loanId) const {
        if (loanId) {
            const auto loans = loans_;
            auto removal = loans->deleteLoanContribution(fundId, *loanId);
            co_await std::move(removal);
            co_return;
        }
        const auto entries = entries_;
        auto removal = entries->deleteIncomeExpense(fundId, entryId);
        co_await std::move(removal);
    }

private:
    std::shared_ptr<IncomeExpenseRepository> entries_;
    std::shared_ptr<LoanContributionRemover> loans_;
};

} // namespace pelvora
