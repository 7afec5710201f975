/*
 * Declares the loan turn repository that works over an ApiClient, with the columns and the day
 * choice kept in Preferences. The overrides are the calls a use case makes through
 * LoanTurnRepository; the URL builders beside them are public and const, so an address can be had
 * without sending a request.
 */
#pragma once

#include "api/loans/turns/loan_turn_repository.h"
#include "api/rest/api_url.h"

#include <QUrl>

#include <memory>

namespace pelvora {

class ApiClient;
class Preferences;

class LoanTurnApi : public LoanTurnRepository {
public:
    LoanTurnApi(std::shared_ptr<ApiClient> client, std::shared_ptr<Preferences> prefs);

    QCoro::Task<LoanTurnPage> fetchLoanTurnPage(FundId fundId, LoanTurnFilter filter,
                                                LoanTurnCursor cursor) override;
    QCoro::Task<LoanTurnStatistics> fetchLoanTurnStatistics(FundId fundId, LoanTurnFilter filter) override;
    QCoro::Task<LoanTurnDetails> fetchLoanTurn(FundId fundId, qint64 turnId) override;
    QCoro::Task<LoanTurnListItem> createLoanTurn(FundId fundId, LoanTurnListItem turn, bool precondition,
                                                 std::optional<qint64> requestId) override;
    QCoro::Task<void> updateLoanTurn(FundId fundId, LoanTurnListItem turn) override;
    QCoro::Task<void> setLoanTurnLoan(FundId fundId, std::optional<qint64> loanId, qint64 turnId) override;
    QCoro::Task<void> deleteLoanTurn(FundId fundId, qint64 turnId) override;

    QStringList readColumns() const override;
    QCoro::Task<void> saveColumns(QStringList titles) override;
    bool readTurnHasDay() const override;
    QCoro::Task<void> saveTurnHasDay(bool hasDay) override;

    // The URLs of the calls (each also the cache key of its GET).
    QUrl pageUrl(FundId fundId, const LoanTurnFilter& filter, const LoanTurnCursor& cursor) const;
    QUrl statisticsUrl(FundId fundId, const LoanTurnFilter& filter) const;
    QUrl turnUrl(FundId fundId, qint64 turnId) const;
    // Shares its path with the list; only the optional precondition query is added.
    QUrl createUrl(FundId fundId, bool precondition) const;
    QUrl statusUrl(FundId fundId, qint64 turnId) const;

private:
    // The constructor relies on this order: urls_ is built from client_, and prefs_ must copy the
    // preferences pointer before lists_ takes it by move.
    std::shared_ptr<ApiClient> client_;
    ApiUrls urls_;
    std::shared_ptr<Preferences> prefs_;
    ListPreferences lists_;
};

} // namespace pelvora
