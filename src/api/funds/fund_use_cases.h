#pragma once

#include "api/funds/fund_repository.h"

#include <functional>
#include <memory>

namespace pelvora {

// One use case per fund operation, each holding FundRepository.

class FetchMyFundsUseCase {
public:
    explicit FetchMyFundsUseCase(std::shared_ptr<FundRepository> r) : repository_(std::move(r)) {}
    QCoro::Task<QList<std::shared_ptr<MyFund>>> operator()() const { return repository_->fetchMyFunds(); }

private:
    std::shared_ptr<FundRepository> repository_;
};

class GetFundUseCase {
public:
    explicit GetFundUseCase(std::shared_ptr<FundRepository> r) : repository_(std::move(r)) {}
    QCoro::Task<std::shared_ptr<Fund>> operator()(qint64 id) const { return repository_->fetchFund(id); }

private:
    std::shared_ptr<FundRepository> repository_;
};

// Update when the fund has an id, else create (with logoURL "l" when a logo was picked and uploaded).
class SaveFundUseCase {
public:
    explicit SaveFundUseCase(std::shared_ptr<FundRepository> r) : repository_(std::move(r)) {}
    QCoro::Task<void> operator()(std::shared_ptr<Fund> fund) const;

private:
    std::shared_ptr<FundRepository> repository_;
};

class DeleteFundUseCase {
public:
    explicit DeleteFundUseCase(std::shared_ptr<FundRepository> r) : repository_(std::move(r)) {}
    QCoro::Task<void> operator()(qint64 id, QString typedName) const {
        return repository_->deleteFund(id, std::move(typedName));
    }

private:
    std::shared_ptr<FundRepository> repository_;
};

class FindFundByIdentifierUseCase {
public:
    explicit FindFundByIdentifierUseCase(std::shared_ptr<FundRepository> r) : repository_(std::move(r)) {}
    QCoro::Task<std::shared_ptr<Fund>> operator()(QString identifier) const {
        return repository_->findFundByIdentifier(std::move(identifier));
    }

private:
    std::shared_ptr<FundRepository> repository_;
};

class SetFundVariablesUseCase {
public:
    explicit SetFundVariablesUseCase(std::shared_ptr<FundRepository> r) : repository_(std::move(r)) {}
    QCoro::Task<void> operator()(qint64 fundId, bool memberProfileAccess) const {
        return repository_->setFundVariables(fundId, memberProfileAccess);
    }

private:
    std::shared_ptr<FundRepository> repository_;
};

class DeleteFundLogoUseCase {
public:
    explicit DeleteFundLogoUseCase(std::shared_ptr<FundRepository> r) : repository_(std::move(r)) {}
    QCoro::Task<void> operator()(qint64 fundId) const { return repository_->deleteFundLogo(fundId); }

private:
    std::shared_ptr<FundRepository> repository_;
};

// Shrinks the picked image, uploads it, and returns the shrunk JPEG bytes. An unreadable image fails with a
// plain ApiException (status 0) carrying unreadableImageMessage.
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

inline const QString unreadableImageMessage = QStringLiteral("فایل مورد نظر قابل خواندن نیست.");

class GetDefaultFundUseCase {
public:
    explicit GetDefaultFundUseCase(std::shared_ptr<FundRepository> r) : repository_(std::move(r)) {}
    std::optional<DefaultFund> operator()() const { return repository_->getDefaultFund(); }

private:
    std::shared_ptr<FundRepository> repository_;
};

class SetDefaultFundUseCase {
public:
    explicit SetDefaultFundUseCase(std::shared_ptr<FundRepository> r) : repository_(std::move(r)) {}
    QCoro::Task<void> operator()(std::optional<DefaultFund> fund) const {
        return repository_->setDefaultFund(std::move(fund));
    }

private:
    std::shared_ptr<FundRepository> repository_;
};

class GetDeferredDepositPreferenceUseCase {
public:
    explicit GetDeferredDepositPreferenceUseCase(std::shared_ptr<FundRepository> r)
        : repository_(std::move(r)) {}
    DeferredDepositPreference operator()(qint64 fundId) const {
        return repository_->getDeferredDepositPreference(fundId);
    }

private:
    std::shared_ptr<FundRepository> repository_;
};

class SetDeferredDepositPreferenceUseCase {
public:
    explicit SetDeferredDepositPreferenceUseCase(std::shared_ptr<FundRepository> r)
        : repository_(std::move(r)) {}
    QCoro::Task<void> operator()(qint64 fundId, DeferredDepositPreference value) const {
        return repository_->setDeferredDepositPreference(fundId, value);
    }

private:
    std::shared_ptr<FundRepository> repository_;
};

class GetDeferredDepositCountUseCase {
public:
    explicit GetDeferredDepositCountUseCase(std::shared_ptr<FundRepository> r) : repository_(std::move(r)) {}
    std::optional<int> operator()(const MemberListItem& row,
                                  std::optional<JalaliDate> month = std::nullopt) const {
        return repository_->deferredDepositCount(row, std::move(month));
    }

private:
    std::shared_ptr<FundRepository> repository_;
};

} // namespace pelvora
