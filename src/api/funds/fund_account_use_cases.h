#pragma once

#include "api/funds/fund_account_repository.h"
#include "api/rest/repository_call.h"

#include <memory>

namespace pelvora {

// One use case per account operation, each holding FundAccountRepository.

// The fund's accounts as the account pickers and filter chips list them.
using FetchFundAccountRefsUseCase = RepositoryCall<&FundAccountRepository::fetchFundAccountRefs>;
// The account last chosen in a new record of a category in a fund, and remembering it.
using GetLastChosenAccountUseCase = RepositoryCall<&FundAccountRepository::lastChosenAccountId>;
using SaveLastChosenAccountUseCase = RepositoryCall<&FundAccountRepository::saveLastChosenAccountId>;
using GetFundAccountStatisticsUseCase = RepositoryCall<&FundAccountRepository::fetchFundAccountStatistics>;
using GetFundAccountUseCase = RepositoryCall<&FundAccountRepository::fetchFundAccount>;

// Update when the account has an id, else create. Returns the account's id (the new one after a create).
class SaveFundAccountUseCase {
public:
    explicit SaveFundAccountUseCase(std::shared_ptr<FundAccountRepository> r) : repository_(std::move(r)) {}
    [[nodiscard]] QCoro::Task<qint64> operator()(FundAccount account) const {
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

using DeleteFundAccountUseCase = RepositoryCall<&FundAccountRepository::deleteFundAccount>;
using SaveCheckedFundAccountsUseCase = RepositoryCall<&FundAccountRepository::saveCheckedFundAccounts>;

} // namespace pelvora
