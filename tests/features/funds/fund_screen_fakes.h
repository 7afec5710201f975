#pragma once

#include "api/funds/fund_repository.h"
#include "api/funds/fund_use_cases.h"
#include "api/members/member_repository.h"
#include "api/members/member_use_cases.h"
#include "core/base/di_container.h"
#include "core/net/api_exception.h"
#include "support/fakes/fake_member_repository.h"
#include "support/harness/pending.h"

#include <QHash>
#include <QList>

#include <memory>
#include <optional>
#include <stdexcept>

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

// Registers the fund form's and fund settings' use cases over the two fakes (those not registered yet).
inline void registerFundScreenUseCases(const std::shared_ptr<FakeFundRepository>& funds,
                                       const std::shared_ptr<FakeMemberRepository>& members) {
    DiContainer& c = DiContainer::instance();
    const auto one = [&c](auto make) {
        using T = typename decltype(make())::element_type;
        if (!c.isRegistered<T>())
            c.registerSingleton<T>([make](DiContainer&) { return make(); });
    };
    one([funds] { return std::make_shared<GetFundUseCase>(funds); });
    one([funds] { return std::make_shared<SaveFundUseCase>(funds); });
    one([funds] {
        return std::make_shared<UploadFundLogoUseCase>(
            funds, [](QByteArray bytes) -> QCoro::Task<std::optional<QByteArray>> { co_return bytes; });
    });
    one([funds] { return std::make_shared<DeleteFundLogoUseCase>(funds); });
    one([funds] { return std::make_shared<GetDefaultFundUseCase>(funds); });
    one([funds] { return std::make_shared<SetDefaultFundUseCase>(funds); });
    one([funds] { return std::make_shared<GetDeferredDepositPreferenceUseCase>(funds); });
    one([funds] { return std::make_shared<SetDeferredDepositPreferenceUseCase>(funds); });
    one([funds] { return std::make_shared<SetFundVariablesUseCase>(funds); });
    one([funds] { return std::make_shared<DeleteFundUseCase>(funds); });
    one([members] { return std::make_shared<GetMemberSettingsUseCase>(members); });
    one([members] { return std::make_shared<SetMemberSettingsUseCase>(members); });
    one([members, funds] { return std::make_shared<LeaveFundUseCase>(members, funds); });
}

} // namespace pelvora::test
