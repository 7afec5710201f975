/*
 * Works out where a changed or new loan turn belongs among the loaded rows, or that it leaves the
 * list. Each outcome function first runs loanTurnMatchesFilter; a turn that passes is then located
 * by a linear search that relies on the rows already being in queue order. Nothing here alters the
 * rows: the caller gets a placement or an insert index, plus a count change where the number of
 * rows changes.
 */
#include "model/loans/loan_turn_queue.h"

#include "model/loans/loan_words.h"

#include <tuple>

namespace pelvora {

namespace {

bool turnPending(const LoanTurn& t) {
    // Works on a copy, because QString::remove changes the string it is called on.
    QString status = t.status;
    return status.remove(QChar(0x200C)) == loanwords::turnWaiting;
}

// (date, dateOrder, id) of a turn.
auto turnQueueKey(const LoanTurn& t) {
    return std::make_tuple(dateOrderKey(t.date), t.dateOrder, t.id);
}
auto turnDayKey(const LoanTurn& t) {
    return std::make_tuple(dateOrderKey(t.date), t.dateOrder);
}

// Returns the first index from `start` that passes the test; a negative start counts as 0, and a
// start past the last row finds nothing. The row count is returned as the end only when everything
// is loaded, since otherwise the true place may lie on a later page.
int firstTurnRowFrom(const QList<LoanTurnListItem>& rows, int start, bool allLoaded, auto test) {
    for (int j = std::max(start, 0); j < rows.size(); ++j)
        if (test(rows[j]))
            return j;
    return allLoaded ? static_cast<int>(rows.size()) : -1;
}

} // namespace

bool queueLess(const LoanTurn& a, const LoanTurn& b) {
    if (turnPending(a) != turnPending(b))
        return turnPending(a);
    // Swapping the operands gives the descending order: of two paid turns on days 5 and 9, day 9
    // comes first, while two pending ones put day 5 first.
    return turnPending(a) ? turnQueueKey(a) < turnQueueKey(b) : turnQueueKey(b) < turnQueueKey(a);
}

int turnPlaceFrom(const QList<LoanTurnListItem>& rows, int start, const LoanTurn& r, bool allLoaded) {
    if (turnPending(r))
        return firstTurnRowFrom(rows, start, allLoaded, [&](const LoanTurnListItem& row) {
            return !turnPending(row) || turnQueueKey(r) < turnQueueKey(row);
        });
    // Pending rows are passed over, so a search from 0 still lands in the second group.
    return firstTurnRowFrom(rows, start, allLoaded, [&](const LoanTurnListItem& row) {
        return !turnPending(row) && turnQueueKey(row) < turnQueueKey(r);
    });
}

RowPlacement placeTurn(const QList<LoanTurnListItem>& rows, int from, int start, const LoanTurn& turn,
                       bool allLoaded) {
    return placementFor(from, turnPlaceFrom(rows, start, turn, allLoaded));
}

ChangedRowOutcome afterTurnStatusChange(const QList<LoanTurnListItem>& rows, int from,
                                        const LoanTurnListItem& turn, const LoanTurnFilter& filter,
                                        bool allLoaded) {
    ChangedRowOutcome out;
    if (!loanTurnMatchesFilter(turn, filter, false)) {
        out.placement = {RowPlacement::Kind::remove, from, std::nullopt};
        out.statistics = {-1, {}};
        return out;
    }
    // The search starts below the row itself, as a turn that stops being pending moves down into
    // the second group.
    out.placement = placeTurn(rows, from, from + 1, turn, allLoaded);
    return out;
}

ChangedRowOutcome afterTurnEdit(const QList<LoanTurnListItem>& rows, int from, const LoanTurnListItem& edited,
                                const LoanTurnFilter& filter, bool allLoaded) {
    // `rows` must still hold the old version at `from`, which must be a valid index.
    const LoanTurnListItem& old = rows[from];
    ChangedRowOutcome out;
    if (!loanTurnMatchesFilter(edited, filter, false)) {
        out.placement = {RowPlacement::Kind::remove, from, std::nullopt};
        out.statistics = {-1, {}};
        return out;
    }
    if (edited.status == old.status && edited.date == old.date && edited.dateOrder == old.dateOrder) {
        out.placement = {RowPlacement::Kind::replace, from, std::nullopt};
        return out;
    }
    // Pending turns ascend and the others descend, so the same move goes opposite ways. From day 5
    // to day 9, a pending turn is sought below its row and a paid one from the top.
    const bool movedLater = turnDayKey(old) < turnDayKey(edited);
    const bool fromTop = (turnPending(edited) && !turnPending(old)) || (turnPending(edited) && !movedLater) ||
                         (!turnPending(edited) && movedLater);
    out.placement = placeTurn(rows, from, fromTop ? 0 : from + 1, edited, allLoaded);
    return out;
}

NewRowOutcome afterTurnAdded(const QList<LoanTurnListItem>& rows, const LoanTurnListItem& added,
                             const LoanTurnFilter& filter, bool allLoaded) {
    NewRowOutcome out;
    if (!loanTurnMatchesFilter(added, filter, true))
        return out;
    out.statistics = {1, {}};
    // The id is left out of the comparison, so a new turn with the same date and dateOrder as a
    // loaded one goes after it.
    const int at = firstTurnRowFrom(rows, 0, allLoaded, [&](const LoanTurnListItem& row) {
        return !turnPending(row) || turnDayKey(added) < turnDayKey(row);
    });
    // With −1 insertAt stays unset, yet the turn is still counted in the statistics.
    if (at >= 0)
        out.insertAt = at;
    return out;
}

} // namespace pelvora
