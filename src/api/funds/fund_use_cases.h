#pragma once

#include "api/funds/fund_repository.h"
#include "api/rest/repository_call.h"

#include <functional>
#include <memory>

namespace pelvora {

// One use case per fund operation, each holding FundRepository.

using FetchMyFundsUseCase = RepositoryCall<&FundRepository::fetchMyFunds>;
using GetFundUseCase = RepositoryCall<&FundRepository::fetchFund>;

// Update when the fund has an id, else create (with logoURL "l" when a logo was picked and uploaded).
class SaveFundUseCase {
public:
    explicit SaveFundUseCase(std::shared_ptr<FundRepository> r) : repository_(std::move(r)) {}
    QCoro::Task<void> operator()(std::shared_ptr<Fund> fund) const;

private:
    std::shared_ptr<FundRepository> repository_;
};

using DeleteFundUseCase = RepositoryCall<&FundRepository::deleteFund>;
using FindFundByIdentifierUseCase = RepositoryCall<&FundRepository::findFundByIdentifier>;
using SetFundVariablesUseCase = RepositoryCall<&FundRepository::setFundVariables>;
using DeleteFundLogoUseCase = RepositoryCall<&FundRepository::deleteFundLogo>;

// Shrinks the picked image, uploads it, and returns the shrunk JPEG bytes. An unreadable image fails with
// UnreadableImageError before anything is sent.
class UploadFundLogoUseCase {
public:
    using Compressor = std::function<QCoro::Task<std::optional<QByteArray>>(QByteArray)>;
    // Without a compressor, compressImageForUpload on a background worker.
    explicit UploadFundLogoUseCase(std::shared_ptr<FundRepository> r, Compressor compress = {});
    QCoro::Task<QByteArray> operator()(QByteArray pickedBytes, std::optional<qint64> fundId) const;

private:
    std::shared_ptr<FundRepository> repository_;
    Compressor compress_;
};

using GetDefaultFundUseCase = RepositoryCall<&FundRepository::getDefaultFund>;
using SetDefaultFundUseCase = RepositoryCall<&FundRepository::setDefaultFund>;
using GetDeferredDepositPreferenceUseCase = RepositoryCall<&FundRepository::getDeferredDepositPreference>;
using SetDeferredDepositPreferenceUseCase = RepositoryCall<&FundRepository::setDeferredDepositPreference>;

// The overdue-deposit count of a member row under its fund's stored choice (deferredDepositCount of the
// model over the repository's getDeferredDepositPreference): absent when the choice is off.
class GetDeferredDepositCountUseCase {
public:
    explicit GetDeferredDepositCountUseCase(std::shared_ptr<FundRepository> r) : repository_(std::move(r)) {}
    // `month` defaults to today.
    std::optional<int> operator()(const MemberListItem& row,
                                  const std::optional<JalaliDate>& month = std::nullopt) const {
        return deferredDepositCount(row, repository_->getDeferredDepositPreference(FundId(row.fundID)),
                                    month);
    }

private:
    std::shared_ptr<FundRepository> repository_;
};

} // namespace pelvora
