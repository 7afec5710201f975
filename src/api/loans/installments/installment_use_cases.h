#pragma once

#include "api/loans/installments/installment_repository.h"
#include "api/rest/repository_call.h"

#include <memory>
#include <optional>

namespace pelvora {

// The use cases of installments, each holding InstallmentRepository (the form data: installment_form_data.h).

using FetchInstallmentPageUseCase = RepositoryCall<&InstallmentRepository::fetchInstallmentPage>;
using GetInstallmentStatisticsUseCase = RepositoryCall<&InstallmentRepository::fetchInstallmentStatistics>;
using PayInstallmentUseCase = RepositoryCall<&InstallmentRepository::payInstallment>;
using DeleteInstallmentUseCase = RepositoryCall<&InstallmentRepository::deleteInstallment>;

// Updates an installment with an id; creates one without, with the request id only (`others` and
// `newInstallment` are then dropped). Returns the installment (with its new id after a create).
class SaveInstallmentUseCase {
public:
    explicit SaveInstallmentUseCase(std::shared_ptr<InstallmentRepository> r) : repository_(std::move(r)) {}
    [[nodiscard]] QCoro::Task<Installment> operator()(FundId fundId, Installment installment,
                                                      std::optional<QList<ScheduledInstallment>> others,
                                                      std::optional<ScheduledInstallment> newInstallment,
                                                      std::optional<qint64> requestId) const {
        const auto repository = repository_;
        if (installment.id != 0) {
            auto update = repository->updateInstallment(fundId, installment, std::move(others),
                                                        std::move(newInstallment), requestId);
            co_await std::move(update);
            co_return installment;
        }
        auto create = repository->createInstallment(fundId, std::move(installment), requestId);
        co_return co_await std::move(create);
    }

private:
    std::shared_ptr<InstallmentRepository> repository_;
};

} // namespace pelvora
