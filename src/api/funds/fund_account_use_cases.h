#pragma once

#include "api/funds/fund_account_repository.h"

#include <memory>

namespace pelvora {

// One use case per account operation, each holding FundAccountRepository. The account pickers call
// fetchFundAccountRefs on the repository itself.

class GetFundAccountStatisticsUseCase {
public:
    explicit GetFundAccountStatisticsUseCase(std::shared_ptr<FundAccountRepository> r)
        : repository_(std::move(r)) {}
    QCoro::Task<QList<FundAccount>> operator()(qint64 fundId) const {
        return repository_->fetchFundAccountStatistics(fundId);
    }

private:
    std::shared_ptr<FundAccountRepository> repository_;
};

class GetFundAccountUseCase {
public:
    explicit GetFundAccountUseCase(std::shared_ptr<FundAccountRepository> r) : repository_(std::move(r)) {}
    QCoro::Task<FundAccountDetails> operator()(qint64 fundId, qint64 id) const {
        return repository_->fetchFundAccount(fundId, id);
    }

private:
    std::shared_ptr<FundAccountRepository> repository_;
};

// Update when the account has an id, else create. Returns the account's id (the new one after a create).
class SaveFundAccountUseCase {
public:
    explicit SaveFundAccountUseCase(std::shared_ptr<FundAccountRepository> r) : repository_(std::move(r)) {}
    QCoro::Task<qint64> operator()(FundAccount account) const {
        const auto repository = repository_;
        if (account.id != 0) {
            const qint64 id = account.id;
            auto update = repository->updateFundAccount(std::move(account));
            co_await std::move(update);
            co_return id;
        }
        auto create = repository->createFundAccount(std::move(account));
        co_return co_await std::move(create);
    }

private:
    std::shared_ptr<FundAccountRepository> repository_;
};

class DeleteFundAccountUseCase {
public:
    explicit DeleteFundAccountUseCase(std::shared_ptr<FundAccountRepository> r) : repository_(std::move(r)) {}
    QCoro::Task<void> operator()(qint64 fundId, qint64 id) const {
        return repository_->deleteFundAccount(fundId, id);
    }

private:
    std::shared_ptr<FundAccountRepository> repository_;
};

class SaveCheckedFundAccountsUseCase {
public:
    explicit SaveCheckedFundAccountsUseCase(std::shared_ptr<FundAccountRepository> r)
        : repository_(std::move(r)) {}
    QCoro::Task<void> operator()(qint64 fundId, QList<qint64> ids) const {
        return repository_->saveCheckedFundAccounts(fundId, std::move(ids));
    }

private:
    std::shared_ptr<FundAccountRepository> repository_;
};

} // namespace pelvora
