#pragma once

#include "api/funds/fund_repository.h"
#include "core/net/api_exception.h"
#include "support/harness/pending.h"

#include <QHash>
#include <QList>
#include <QPair>

#include <memory>
#include <optional>

namespace pelvora::test {

// A fund repository in memory that records what the screens send. A call whose `hold…` Pending is set waits
// for it.
class FakeFundRepository : public FundRepository {
public:
    std::shared_ptr<Fund> stored = std::make_shared<Fund>();
    std::optional<ApiException> fetchError;
    QList<std::shared_ptr<Fund>> created, updated;
    QList<QPair<qint64, QString>> deleted;
    std::optional<ApiException> deleteError;
    QList<QPair<qint64, bool>> variables;
    std::optional<ApiException> variablesError;
    std::shared_ptr<Pending<bool>> holdVariables;
    std::optional<DefaultFund> defaultFund;
    std::shared_ptr<Pending<bool>> holdDefaultFund;
    QHash<qint64, DeferredDepositPreference> deferred;
    std::shared_ptr<Pending<bool>> holdFetch; // fetchFund, createFund and updateFund wait for them
    std::shared_ptr<Pending<bool>> holdSave;
    int fetches = 0;
    int logoUploads = 0;
    std::optional<ApiException> logoUploadError;

    QCoro::Task<QList<std::shared_ptr<MyFund>>> fetchMyFunds() override { co_return {}; }
    QCoro::Task<std::shared_ptr<Fund>> fetchFund(qint64 id) override {
        ++fetches;
        if (holdFetch) {
            auto waiting = holdFetch->wait();
            co_await std::move(waiting);
        }
        if (fetchError)
            throw *fetchError;
        auto copy = std::make_shared<Fund>(static_cast<const FundData&>(*stored));
        copy->id = id;
        co_return copy;
    }
    QCoro::Task<void> createFund(std::shared_ptr<Fund> fund) override {
        created.append(fund);
        if (holdSave) {
            auto waiting = holdSave->wait();
            co_await std::move(waiting);
        }
        fund->id = 77;
    }
    QCoro::Task<void> updateFund(std::shared_ptr<Fund> fund) override {
        updated.append(fund);
        if (holdSave) {
            auto waiting = holdSave->wait();
            co_await std::move(waiting);
        }
    }
    QCoro::Task<void> deleteFund(qint64 id, QString name) override {
        deleted.append({id, name});
        if (deleteError)
            throw *deleteError;
        co_return;
    }
    QCoro::Task<std::shared_ptr<Fund>> findFundByIdentifier(QString) override {
        co_return std::shared_ptr<Fund>();
    }
    QCoro::Task<void> setFundVariables(FundId fundId, bool memberProfileAccess) override {
        variables.append({fundId.value(), memberProfileAccess});
        if (holdVariables) {
            auto waiting = holdVariables->wait();
            co_await std::move(waiting);
        }
        if (variablesError)
            throw *variablesError;
    }
    QCoro::Task<void> deleteFundLogo(FundId) override { co_return; }
    QCoro::Task<void> uploadFundLogo(QByteArray, std::optional<qint64>) override {
        ++logoUploads;
        if (logoUploadError)
            throw *logoUploadError;
        co_return;
    }

    std::optional<DefaultFund> getDefaultFund() const override { return defaultFund; }
    QCoro::Task<void> setDefaultFund(std::optional<DefaultFund> fund) override {
        defaultFund = std::move(fund);
        if (holdDefaultFund) {
            auto waiting = holdDefaultFund->wait();
            co_await std::move(waiting);
        }
    }
    DeferredDepositPreference getDeferredDepositPreference(FundId fundId) const override {
        return deferred.value(fundId.value(), DeferredDepositPreference::off);
    }
    QCoro::Task<void> setDeferredDepositPreference(FundId fundId, DeferredDepositPreference value) override {
        deferred.insert(fundId.value(), value);
        co_return;
    }
    std::optional<int> deferredDepositCount(const MemberListItem&, std::optional<JalaliDate>) const override {
        return std::nullopt;
    }
};

} // namespace pelvora::test
