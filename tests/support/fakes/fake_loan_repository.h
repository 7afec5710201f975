#pragma once

#include "api/loans/loan_repository.h"
#include "support/harness/fake_call.h"
#include "support/harness/fake_lists.h"

#include <QList>
#include <QMap>

#include <optional>

namespace pelvora::test {

// The loan repository in memory, shared by the screens' tests. `loans` are paged in their order (the test
// puts them in the order of the sort it checks), `pageSize` at a time, filtered by loanMatchesFilter with
// its member part. The statistics are summed over the same rows unless `statistics` is set. `details`
// answers fetch and the summary by id (a missing id fails with 404); the saves that pass the `saving` gate
// are kept in `created` and `updated` and answer the row with `createdId` (a create) and `contributionId`
// (when a fee was sent). Deletes remove from `loans`; settlements answer `settleCreates`. Each call records,
// can be held and can fail (its FakeCall).
class FakeLoanRepository
    : public StoredColumns<StoredSortOrder<LoanRepository, LoanSortItem, LoanSortItem::lastLending>> {
public:
    QList<LoanListItem> loans;
    int pageSize = 20;
    std::optional<LoanStatistics> statistics;
    QMap<qint64, LoanDetails> details;
    QList<MemberLoan> memberLoans;
    using PageCall = FakePageCall<LoanFilter, LoanCursor>;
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
    struct SettleCall {
        qint64 loanId = 0;
        JalaliDate paymentDate;
    };
    bool settleCreates = false;

    FakeCall<LoanPage, PageCall> fetchPage{[this](PageCall& c) {
        return fakePage<LoanPage>(loans, c.cursor, pageSize, [&c](const LoanListItem& row) {
            return loanMatchesFilter(row, c.filter, true);
        });
    }};
    FakeCall<LoanStatistics, LoanFilter> fetchStatistics{[this](LoanFilter& filter) {
        LoanStatistics total;
        for (const LoanListItem& row : selected(filter)) {
            ++total.count;
            total.amount += row.amount;
            total.balance += row.balance;
        }
        return statistics.value_or(total);
    }};
    FakeCall<LoanDetails, qint64> fetch{[this](qint64& id) { return found(id); }};
    FakeCall<LoanSummary, qint64> fetchSummary{[this](qint64& id) {
        const LoanDetails d = found(id);
        LoanSummary summary;
        summary.installmentsFundAccountID = d.installmentsFundAccountID;
        summary.type = d.type;
        summary.amount = d.amount;
        return summary;
    }};
    FakeCall<MemberLoanPage> fetchMemberLoans{[this](std::monostate&) {
        MemberLoanPage page;
        page.items = memberLoans;
        return page;
    }};
    FakeGate saving; // creates and updates
    FakeCall<LoanListItem, SaveCall> create{saving, [this](SaveCall& c) {
                                                created.append(c);
                                                LoanListItem loan = answered(c);
                                                loan.id = createdId;
                                                if (c.installments && !c.installments->isEmpty())
                                                    loan.nextInstallmentID = nextInstallmentId;
                                                return loan;
                                            }};
    FakeCall<LoanListItem, SaveCall> update{saving, [this](SaveCall& c) {
                                                updated.append(c);
                                                return answered(c);
                                            }};
    FakeCall<bool, SettleCall> settle{[this](SettleCall&) { return settleCreates; }};
    FakeCall<void, qint64> remove{
        [this](qint64& id) { loans.removeIf([id](const LoanListItem& row) { return row.id == id; }); }};
    FakeCall<void, qint64> removeFee; // by loan id

    QCoro::Task<LoanPage> fetchLoanPage(FundId, LoanFilter filter, LoanCursor cursor) override {
        return fetchPage({filter, cursor});
    }
    QCoro::Task<LoanStatistics> fetchLoanStatistics(FundId, LoanFilter filter) override {
        return fetchStatistics(filter);
    }
    QCoro::Task<LoanDetails> fetchLoan(FundId, qint64 id) override { return fetch(id); }
    QCoro::Task<LoanSummary> fetchLoanSummary(FundId, qint64 loanId) override { return fetchSummary(loanId); }
    QCoro::Task<MemberLoanPage> fetchMemberLoanPage(FundId, qint64, MemberLoanFilter,
                                                    MemberLoanCursor) override {
        return fetchMemberLoans();
    }
    QCoro::Task<LoanListItem> createLoan(FundId, LoanListItem loan, std::optional<IncomeExpense> contribution,
                                         std::optional<QList<LoanInstallment>> installments,
                                         std::optional<qint64> requestId,
                                         std::optional<qint64> loanTurnId) override {
        return create({loan, contribution, installments, requestId, loanTurnId});
    }
    QCoro::Task<LoanListItem> updateLoan(FundId, LoanListItem loan, std::optional<IncomeExpense> contribution,
                                         std::optional<QList<LoanInstallment>> installments) override {
        return update({loan, contribution, installments, std::nullopt, std::nullopt});
    }
    QCoro::Task<bool> settleLoan(FundId, qint64 loanId, JalaliDate paymentDate) override {
        return settle({loanId, paymentDate});
    }
    QCoro::Task<void> deleteLoan(FundId, qint64 id) override { return remove(id); }
    QCoro::Task<void> deleteLoanContribution(FundId, qint64 loanId) override { return removeFee(loanId); }

    QList<LoanListItem> selected(const LoanFilter& filter) const {
        return fakeRows(loans, [&](const LoanListItem& row) { return loanMatchesFilter(row, filter, true); });
    }

private:
    LoanDetails found(qint64 id) const {
        if (!details.contains(id))
            throw ApiException(404, QStringLiteral("وام یافت نشد."));
        return details.value(id);
    }
    LoanListItem answered(const SaveCall& c) const {
        LoanListItem loan = c.loan;
        if (c.contribution)
            loan.contributionID = contributionId;
        return loan;
    }
};

} // namespace pelvora::test
