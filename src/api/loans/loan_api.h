/*
 * Declares the loan repository that works over an ApiClient, with the list's order and columns
 * kept through ListPreferences. The fetches and writes are coroutines, while the stored order and
 * columns are read at once. The URL builders are public const methods, apart from the calls, so
 * code that needs a call's address or cache key can get it without sending anything. The free
 * functions at the end build the JSON bytes of the create, update and settlement writes and need
 * no LoanApi object.
 */
#pragma once

#include "api/loans/loan_repository.h"
#include "api/rest/api_url.h"

#include <QUrl>

#include <memory>

namespace pelvora {

// Forward declarations are enough here, since the class only holds or passes shared pointers to
// these types. A source file that calls them must include their full headers.
class ApiClient;
class Preferences;

class LoanApi : public LoanRepository {
public:
    LoanApi(std::shared_ptr<ApiClient> client, std::shared_ptr<Preferences> prefs);

    // Filters, cursors and rows are taken by value because a coroutine copies such parameters into
    // its frame. A reference could outlive the caller's argument once the coroutine is suspended.
    QCoro::Task<LoanPage> fetchLoanPage(FundId fundId, LoanFilter filter, LoanCursor cursor) override;
    QCoro::Task<LoanStatistics> fetchLoanStatistics(FundId fundId, LoanFilter filter) override;
    QCoro::Task<LoanDetails> fetchLoan(FundId fundId, qint64 id) override;
    QCoro::Task<LoanSummary> fetchLoanSummary(FundId fundId, qint64 loanId) override;
    QCoro::Task<MemberLoanPage> fetchMemberLoanPage(FundId fundId, qint64 memberId, MemberLoanFilter filter,
                                                    MemberLoanCursor cursor) override;
    QCoro::Task<LoanListItem> createLoan(FundId fundId, LoanListItem loan,
                                         std::optional<IncomeExpense> contribution,
                                         std::optional<QList<LoanInstallment>> installments,
                                         std::optional<qint64> requestId,
                                         std::optional<qint64> loanTurnId) override;
    QCoro::Task<LoanListItem> updateLoan(FundId fundId, LoanListItem loan,
                                         std::optional<IncomeExpense> contribution,
                                         std::optional<QList<LoanInstallment>> installments) override;
    QCoro::Task<bool> settleLoan(FundId fundId, qint64 loanId, JalaliDate paymentDate) override;
    QCoro::Task<void> deleteLoan(FundId fundId, qint64 id) override;
    QCoro::Task<void> deleteLoanContribution(FundId fundId, qint64 loanId) override;

    LoanSortItem readSortOrder() const override;
    QCoro::Task<void> saveSortOrder(LoanSortItem order) override;
    QStringList readColumns() const override;
    QCoro::Task<void> saveColumns(QStringList titles) override;

    // The URLs of the calls (each also the cache key of its GET).
    QUrl pageUrl(FundId fundId, const LoanFilter& filter, const LoanCursor& cursor) const;
    QUrl statisticsUrl(FundId fundId, const LoanFilter& filter) const;
    QUrl loanUrl(FundId fundId, qint64 id) const;
    QUrl collectionUrl(FundId fundId) const;
    QUrl summaryUrl(FundId fundId, qint64 loanId) const;
    QUrl memberLoanPageUrl(FundId fundId, qint64 memberId, const MemberLoanFilter& filter,
                           const MemberLoanCursor& cursor) const;
    QUrl settlementUrl(FundId fundId, qint64 loanId) const;
    QUrl contributionUrl(FundId fundId, qint64 loanId) const;

private:
    // Members are initialised in the order declared here, whatever the constructor's list says, so
    // anything built from client_ must stay below it.
    std::shared_ptr<ApiClient> client_;
    ApiUrls urls_;
    ListPreferences lists_;
};

// The bodies of the loan writes. Inside "loan": the loan, "contribution" when given, and "installments"
// (null without a schedule); beside it "loanTurn" and "request" when given (a create only).
QByteArray createLoanBody(const Loan& loan, const std::optional<IncomeExpense>& contribution,
                          const std::optional<QList<LoanInstallment>>& installments,
                          std::optional<qint64> requestId, std::optional<qint64> loanTurnId);
// Takes no request or turn id, in line with updateLoan, which has no parameters for them.
QByteArray updateLoanBody(const Loan& loan, const std::optional<IncomeExpense>& contribution,
                          const std::optional<QList<LoanInstallment>>& installments);
// {"installment":{"paymentDate": the date}}
QByteArray settlementBody(const JalaliDate& paymentDate);

} // namespace pelvora
