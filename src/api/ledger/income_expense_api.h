/*
 * Declares the REST-backed repository of income and expense entries. It joins two sources: client_
 * with urls_ for the entries themselves, and lists_ for the stored sort order and report columns.
 * The public URL builders are the ones the fetches use, so a key worked out from them matches the
 * request.
 */
#pragma once

#include "api/ledger/income_expense_repository.h"
#include "api/lists/list_preferences.h"
#include "api/rest/api_url.h"

#include <memory>

namespace pelvora {

class ApiClient;
class Preferences;

class IncomeExpenseApi : public IncomeExpenseRepository {
public:
    // The client must not be null, as its base address is read during construction.
    IncomeExpenseApi(std::shared_ptr<ApiClient> client, std::shared_ptr<Preferences> prefs);

    QCoro::Task<IncomeExpensePage> fetchIncomeExpensePage(FundId fundId, IncomeExpenseFilter filter,
                                                          IncomeExpenseCursor cursor) override;
    QCoro::Task<IncomeExpenseStatistics> fetchIncomeExpenseStatistics(FundId fundId,
                                                                      IncomeExpenseFilter filter) override;
    QCoro::Task<IncomeExpenseDetails> fetchIncomeExpense(FundId fundId, qint64 entryId) override;
    QCoro::Task<qint64> createIncomeExpense(FundId fundId, IncomeExpense entry) override;
    QCoro::Task<void> updateIncomeExpense(FundId fundId, IncomeExpense entry) override;
    QCoro::Task<void> deleteIncomeExpense(FundId fundId, qint64 entryId) override;

    IncomeExpenseSortItem readSortOrder() const override;
    QCoro::Task<void> saveSortOrder(IncomeExpenseSortItem order) override;
    QStringList readColumns() const override;
    QCoro::Task<void> saveColumns(QStringList titles) override;

    // The request URLs (their path and query are also the cache keys).
    QUrl pageUrl(FundId fundId, const IncomeExpenseFilter& filter, const IncomeExpenseCursor& cursor) const;
    // Takes no cursor, as the statistics cover the filter and not one page.
    QUrl statisticsUrl(FundId fundId, const IncomeExpenseFilter& filter) const;
    // Addresses one existing entry for fetch, update and delete; a new entry is posted to the
    // list's path.
    QUrl entryUrl(FundId fundId, qint64 entryId) const;

private:
    // Declared before urls_ on purpose: urls_ is initialized from client_, and initialization
    // follows declaration order.
    std::shared_ptr<ApiClient> client_;
    ApiUrls urls_;
    ListPreferences lists_;
};

} // namespace pelvora
