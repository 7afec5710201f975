#pragma once

#include "model/lists/list_placement.h"
#include "model/loans/loan_turn.h"
#include "model/loans/loan_turn_filter.h"

#include <QList>

// The queue order of loan turns as the server lists them, and where the loan-turn list puts a changed or a
// new turn without a reload.
namespace pelvora {

// Pending turns first, ascending by (date, dateOrder, id); then every other turn, descending by the same.
bool queueLess(const LoanTurn& a, const LoanTurn& b);

// The place of a changed turn R among the loaded rows, searched from `start` (0 or from + 1): for a pending
// R the first row that is not pending or comes after R (date, then dateOrder, then id); for another R the
// first row that is not pending and comes before R in the same terms. None found: the end when all pages are
// loaded, else −1.
int turnPlaceFrom(const QList<LoanTurnListItem>& rows, int start, const LoanTurn& turn, bool allLoaded);
// placementFor that place for the row at `from`.
RowPlacement placeTurn(const QList<LoanTurnListItem>& rows, int from, int start, const LoanTurn& turn,
                       bool allLoaded);

// The list's statistics hold the count alone (StatisticsDelta without totals).

// After "ثبت وام", "انتخاب وام" or "لغو" changed the row at `from` (status and loan id already set): placed
// from from + 1 while it passes the filter without its member part, else removed (count − 1).
ChangedRowOutcome afterTurnStatusChange(const QList<LoanTurnListItem>& rows, int from,
                                        const LoanTurnListItem& turn, const LoanTurnFilter& filter,
                                        bool allLoaded);
// After the form returned `edited` for the row at `from`: removed when it no longer passes; replaced in place
// when status, date and dateOrder are unchanged; else placed, searching from 0 when it became pending, or
// stays pending and did not move later, or is not pending and moved later; from from + 1 otherwise.
ChangedRowOutcome afterTurnEdit(const QList<LoanTurnListItem>& rows, int from, const LoanTurnListItem& edited,
                                const LoanTurnFilter& filter, bool allLoaded);
// A new (pending) turn: when it passes the whole filter, inserted before the first row that is not pending or
// comes after it by date and dateOrder (so after its equal twin; none: beyond the loaded rows) and counted;
// nothing otherwise.
NewRowOutcome afterTurnAdded(const QList<LoanTurnListItem>& rows, const LoanTurnListItem& added,
                             const LoanTurnFilter& filter, bool allLoaded);

} // namespace pelvora
