#pragma once

#include "api/ledger/transfer_repository.h"
#include "api/rest/repository_call.h"

#include <memory>
#include <optional>

namespace pelvora {

// One use case per transfer operation, each holding TransferRepository. The sort and columns use
// cases are those of list_use_cases.h over the same repository.

using FetchTransferPageUseCase = RepositoryCall<&TransferRepository::fetchTransferPage>;
using GetTransferStatisticsUseCase = RepositoryCall<&TransferRepository::fetchTransferStatistics>;
using GetTransferUseCase = RepositoryCall<&TransferRepository::fetchTransfer>;

// Update when the transfer has an id, else create. Returns the transfer's id (the new one after a create).
class SaveTransferUseCase {
public:
    explicit SaveTransferUseCase(std::shared_ptr<TransferRepository> r) : repository_(std::move(r)) {}
    [[nodiscard]] QCoro::Task<qint64> operator()(FundId fundId, Transfer transfer) const {
        const auto repository = repository_;
        if (transfer.id != 0) {
            const qint64 id = transfer.id;
            auto update = repository->updateTransfer(fundId, std::move(transfer));
            co_await std::move(update);
            co_return id;
        }
        auto create = repository->createTransfer(fundId, std::move(transfer));
        co_return co_await std::move(create);
    }

private:
    std::shared_ptr<TransferRepository> repository_;
};

using DeleteTransferUseCase = RepositoryCall<&TransferRepository::deleteTransfer>;

} // namespace pelvora
