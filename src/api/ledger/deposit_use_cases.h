#pragma once

#include "api/ledger/deposit_repository.h"
#include "api/rest/repository_call.h"

#include <QList>

#include <memory>
#include <optional>
#include <stdexcept>

namespace pelvora {

// One use case per deposit operation, each holding DepositRepository. The sort and columns use cases are
// those of list_use_cases.h over the same repository.

using FetchDepositPageUseCase = RepositoryCall<&DepositRepository::fetchDepositPage>;
using GetDepositStatisticsUseCase = RepositoryCall<&DepositRepository::fetchDepositStatistics>;
using GetDepositUseCase = RepositoryCall<&DepositRepository::fetchDeposit>;
using DeleteDepositUseCase = RepositoryCall<&DepositRepository::deleteDeposit>;

// Update when the deposit has an id; else create it for the given members (which must be listed), granting
// the request when one is given. Returns the deposit's id: the new one after a create for one member, 0
// after a create for several.
class SaveDepositUseCase {
public:
    explicit SaveDepositUseCase(std::shared_ptr<DepositRepository> r) : repository_(std::move(r)) {}
    [[nodiscard]] QCoro::Task<qint64> operator()(FundId fundId, Deposit deposit, QList<qint64> memberIds,
                                                 std::optional<qint64> requestId) const {
        const auto repository = repository_;
        if (deposit.id != 0) {
            const qint64 id = deposit.id;
            auto update = repository->updateDeposit(fundId, std::move(deposit));
            co_await std::move(update);
            co_return id;
        }
        if (memberIds.isEmpty())
            throw std::invalid_argument("a new deposit needs at least one member");
        auto create = repository->createDeposit(fundId, std::move(deposit), std::move(memberIds), requestId);
        co_return co_await std::move(create);
    }

private:
    std::shared_ptr<DepositRepository> repository_;
};

} // namespace pelvora
