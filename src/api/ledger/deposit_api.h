/*
 * Declares the REST-backed deposit repository. Server calls go through client_ to addresses built
 * by urls_, while the list's sort order and columns go through lists_. The fetch methods use the
 * public URL builders below, so other code can work out the key of the same reply without sending
 * a request.
 */
#pragma once

#include "api/ledger/deposit_repository.h"
#include "api/lists/list_preferences.h"
#include "api/rest/api_url.h"

#include <memory>

namespace pelvora {

class ApiClient;
class Preferences;

class DepositApi : public DepositRepository {
public:
    // Needs a non-null client, whose base address is read once, here.
    DepositApi(std::shared_ptr<ApiClient> client, std::shared_ptr<Preferences> prefs);

    QCoro::Task<DepositPage> fetchDepositPage(FundId fundId, DepositFilter filter,
                                              DepositCursor cursor) override;
    QCoro::Task<DepositStatistics> fetchDepositStatistics(FundId fundId, DepositFilter filter) override;
    QCoro::Task<DepositDetails> fetchDeposit(FundId fundId, qint64 depositId) override;
    QCoro::Task<qint64> createDeposit(FundId fundId, Deposit deposit, QList<qint64> memberIds,
                                      std::optional<qint64> requestId) override;
    QCoro::Task<void> updateDeposit(FundId fundId, Deposit deposit) override;
    QCoro::Task<void> deleteDeposit(FundId fundId, qint64 depositId) override;

    DepositSortItem readSortOrder() const override;
    QCoro::Task<void> saveSortOrder(DepositSortItem order) override;
    QStringList readColumns() const override;
    QCoro::Task<void> saveColumns(QStringList titles) override;

    // The request URLs (their path and query are also the cache keys).
    QUrl pageUrl(FundId fundId, const DepositFilter& filter, const DepositCursor& cursor) const;
    QUrl statisticsUrl(FundId fundId, const DepositFilter& filter) const;
    // Shared by the fetch, update and delete of one deposit; creation posts to the list's path
    // instead.
    QUrl depositUrl(FundId fundId, qint64 depositId) const;

private:
    // Keep above urls_: members are initialized in declaration order, and urls_ takes its base
    // address from client_.
    std::shared_ptr<ApiClient> client_;
    ApiUrls urls_;
    ListPreferences lists_;
};

} // namespace pelvora
