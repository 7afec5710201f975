#pragma once

#include "api/funds/fund_account_repository.h"
#include "core/net/api_exception.h"
#include "support/harness/pending.h"

#include <QList>
#include <QMap>
#include <QPair>

#include <optional>

namespace pelvora::test {

// A fund's account references in memory, with the account remembered per category and fund (what the
// account field of the forms reads and writes; `writes` counts the remembering). The references fail with
// `refsError`, or with a lost connection while `connectionLost`. The accounts with statistics (`accounts`,
// selected by the stored ids as the real repository does), one account's details and the writes are
// recorded; each of those calls can fail, or wait for a Pending the test settles.
class FakeFundAccountRepository : public FundAccountRepository {
public:
    QMap<qint64, QList<FundAccountRef>> funds;
    QMap<QPair<int, qint64>, qint64> remembered;
    std::optional<ApiException> refsError;
    bool connectionLost = false;
    int writes = 0;

    QMap<qint64, QList<FundAccount>> accounts;   // by fund
    QMap<qint64, QList<qint64>> checked;         // the stored selection, by fund
    QMap<qint64, FundAccountDetails> details;    // by account id
    std::optional<ApiException> statisticsError; // may carry a cached list
    std::optional<ApiException> detailsError;
    std::optional<ApiException> saveError;
    std::optional<ApiException> deleteError;
    std::shared_ptr<Pending<QList<FundAccount>>> statisticsPending;
    std::shared_ptr<Pending<FundAccountDetails>> detailsPending;
    std::shared_ptr<Pending<bool>> savePending; // for creates and updates
    std::shared_ptr<Pending<bool>> deletePending;
    qint64 createdId = 0; // the id a create answers
    int statisticsCalls = 0;
    QList<FundAccount> created;
    QList<FundAccount> updated;
    QList<qint64> deleted;
    QList<QPair<qint64, QList<qint64>>> savedChecked; // fund, ids

    QCoro::Task<QList<FundAccountRef>> fetchFundAccountRefs(FundId fundId) override {
        if (connectionLost)
            throw ConnectionException(QStringLiteral("اتصال به سرور برقرار نشد."));
        if (refsError)
            throw *refsError;
        QList<FundAccountRef> list = funds.value(fundId.value());
        co_return list;
    }
    QCoro::Task<QList<FundAccount>> fetchFundAccountStatistics(FundId fundId) override {
        ++statisticsCalls;
        if (statisticsPending) {
            auto waiting = statisticsPending->wait();
            co_return co_await std::move(waiting);
        }
        if (statisticsError)
            throw *statisticsError;
        QList<FundAccount> list = accounts.value(fundId.value());
        if (checked.contains(fundId.value()))
            for (FundAccount& a : list)
                a.selected = checked.value(fundId.value()).contains(a.id);
        co_return list;
    }
    QCoro::Task<FundAccountDetails> fetchFundAccount(FundId, qint64 id) override {
        if (detailsPending) {
            auto waiting = detailsPending->wait();
            co_return co_await std::move(waiting);
        }
        if (detailsError)
            throw *detailsError;
        co_return details.value(id);
    }
    QCoro::Task<qint64> createFundAccount(FundAccount account) override {
        if (savePending) {
            auto waiting = savePending->wait();
            co_await std::move(waiting);
        }
        if (saveError)
            throw *saveError;
        created.append(account); // as sent
        co_return createdId;
    }
    QCoro::Task<void> updateFundAccount(FundAccount account) override {
        if (savePending) {
            auto waiting = savePending->wait();
            co_await std::move(waiting);
        }
        if (saveError)
            throw *saveError;
        updated.append(account);
    }
    QCoro::Task<void> deleteFundAccount(FundId, qint64 id) override {
        if (deletePending) {
            auto waiting = deletePending->wait();
            co_await std::move(waiting);
        }
        if (deleteError)
            throw *deleteError;
        deleted.append(id);
    }
    QCoro::Task<void> saveCheckedFundAccounts(FundId fundId, QList<qint64> ids) override {
        savedChecked.append({fundId.value(), ids});
        checked[fundId.value()] = ids;
        co_return;
    }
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
