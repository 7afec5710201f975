#pragma once

#include "model/lists/list_cursor.h"

#include <QList>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace pelvora::test {

// The row index a fake's cursor carries (0 on the first page): the "index" of its object positions.
template <class Keys> int fakeCursorIndex(const ListCursor<Keys>& cursor) {
    int index = 0;
    for (const Json& position : cursor.positions)
        if (position.is_object() && position.contains("index"))
            index = position["index"].get<int>();
    return index;
}

// What a list fake's page call records.
template <class Filter, class Cursor> struct FakePageCall {
    Filter filter;
    Cursor cursor;
};

// The rows that `match` selects, in order.
template <class Row, class Match> QList<Row> fakeRows(const QList<Row>& rows, Match match) {
    QList<Row> selected;
    for (const Row& row : rows)
        if (match(row))
            selected << row;
    return selected;
}

// A fake's page: the rows that `match` selects, in order, from the cursor's index, `pageSize` at most, with
// the next page's cursor when more are selected (the index written into the cursor's sort position). Walked
// from the index, so that a page costs its own rows only (large lists in benchmarks).
template <class Page, class Row, class Keys, class Match>
Page fakePage(const QList<Row>& rows, const ListCursor<Keys>& cursor, int pageSize, Match match) {
    Page page;
    qsizetype at = fakeCursorIndex(cursor);
    for (; at < rows.size() && page.items.size() < pageSize; ++at)
        if (match(rows[at]))
            page.items << rows[at];
    for (qsizetype next = at; next < rows.size(); ++next)
        if (match(rows[next])) {
            ListCursor<Keys> later = cursor;
            bool written = false;
            for (Json& position : later.positions)
                if (position.is_object()) {
                    position["index"] = int(next);
                    written = true;
                }
            if (!written)
                later.positions[0] = Json{{"index", int(next)}};
            page.nextCursor = later;
            break;
        }
    return page;
}

// A list repository's stored sort order in memory (`storedSort`, first `initial`), over the repository
// `Base`.
template <class Base, class Sort, Sort initial> class StoredSortOrder : public Base {
public:
    Sort storedSort = initial;

    Sort readSortOrder() const override { return storedSort; }
    QCoro::Task<void> saveSortOrder(Sort order) override {
        storedSort = order;
        co_return;
    }
};

// A list repository's stored column titles in memory (`storedColumns`), over the repository `Base`.
template <class Base> class StoredColumns : public Base {
public:
    QStringList storedColumns;

    QStringList readColumns() const override { return storedColumns; }
    QCoro::Task<void> saveColumns(QStringList titles) override {
        storedColumns = std::move(titles);
        co_return;
    }
};

} // namespace pelvora::test
