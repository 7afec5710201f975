#pragma once

#include "core/l10n/signed_amount.h"

#include <QList>
#include <QtGlobal>

#include <optional>

namespace pelvora {

// Where a fund list puts a row it created or changed itself, and how its statistics move, without asking
// the server again. Pure functions over the rows the list holds now; no widgets.
//
// An order is a traits type over the list's row:
//
//   struct DepositDateOrder {
//       using Item = DepositListItem;
//       static QDateTime sortKey(const DepositListItem& row) { return row.paymentDate; } // compared by < and
//       == static qint64 rowId(const DepositListItem& row) { return row.id; }              // breaks ties
//   };
//
// and the statistics of a list are the count plus the totals that its traits give per row:
//
//   struct DepositListTraits {
//       static QList<qint64> totals(const DepositListItem& row) { return {row.amount}; } // "جمع"
//   };
//
// The list order is (key, id) ascending, or descending; `complete` says that every page has been loaded
// (the list has no next cursor). An index of -1 means "not among the loaded rows": the row arrives with a
// later page.

enum class SortDirection { ascending, descending };

// The index for a new row R: with a descending order the first row whose key is at or before R's, with an
// ascending one the first row whose key is after R's (so R goes first among equal keys when descending,
// last when ascending). No such row: the end when complete, else -1.
template <class Order>
int newRowIndex(const QList<typename Order::Item>& rows, bool complete, const typename Order::Item& row,
                SortDirection direction) {
    const auto key = Order::sortKey(row);
    for (int i = 0; i < rows.size(); ++i) {
        const auto other = Order::sortKey(rows[i]);
        if (direction == SortDirection::descending ? !(key < other) : key < other)
            return i;
    }
    return complete ? int(rows.size()) : -1;
}

// The index b of the first row that must come after the changed row, which stands at `index` and already
// holds (or is about to hold) its new key; `later` tells that its key grew. Ties go by id. The search starts
// at 0 when the row moves towards the start (later and descending, or earlier and ascending), else at
// index + 1; the row never counts against itself. No such row: the end when complete, else -1.
template <class Order>
int movedRowIndex(const QList<typename Order::Item>& rows, bool complete, int index,
                  const typename Order::Item& row, bool later, SortDirection direction) {
    const auto key = Order::sortKey(row);
    const qint64 id = Order::rowId(row);
    const bool descending = direction == SortDirection::descending;
    const int from = (later == descending) ? 0 : index + 1;
    for (int i = from; i < rows.size(); ++i) {
        if (i == index)
            continue;
        const auto otherKey = Order::sortKey(rows[i]);
        const qint64 otherId = Order::rowId(rows[i]);
        const bool after = descending ? (otherKey < key || (otherKey == key && otherId < id))
                                      : (key < otherKey || (otherKey == key && otherId > id));
        if (after)
            return i;
    }
    return complete ? int(rows.size()) : -1;
}

// What happens to the row at `index`: replaced where it stands, moved (removed, then inserted at `insertAt`
// when that is set), or removed.
struct RowPlacement {
    enum class Kind { replace, move, remove };
    Kind kind = Kind::replace;
    int index = 0;
    std::optional<int> insertAt;
    friend bool operator==(const RowPlacement&, const RowPlacement&) = default;
};

// The placement of a changed row from the index b of movedRowIndex (none: the list is not ordered by the
// changed key): in place when b is none, index or index + 1; else removed and, unless b is -1, inserted at
// b - 1 when b is after index, else at b.
RowPlacement placementFor(int index, std::optional<int> position);

// A change of the statistics: the count and each total of the list.
struct StatisticsDelta {
    qint64 count = 0;
    QList<qint64> totals;
    friend bool operator==(const StatisticsDelta&, const StatisticsDelta&) = default;
};

template <class Traits> StatisticsDelta addedRowDelta(const typename Traits::Item& row) {
    return {1, Traits::totals(row)};
}

template <class Traits> StatisticsDelta removedRowDelta(const typename Traits::Item& row) {
    StatisticsDelta delta{-1, Traits::totals(row)};
    for (qint64& total : delta.totals)
        total = negatedAmount(total);
    return delta;
}

// A row changed from `before` to `after`: still in the list, the totals move by the difference; left it
// (no longer matching the filter), it takes away what it held before.
template <class Traits>
StatisticsDelta changedRowDelta(const typename Traits::Item& before, const typename Traits::Item& after,
                                bool stillMatches) {
    if (!stillMatches)
        return removedRowDelta<Traits>(before);
    StatisticsDelta delta{0, Traits::totals(after)};
    const QList<qint64> old = Traits::totals(before);
    for (int i = 0; i < delta.totals.size() && i < old.size(); ++i)
        delta.totals[i] = saturatedDifference(delta.totals[i], old[i]);
    return delta;
}

// A created row: inserted at `insertAt` when set, and the statistics change (also when it was not inserted,
// since it lies beyond the loaded pages). A row that does not match the filter changes nothing.
struct NewRowOutcome {
    std::optional<int> insertAt;
    StatisticsDelta statistics;
    friend bool operator==(const NewRowOutcome&, const NewRowOutcome&) = default;
};

template <class Order, class Traits = Order>
NewRowOutcome placeNewRow(const QList<typename Order::Item>& rows, bool complete,
                          const typename Order::Item& row, bool matches, SortDirection direction) {
    if (!matches)
        return {};
    const int at = newRowIndex<Order>(rows, complete, row, direction);
    return {at < 0 ? std::nullopt : std::optional<int>(at), addedRowDelta<Traits>(row)};
}

// A changed row: where it goes and what the statistics do.
struct ChangedRowOutcome {
    RowPlacement placement;
    StatisticsDelta statistics;
    friend bool operator==(const ChangedRowOutcome&, const ChangedRowOutcome&) = default;
};

// The row at `index` changed from `before` to `after`. Not matching the filter any more: removed, and its
// old values leave the statistics. Otherwise placed by its key (an equal key, or a list not ordered by this
// key, `direction` none: in place) and the totals move by the difference.
template <class Order, class Traits = Order>
ChangedRowOutcome placeChangedRow(const QList<typename Order::Item>& rows, bool complete, int index,
                                  const typename Order::Item& before, const typename Order::Item& after,
                                  bool matches, std::optional<SortDirection> direction) {
    const StatisticsDelta statistics = changedRowDelta<Traits>(before, after, matches);
    if (!matches)
        return {{RowPlacement::Kind::remove, index, std::nullopt}, statistics};
    const auto oldKey = Order::sortKey(before);
    const auto newKey = Order::sortKey(after);
    if (!direction || oldKey == newKey)
        return {placementFor(index, std::nullopt), statistics};
    const bool later = oldKey < newKey;
    return {placementFor(index, movedRowIndex<Order>(rows, complete, index, after, later, *direction)),
            statistics};
}

} // namespace pelvora
