#pragma once

#include "api/loans/loan_repository.h"
#include "core/net/api_exception.h"
#include "support/harness/pending.h"

#include <QList>
#include <QMap>

#include <optional>

namespace pelvora::test {

// The loan repository in memory, shared by the screens' tests. `loans` are paged in their order (the test
// puts them in the order of the sort it checks), `pageSize` at a time, filtered by loanMatchesFilter with
// its member part; a later page's cursor carries the next index. The statistics are summed over the same
// rows unless `statistics` is set. `details` answers fetchLoan by id; creates and updates are recorded and
// answer the row with `createdId` (a create) and `contributionId` (when a fee was sent). Deletes remove
// from `loans`; settlements are recorded and answer `settleCreates`. Each call can be held or failed.
class FakeLoanRepository : public LoanRepository {
public:
    QList<LoanListItem> loans;
    int pageSize = 20;
    std::optional<ApiException> pageError;
    std::shared_ptr<Pending<bool>> holdPage;
    struct PageCall {
        LoanFilter filter;
        LoanCursor cursor;
    };
    QList<PageCall> pageCalls;
    std::optional<LoanStatistics> statistics;
    std::optional<ApiException> statisticsError;
    std::shared_ptr<Pending<bool>> holdStatistics;
    int statisticsCalls = 0;

    QMap<qint64, LoanDetails> details;
    std::optional<ApiException> fetchError;
    std::shared_ptr<Pending<bool>> holdFetch;
    int fetchCalls = 0;

    QList<MemberLoan> memberLoans;

    struct SaveCall {
        LoanListItem loan;
        std::optional<IncomeExpense> contribution;
        std::optional<QList<LoanInstallment>> installments;
        std::optional<qint64> requestId;
        std::optional<qint64> loanTurnId;
    };
    QList<SaveCall> created;
    QList<SaveCall> updated;
    qint64 createdId = 900;
    qint64 contributionId = 700;
    std::optional<qint64> nextInstallmentId = 8001;
    std::optional<ApiException> saveError;
    std::shared_ptr<Pending<bool>> holdSave;

    struct SettleCall {
        qint64 loanId = 0;
        JalaliDate paymentDate;
    };
    QList<SettleCall> settled;
    bool settleCreates = false;
    std::optional<ApiException> settleError;
    std::shared_ptr<Pending<bool>> holdSettle;

    QList<qint64> deleted;
    std::optional<ApiException> deleteError;
    std::shared_ptr<Pending<bool>> holdDelete;
    QList<qint64> deletedContributions;

    LoanSortItem storedSort = LoanSortItem::lastLending;
    QStringList storedColumns;

    QList<LoanListItem> selected(const LoanFilter& filter) const {
        QList<LoanListItem> rows;
        for (const LoanListItem& row : loans)
            if (loanMatchesFilter(row, filter, true))
                rows << row;
        return rows;
    }

    QCoro::Task<LoanPage> fetchLoanPage(FundId, LoanFilter filter, LoanCursor cursor) override {
        pageCalls.append({filter, cursor});
        if (holdPage) {
            auto waiting = holdPage->wait();
            co_await std::move(waiting);
        }
        if (pageError)
            throw *pageError;
        const QList<LoanListItem> rows = selected(filter);
        int from = 0;
        for (const char* key : {"lendingDate", "lastSettlement"}) {
            const Json& position = cursor.position(key);
            if (position.is_object() && position.contains("index"))
                from = position["index"].get<int>();
        }
        LoanPage page;
        page.items = rows.mid(from, pageSize);
        if (from + pageSize < rows.size()) {
            LoanCursor next = cursor;
            next.positions[0] = Json::object();
            next.positions[0]["index"] = from + pageSize;
            page.nextCursor = next;
        }
        co_return page;
    }
    QCoro::Task<LoanStatistics> fetchLoanStatistics(FundId, LoanFilter filter) override {
        ++statisticsCalls;
        if (holdStatistics) {
            auto waiting = holdStatistics->wait();
            co_await std::move(waiting);
        }
        if (statisticsError)
            throw *statisticsError;
        if (statistics)
            co_return *statistics;
        LoanStatistics sum;
        for (const LoanListItem& row : selected(filter)) {
            ++sum.count;
            sum.amount += row.amount;
            sum.balance += row.balance;
        }
        co_return sum;
    }
    QCoro::Task<LoanDetails> fetchLoan(FundId, qint64 id) override {
        ++fetchCalls;
        if (holdFetch) {
            auto waiting = holdFetch->wait();
            co_await std::move(waiting);
        }
        if (fetchError)
            throw *fetchError;
        if (!details.contains(id))
            throw ApiException(404, QStringLiteral("وام یافت نشد."));
        co_return details.value(id);
    }
    QCoro::Task<LoanSummary> fetchLoanSummary(FundId, qint64 loanId) override {
        if (!details.contains(loanId))
            throw ApiException(404, QStringLiteral("وام یافت نشد."));
        const LoanDetails& d = details[loanId];
        LoanSummary summary;
        summary.installmentsFundAccountID = d.installmentsFundAccountID;
        summary.type = d.type;
        summary.amount = d.amount;
        co_return summary;
    }
    QCoro::Task<MemberLoanPage> fetchMemberLoanPage(FundId, qint64, MemberLoanFilter,
                                                    MemberLoanCursor) override {
        MemberLoanPage page;
        page.items = memberLoans;
        co_return page;
    }
    QCoro::Task<LoanListItem> createLoan(FundId, LoanListItem loan, std::optional<IncomeExpense> contribution,
                                         std::optional<QList<LoanInstallment>> installments,
                                         std::optional<qint64> requestId,
                                         std::optional<qint64> loanTurnId) override {
        if (holdSave) {
            auto waiting = holdSave->wait();
            co_await std::move(waiting);
        }
        if (saveError)
            throw *saveError;
        created.append({loan, contribution, installments, requestId, loanTurnId});
        loan.id = createdId;
        if (contribution)
            loan.contributionID = contributionId;
        if (installments && !installments->isEmpty())
            loan.nextInstallmentID = nextInstallmentId;
        co_return loan;
    }
    QCoro::Task<LoanListItem> updateLoan(FundId, LoanListItem loan, std::optional<IncomeExpense> contribution,
                                         std::optional<QList<LoanInstallment>> installments) override {
        if (holdSave) {
            auto waiting = holdSave->wait();
            co_await std::move(waiting);
        }
        if (saveError)
            throw *saveError;
        updated.append({loan, contribution, installments, std::nullopt, std::nullopt});
        if (contribution)
            loan.contributionID = contributionId;
        co_return loan;
    }
    QCoro::Task<bool> settleLoan(FundId, qint64 loanId, JalaliDate paymentDate) override {
        settled.append({loanId, paymentDate});
        if (holdSettle) {
            auto waiting = holdSettle->wait();
            co_await std::move(waiting);
        }
        if (settleError)
            throw *settleError;
        co_return settleCreates;
    }
    QCoro::Task<void> deleteLoan(FundId, qint64 id) override {
        deleted.append(id);
        if (holdDelete) {
            auto waiting = holdDelete->wait();
            co_await std::move(waiting);
        }
        if (deleteError)
            throw *deleteError;
        for (int i = 0; i < loans.size(); ++i)
            if (loans[i].id == id)
                loans.removeAt(i--);
    }
    QCoro::Task<void> deleteLoanContribution(FundId, qint64 loanId) override {
        deletedContributions.append(loanId);
        co_return;
    }

    LoanSortItem readSortOrder() const override { return storedSort; }
    QCoro::Task<void> saveSortOrder(LoanSortItem order) override {
        storedSort = order;
        co_return;
    }
    QStringList readColumns() const override { return storedColumns; }
    QCoro::Task<void> saveColumns(QStringList titles) override {
        storedColumns = std::move(titles);
        co_return;
    }
};

} // namespace pelvora::test
