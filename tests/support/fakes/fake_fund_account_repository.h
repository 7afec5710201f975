#pragma once

#include "api/funds/fund_account_repository.h"
#include "core/net/api_exception.h"

#include <QList>
#include <QMap>
#include <QPair>

#include <optional>

namespace pelvora::test {

// A fund's account references in memory, with the account remembered per category and fund (what the
// account field of the forms reads and writes; `writes` counts the remembering). The references fail with
// `refsError`, or with a lost connection while `connectionLost`. The statistics and the account writes
// answer empty.
class FakeFundAccountRepository : public FundAccountRepository {
public:
    QMap<qint64, QList<FundAccountRef>> funds;
    QMap<QPair<int, qint64>, qint64> remembered;
    std::optional<ApiException> refsError;
    bool connectionLost = false;
    int writes = 0;

    QCoro::Task<QList<FundAccountRef>> fetchFundAccountRefs(FundId fundId) override {
        if (connectionLost)
            throw ConnectionException(QStringLiteral("اتصال به سرور برقرار نشد."));
        if (refsError)
            throw *refsError;
        QList<FundAccountRef> list = funds.value(fundId.value());
        co_return list;
    }
    QCoro::Task<QList<FundAccount>> fetchFundAccountStatistics(FundId) override {
        co_return QList<FundAccount>{};
    }
    QCoro::Task<FundAccountDetails> fetchFundAccount(FundId, qint64) override {
        co_return FundAccountDetails{};
    }
    QCoro::Task<qint64> createFundAccount(FundAccount) override { co_return 0; }
    QCoro::Task<void> updateFundAccount(FundAccount) override { co_return; }
    QCoro::Task<void> deleteFundAccount(FundId, qint64) override { co_return; }
    QCoro::Task<void> saveCheckedFundAccounts(FundId, QList<qint64>) override { co_return; }
    std::optional<qint64> lastChosenAccountId(FundAccountCategory category, FundId fundId) const override {
        const auto key = qMakePair(static_cast<int>(category), fundId.value());
        if (!remembered.contains(key))
            return std::nullopt;
        return remembered.value(key);
    }
    QCoro::Task<void> saveLastChosenAccountId(FundAccountCategory category, FundId fundId,
                                              qint64 id) override {
        ++writes;
        remembered[qMakePair(static_cast<int>(category), fundId.value())] = id;
        co_return;
    }
    void clearFundAccountLists() override {}
};

} // namespace pelvora::test
