#pragma once

#include "api/funds/fund_repository.h"
#include "support/harness/fake_call.h"

#include <QHash>
#include <QList>
#include <QPair>

#include <memory>
#include <optional>

namespace pelvora::test {

// A fund repository in memory that records what the screens send: a fetch answers `stored` under the id
// asked for, a create gives the fund the id 77; creates and updates share the `saving` gate. The default
// fund and the deferred-deposit choices are kept. Each call records, can be held and can fail (its
// FakeCall).
class FakeFundRepository : public FundRepository {
public:
    std::shared_ptr<Fund> stored = std::make_shared<Fund>();
    std::optional<DefaultFund> defaultFund;
    QHash<qint64, DeferredDepositPreference> deferred;

    FakeCall<QList<std::shared_ptr<MyFund>>> fetchMine;
    FakeCall<std::shared_ptr<Fund>, qint64> fetch{[this](qint64& id) {
        auto copy = std::make_shared<Fund>(static_cast<const FundData&>(*stored));
        copy->id = id;
        return copy;
    }};
    FakeGate saving; // creates and updates
    FakeCall<void, std::shared_ptr<Fund>> create{saving, [](std::shared_ptr<Fund>& fund) { fund->id = 77; }};
    FakeCall<void, std::shared_ptr<Fund>> update{saving};
    FakeCall<void, QPair<qint64, QString>> remove; // (id, the name typed)
    FakeCall<std::shared_ptr<Fund>, QString> findByIdentifier;
    FakeCall<void, QPair<qint64, bool>> setVariables; // (fund id, member profile access)
    FakeCall<void> deleteLogo;
    FakeCall<void> uploadLogo;
    FakeCall<void, std::optional<DefaultFund>> setDefault{
        [this](std::optional<DefaultFund>& fund) { defaultFund = fund; }};
    FakeCall<void, QPair<qint64, DeferredDepositPreference>> setDeferred{
        [this](QPair<qint64, DeferredDepositPreference>& c) { deferred.insert(c.first, c.second); }};

    QCoro::Task<QList<std::shared_ptr<MyFund>>> fetchMyFunds() override { return fetchMine(); }
    QCoro::Task<std::shared_ptr<Fund>> fetchFund(qint64 id) override { return fetch(id); }
    QCoro::Task<void> createFund(std::shared_ptr<Fund> fund) override { return create(fund); }
    QCoro::Task<void> updateFund(std::shared_ptr<Fund> fund) override { return update(fund); }
    QCoro::Task<void> deleteFund(qint64 id, QString name) override { return remove({id, name}); }
    QCoro::Task<std::shared_ptr<Fund>> findFundByIdentifier(QString identifier) override {
        return findByIdentifier(identifier);
    }
    QCoro::Task<void> setFundVariables(FundId fundId, bool memberProfileAccess) override {
        return setVariables({fundId.value(), memberProfileAccess});
    }
    QCoro::Task<void> deleteFundLogo(FundId) override { return deleteLogo(); }
    QCoro::Task<void> uploadFundLogo(QByteArray, std::optional<qint64>) override { return uploadLogo(); }
    std::optional<DefaultFund> getDefaultFund() const override { return defaultFund; }
    QCoro::Task<void> setDefaultFund(std::optional<DefaultFund> fund) override { return setDefault(fund); }
    DeferredDepositPreference getDeferredDepositPreference(FundId fundId) const override {
        return deferred.value(fundId.value(), DeferredDepositPreference::off);
    }
    QCoro::Task<void> setDeferredDepositPreference(FundId fundId, DeferredDepositPreference value) override {
        return setDeferred({fundId.value(), value});
    }
    std::optional<int> deferredDepositCount(const MemberListItem&, std::optional<JalaliDate>) const override {
        return std::nullopt;
    }
};

} // namespace pelvora::test
