#pragma once

#include "api/loans/turns/loan_turn_repository.h"
#include "core/net/api_exception.h"
#include "model/loans/loan_words.h"
#include "support/harness/pending.h"

#include <QList>
#include <QMap>

#include <optional>

namespace pelvora::test {

// The loan-turn repository in memory, shared by the screens' tests. `turns` are paged in their order (the
// test puts them in the queue order), `pageSize` at a time, filtered by loanTurnMatchesFilter with its
// member part; a later page's cursor carries the next index. The count is taken over the same rows unless
// `statistics` is set. Status changes, deletes, creates and updates are recorded and applied to `turns`;
// each can be held or failed. `createErrors` fail the next creates in turn (a 412, then a success).
class FakeLoanTurnRepository : public LoanTurnRepository {
public:
    QList<LoanTurnListItem> turns;
    int pageSize = 20;
    QList<LoanTurnFilter> pageFilters;
    std::optional<LoanTurnStatistics> statistics;
    int statisticsCalls = 0;
    QMap<qint64, LoanTurnDetails> details;
    std::optional<ApiException> fetchError;
    std::shared_ptr<Pending<bool>> holdFetch;

    struct StatusCall {
        std::optional<qint64> loanId;
        qint64 turnId = 0;
    };
    QList<StatusCall> statusCalls;
    std::optional<ApiException> statusError;
    std::shared_ptr<Pending<bool>> holdStatus;
    QList<qint64> deleted;
    std::optional<ApiException> deleteError;

    struct CreateCall {
        LoanTurnListItem turn;
        bool precondition = false;
        std::optional<qint64> requestId;
    };
    QList<CreateCall> created;
    QList<ApiException> createErrors;
    std::shared_ptr<Pending<bool>> holdSave;
    qint64 createdId = 700;
    QList<LoanTurnListItem> updated;
    std::optional<ApiException> updateError;
    bool turnHasDay = true;
    QList<bool> savedTurnHasDay;
    QStringList storedColumns;

    QList<LoanTurnListItem> selected(const LoanTurnFilter& filter) const {
        QList<LoanTurnListItem> rows;
        for (const LoanTurnListItem& row : turns)
            if (loanTurnMatchesFilter(row, filter, true))
                rows << row;
        return rows;
    }
    LoanTurnListItem* find(qint64 id) {
        for (LoanTurnListItem& row : turns)
            if (row.id == id)
                return &row;
        return nullptr;
    }

    QCoro::Task<LoanTurnPage> fetchLoanTurnPage(FundId, LoanTurnFilter filter,
                                                LoanTurnCursor cursor) override {
        pageFilters.append(filter);
        const QList<LoanTurnListItem> rows = selected(filter);
        const Json& position = cursor.position("number");
        const int from =
            position.is_object() && position.contains("index") ? position["index"].get<int>() : 0;
        LoanTurnPage page;
        page.items = rows.mid(from, pageSize);
        if (from + pageSize < rows.size()) {
            LoanTurnCursor next = cursor;
            next.positions[0] = Json::object();
            next.positions[0]["index"] = from + pageSize;
            page.nextCursor = next;
        }
        co_return page;
    }
    QCoro::Task<LoanTurnStatistics> fetchLoanTurnStatistics(FundId, LoanTurnFilter filter) override {
        ++statisticsCalls;
        if (statistics)
            co_return *statistics;
        co_return LoanTurnStatistics{static_cast<qint64>(selected(filter).size())};
    }
    QCoro::Task<LoanTurnDetails> fetchLoanTurn(FundId, qint64 turnId) override {
        if (holdFetch) {
            auto waiting = holdFetch->wait();
            co_await std::move(waiting);
        }
        if (fetchError)
            throw *fetchError;
        if (!details.contains(turnId))
            throw ApiException(404, QStringLiteral("نوبت وام یافت نشد."));
        co_return details.value(turnId);
    }
    QCoro::Task<LoanTurnListItem> createLoanTurn(FundId, LoanTurnListItem turn, bool precondition,
                                                 std::optional<qint64> requestId) override {
        created.append({turn, precondition, requestId});
        if (holdSave) {
            auto waiting = holdSave->wait();
            co_await std::move(waiting);
        }
        if (!createErrors.isEmpty())
            throw createErrors.takeFirst();
        turn.id = createdId;
        co_return turn;
    }
    QCoro::Task<void> updateLoanTurn(FundId, LoanTurnListItem turn) override {
        updated.append(turn);
        if (holdSave) {
            auto waiting = holdSave->wait();
            co_await std::move(waiting);
        }
        if (updateError)
            throw *updateError;
    }
    QCoro::Task<void> setLoanTurnLoan(FundId, std::optional<qint64> loanId, qint64 turnId) override {
        statusCalls.append({loanId, turnId});
        if (holdStatus) {
            auto waiting = holdStatus->wait();
            co_await std::move(waiting);
        }
        if (statusError)
            throw *statusError;
        if (LoanTurnListItem* row = find(turnId)) {
            row->loanID = loanId ? loanId : row->loanID;
            row->status = loanId ? loanwords::turnPaid : loanwords::turnCancelled;
        }
    }
    QCoro::Task<void> deleteLoanTurn(FundId, qint64 turnId) override {
        deleted.append(turnId);
        if (deleteError)
            throw *deleteError;
        for (int i = 0; i < turns.size(); ++i)
            if (turns[i].id == turnId)
                turns.removeAt(i--);
        co_return;
    }

    QStringList readColumns() const override { return storedColumns; }
    QCoro::Task<void> saveColumns(QStringList titles) override {
        storedColumns = std::move(titles);
        co_return;
    }
    bool readTurnHasDay() const override { return turnHasDay; }
    QCoro::Task<void> saveTurnHasDay(bool hasDay) override {
        savedTurnHasDay.append(hasDay);
        turnHasDay = hasDay;
        co_return;
    }
};

} // namespace pelvora::test
