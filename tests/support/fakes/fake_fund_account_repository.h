#pragma once

#include "api/funds/fund_account_repository.h"
#include "support/harness/fake_call.h"

#include <QList>
#include <QMap>
#include <QPair>

#include <optional>

namespace pelvora::test {

// A fund's account references in memory (`funds`), with the account remembered per category and fund (what
// the account field of the forms reads and writes, `remember`). The accounts with statistics (`accounts`,
// selected by the stored ids as the real repository does), one account's details by id, and the saves and
// deletes that pass their gate (kept in `created`, `updated` and `deleted`; creates and updates share the
// `saving` gate). Each call records, can be held and can fail (its FakeCall); a statistics error may carry
// a cached list.
class FakeFundAccountRepository : public FundAccountRepository {
public:
    QMap<qint64, QList<FundAccountRef>> funds;
    QMap<QPair<int, qint64>, qint64> remembered;
    QMap<qint64, QList<FundAccount>> accounts; // by fund
    QMap<qint64, QList<qint64>> checked;       // the stored selection, by fund
    QMap<qint64, FundAccountDetails> details;  // by account id
    qint64 createdId = 0;                      // the id a create answers
    QList<FundAccount> created;
    QList<FundAccount> updated;
    QList<qint64> deleted;
    struct Choice {
        FundAccountCategory category;
        qint64 fundId = 0;
        qint64 accountId = 0;
    };

    FakeCall<QList<FundAccountRef>, qint64> fetchRefs{[this](qint64& fund) { return funds.value(fund); }};
    FakeCall<QList<FundAccount>, qint64> fetchStatistics{[this](qint64& fund) {
        QList<FundAccount> list = accounts.value(fund);
        if (checked.contains(fund))
            for (FundAccount& a : list)
                a.selected = checked.value(fund).contains(a.id);
        return list;
    }};
    FakeCall<FundAccountDetails, qint64> fetch{[this](qint64& id) { return details.value(id); }};
    FakeGate saving; // creates and updates
    FakeCall<qint64, FundAccount> create{saving, [this](FundAccount& account) {
                                             created.append(account); // as sent
                                             return createdId;
                                         }};
    FakeCall<void, FundAccount> update{saving, [this](FundAccount& account) { updated.append(account); }};
    FakeCall<void, qint64> remove{[this](qint64& id) { deleted.append(id); }};
    FakeCall<void, QPair<qint64, QList<qint64>>> saveChecked{
        // fund, ids
        [this](QPair<qint64, QList<qint64>>& c) { checked[c.first] = c.second; }};
    FakeCall<void, Choice> remember{
        [this](Choice& c) { remembered[qMakePair(static_cast<int>(c.category), c.fundId)] = c.accountId; }};

    QCoro::Task<QList<FundAccountRef>> fetchFundAccountRefs(FundId fundId) override {
        return fetchRefs(fundId.value());
    }
    QCoro::Task<QList<FundAccount>> fetchFundAccountStatistics(FundId fundId) override {
        return fetchStatistics(fundId.value());
    }
    QCoro::Task<FundAccountDetails> fetchFundAccount(FundId, qint64 id) override { return fetch(id); }
    QCoro::Task<qint64> createFundAccount(FundAccount account) override { return create(account); }
    QCoro::Task<void> updateFundAccount(FundAccount account) override { return update(account); }
    QCoro::Task<void> deleteFundAccount(FundId, qint64 id) override { return remove(id); }
    QCoro::Task<void> saveCheckedFundAccounts(FundId fundId, QList<qint64> ids) override {
        return saveChecked({fundId.value(), ids});
    }
    std::optional<qint64> lastChosenAccountId(FundAccountCategory category, FundId fundId) const override {
        const auto key = qMakePair(static_cast<int>(category), fundId.value());
        return remembered.contains(key) ? std::optional(remembered.value(key)) : std::nullopt;
    }
    QCoro::Task<void> saveLastChosenAccountId(FundAccountCategory category, FundId fundId,
                                              qint64 id) override {
        return remember({category, fundId.value(), id});
    }
    void clearFundAccountLists() override {}
};

} // namespace pelvora::test
