#pragma once

#include "api/loans/turns/loan_turn_repository.h"
#include "model/loans/loan_words.h"
#include "support/harness/fake_call.h"
#include "support/harness/fake_lists.h"

#include <QList>
#include <QMap>

#include <optional>

namespace pelvora::test {

// The loan-turn repository in memory, shared by the screens' tests. `turns` are paged in their order (the
// test puts them in the queue order), `pageSize` at a time, filtered by loanTurnMatchesFilter with its
// member part. The count is taken over the same rows unless `statistics` is set. Status changes (`setLoan`)
// and deletes are applied to `turns`; creates and updates share the `saving` hold (`create.failNext` fails
// the next creates in turn: a 412, then a success). Each call records, can be held and can fail (its
// FakeCall).
class FakeLoanTurnRepository : public StoredColumns<LoanTurnRepository> {
public:
    QList<LoanTurnListItem> turns;
    int pageSize = 20;
    std::optional<LoanTurnStatistics> statistics;
    QMap<qint64, LoanTurnDetails> details;
    qint64 createdId = 700;
    bool turnHasDay = true;
    using PageCall = FakePageCall<LoanTurnFilter, LoanTurnCursor>;
    struct StatusCall {
        std::optional<qint64> loanId;
        qint64 turnId = 0;
    };
    struct CreateCall {
        LoanTurnListItem turn;
        bool precondition = false;
        std::optional<qint64> requestId;
    };

    FakeCall<LoanTurnPage, PageCall> fetchPage{[this](PageCall& c) {
        return fakePage<LoanTurnPage>(turns, c.cursor, pageSize, [&c](const LoanTurnListItem& row) {
            return loanTurnMatchesFilter(row, c.filter, true);
        });
    }};
    FakeCall<LoanTurnStatistics, LoanTurnFilter> fetchStatistics{[this](LoanTurnFilter& filter) {
        return statistics.value_or(LoanTurnStatistics{static_cast<qint64>(selected(filter).size())});
    }};
    FakeCall<LoanTurnDetails, qint64> fetch{fakeLookup(details, QStringLiteral("نوبت وام یافت نشد."))};
    FakeGate saving; // creates and updates
    FakeCall<LoanTurnListItem, CreateCall> create{saving, [this](CreateCall& c) {
                                                      c.turn.id = createdId;
                                                      return c.turn;
                                                  }};
    FakeCall<void, LoanTurnListItem> update{saving};
    FakeCall<void, StatusCall> setLoan{[this](StatusCall& c) {
        for (LoanTurnListItem& row : turns)
            if (row.id == c.turnId) {
                row.loanID = c.loanId ? c.loanId : row.loanID;
                row.status = c.loanId ? loanwords::turnPaid : loanwords::turnCancelled;
            }
    }};
    FakeCall<void, qint64> remove{
        [this](qint64& id) { turns.removeIf([id](const LoanTurnListItem& row) { return row.id == id; }); }};
    FakeCall<void, bool> saveHasDay{[this](bool& hasDay) { turnHasDay = hasDay; }};

    QCoro::Task<LoanTurnPage> fetchLoanTurnPage(FundId, LoanTurnFilter filter,
                                                LoanTurnCursor cursor) override {
        return fetchPage({filter, cursor});
    }
    QCoro::Task<LoanTurnStatistics> fetchLoanTurnStatistics(FundId, LoanTurnFilter filter) override {
        return fetchStatistics(filter);
    }
    QCoro::Task<LoanTurnDetails> fetchLoanTurn(FundId, qint64 turnId) override { return fetch(turnId); }
    QCoro::Task<LoanTurnListItem> createLoanTurn(FundId, LoanTurnListItem turn, bool precondition,
                                                 std::optional<qint64> requestId) override {
        return create({turn, precondition, requestId});
    }
    QCoro::Task<void> updateLoanTurn(FundId, LoanTurnListItem turn) override { return update(turn); }
    QCoro::Task<void> setLoanTurnLoan(FundId, std::optional<qint64> loanId, qint64 turnId) override {
        return setLoan({loanId, turnId});
    }
    QCoro::Task<void> deleteLoanTurn(FundId, qint64 turnId) override { return remove(turnId); }
    bool readTurnHasDay() const override { return turnHasDay; }
    QCoro::Task<void> saveTurnHasDay(bool hasDay) override { return saveHasDay(hasDay); }

    QList<LoanTurnListItem> selected(const LoanTurnFilter& filter) const {
        return fakeRows(
            turns, [&](const LoanTurnListItem& row) { return loanTurnMatchesFilter(row, filter, true); });
    }
};

} // namespace pelvora::test
