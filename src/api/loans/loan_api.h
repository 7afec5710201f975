#pragma once

#include "api/loans/loan_repository.h"
#include "api/rest/api_url.h"

#include <QUrl>

#include <memory>

namespace pelvora {

class ApiClient;
class Preferences;

class LoanApi : public LoanRepository {
public:
    LoanApi(std::shared_ptr<ApiClient> client, std::shared_ptr<Preferences> prefs);

    QCoro::Task<LoanPage> fetchLoanPage(qint64 fundId, LoanFilter filter, LoanCursor cursor) override;
    QCoro::Task<LoanStatistics> fetchLoanStatistics(qint64 fundId, LoanFilter filter) override;
    QCoro::Task<LoanDetails> fetchLoan(qint64 fundId, qint64 id) override;
    QCoro::Task<LoanSummary> fetchLoanSummary(qint64 fundId, qint64 loanId) override;
    QCoro::Task<MemberLoanPage> fetchMemberLoanPage(qint64 fundId, qint64 memberId, MemberLoanFilter filter,
                                                    MemberLoanCursor cursor) override;
    QCoro::Task<LoanListItem> createLoan(qint64 fundId, LoanListItem loan,
                                         std::optional<IncomeExpense> contribution,
                                         std::optional<QList<LoanInstallment>> installments,
                                         std::optional<qint64> requestId,
                                         std::optional<qint64> loanTurnId) override;
    QCoro::Task<LoanListItem> updateLoan(qint64 fundId, LoanListItem loan,
                                         std::optional<IncomeExpense> contribution,
                                         std::optional<QList<LoanInstallment>> installments) override;
    QCoro::Task<bool> settleLoan(qint64 fundId, qint64 loanId, JalaliDate paymentDate) override;
    QCoro::Task<void> deleteLoan(qint64 fundId, qint64 id) override;
    QCoro::Task<void> deleteLoanContribution(qint64 fundId, qint64 loanId) override;

    LoanSortItem readSortOrder() const override;
    QCoro::Task<void> saveSortOrder(LoanSortItem order) override;
    QStringList readColumns() const override;
    QCoro::Task<void> saveColumns(QStringList titles) override;

    // The URLs of the calls (each also the cache key of its GET).
    QUrl pageUrl(qint64 fundId, const LoanFilter& filter, const LoanCursor& cursor) const;
    QUrl statisticsUrl(qint64 fundId, const LoanFilter& filter) const;
    QUrl loanUrl(qint64 fundId, qint64 id) const;
    QUrl collectionUrl(qint64 fundId) const;
    QUrl summaryUrl(qint64 fundId, qint64 loanId) const;
    QUrl memberLoanPageUrl(qint64 fundId, qint64 memberId, const MemberLoanFilter& filter,
                           const MemberLoanCursor& cursor) const;
    QUrl settlementUrl(qint64 fundId, qint64 loanId) const;
    QUrl contributionUrl(qint64 fundId, qint64 loanId) const;

private:
    std::shared_ptr<ApiClient> client_;
    ApiUrls urls_;
    ListPreferences lists_;
};

// The bodies of the loan writes. Inside "loan": the loan, "contribution" when given, and "installments"
// (null without a schedule); beside it "loanTurn" and "request" when given (a create only).
QByteArray createLoanBody(const Loan& loan, const std::optional<IncomeExpense>& contribution,
                          const std::optional<QList<LoanInstallment>>& installments,
                          std::optional<qint64> requestId, std::optional<qint64> loanTurnId);
QByteArray updateLoanBody(const Loan& loan, const std::optional<IncomeExpense>& contribution,
                          const std::optional<QList<LoanInstallment>>& installments);
// {"installment":{"paymentDate": the date}}
QByteArray settlementBody(const JalaliDate& paymentDate);

} // namespace pelvora
