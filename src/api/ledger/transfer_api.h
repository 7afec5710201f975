/*
 * Declares the TransferRepository that works through an ApiClient, with the sort order and report
 * columns kept by a ListPreferences. The use cases hold only the repository interface, so they
 * reach these methods through its virtual calls.
 */
#pragma once

#include "api/ledger/transfer_repository.h"
#include "api/lists/list_preferences.h"
#include "api/rest/api_url.h"

#include <memory>

namespace pelvora {

// A shared_ptr may hold an incomplete type, so this declaration is enough for the member and the
// constructor parameter.
class ApiClient;
class Preferences;

class TransferApi : public TransferRepository {
public:
    TransferApi(std::shared_ptr<ApiClient> client, std::shared_ptr<Preferences> prefs);

    QCoro::Task<TransferPage> fetchTransferPage(FundId fundId, TransferFilter filter,
                                                TransferCursor cursor) override;
    QCoro::Task<TransferStatistics> fetchTransferStatistics(FundId fundId, TransferFilter filter) override;
    QCoro::Task<TransferDetails> fetchTransfer(FundId fundId, qint64 transferId) override;
    QCoro::Task<qint64> createTransfer(FundId fundId, Transfer transfer) override;
    QCoro::Task<void> updateTransfer(FundId fundId, Transfer transfer) override;
    QCoro::Task<void> deleteTransfer(FundId fundId, qint64 transferId) override;

    TransferSortItem readSortOrder() const override;
    QCoro::Task<void> saveSortOrder(TransferSortItem order) override;
    QStringList readColumns() const override;
    QCoro::Task<void> saveColumns(QStringList titles) override;

    // The request URLs (their path and query are also the cache keys).
    QUrl pageUrl(FundId fundId, const TransferFilter& filter, const TransferCursor& cursor) const;
    // There is no cursor here, so the URL, and with it the cache key, is the same for every page
    // of one filter.
    QUrl statisticsUrl(FundId fundId, const TransferFilter& filter) const;
    QUrl transferUrl(FundId fundId, qint64 transferId) const;

private:
    std::shared_ptr<ApiClient> client_;
    ApiUrls urls_;
    ListPreferences lists_;
};

} // namespace pelvora
