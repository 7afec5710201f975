// The pages of the ledger lists: the rows a filter can match, walked in list order from a cursor. A request
// names where its rows come from (a LedgerSource): the orders of a fund or of some members, merged, between
// the ends of a sort-text range; or the few records a look-up found. Only the rows of the page (and one more,
// to know whether a next page exists) are matched and written.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "http_context.h"
#include "ledger_state.h"

namespace pelvora::devserver {

// The ends of a range of sort texts as a filter names them: a plain-date end ("2024-03-20") takes the whole
// day, an instant end the instant.
struct SortTextRange {
    std::optional<std::string> from;
    std::optional<std::string> to;
};

template <typename Record> struct LedgerSource {
    std::vector<std::pair<const LedgerOrder<Record>*, std::int64_t>> orders; // (order, owner), merged
    std::optional<std::vector<const Record*>> found; // a look-up's records, in any order (instead of orders)
    SortTextRange range;
};

namespace ledger_pages {

constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();

// Where a walk starts: at the first row, after a row (its sort text and id), or nowhere (nothing follows).
struct Position {
    enum Kind { start, after, none } kind = start;
    std::string text;
    std::int64_t id = 0;
};

// Null sorts before every text; a value of another kind after every text.
inline Position positionOf(const Seek& seek) {
    if (seek.fromStart)
        return {};
    if (seek.value.is_string())
        return {Position::after, seek.value.get<std::string>(), seek.id};
    const bool nullValue = seek.value.is_null();
    return {nullValue != seek.desc ? Position::start : Position::none, {}, 0};
}

inline std::string upperText(const std::string& to) {
    return to.size() == 10 ? to + '\xff' : to; // past every instant of a plain date's day
}

// [lo, hi) of one owner's rows in the order within the range, and after the position (ascending) or before
// it (descending).
template <typename Record> struct Span { typename LedgerOrder<Record>::const_iterator lo, hi; };

template <typename Record>
bool keyBefore(const LedgerOrder<Record>& order, typename LedgerOrder<Record>::const_iterator a,
               typename LedgerOrder<Record>::const_iterator b) { // a stands before b
    return a != order.end() && (b == order.end() || a->first < b->first);
}

template <typename Record>
Span<Record> spanOf(const LedgerOrder<Record>& order, std::int64_t owner, const SortTextRange& range,
                    const Position& at, bool desc) {
    auto lo = order.lower_bound(LedgerOrderKey{owner, range.from.value_or(std::string()), kLowest});
    auto hi = range.to ? order.upper_bound(LedgerOrderKey{owner, upperText(*range.to), kHighest})
                       : order.lower_bound(LedgerOrderKey{owner + 1, std::string(), kLowest});
    if (at.kind == Position::after) {
        const LedgerOrderKey key{owner, at.text, at.id};
        if (!desc) {
            const auto next = order.upper_bound(key);
            if (keyBefore(order, lo, next))
                lo = next;
        } else {
            const auto next = order.lower_bound(key);
            if (keyBefore(order, next, hi))
                hi = next;
        }
    }
    if (!keyBefore(order, lo, hi))
        hi = lo;
    return {lo, hi};
}

inline bool textIdLess(const std::string& ta, std::int64_t ia, const std::string& tb, std::int64_t ib) {
    const int c = ta.compare(tb);
    return c != 0 ? c < 0 : ia < ib;
}

inline bool inRange(const std::string& text, const SortTextRange& range) {
    if (range.from && text < *range.from)
        return false;
    return !range.to || text <= upperText(*range.to);
}

} // namespace ledger_pages

// Visits the source's records that match in list order (descending when `desc`) from the position on, until
// `visit` returns false. `sortText` gives a record's sort text (for the look-up's records).
template <typename Record, typename SortText, typename Matches, typename Visit>
void walkLedger(const LedgerSource<Record>& source, const ledger_pages::Position& at, bool desc,
                SortText sortText, Matches matches, Visit visit) {
    using namespace ledger_pages;
    if (at.kind == Position::none)
        return;
    if (source.found) {
        std::vector<const Record*> rows;
        for (const Record* r : *source.found) {
            const std::string& text = sortText(*r);
            if (!inRange(text, source.range))
                continue;
            if (at.kind == Position::after &&
                (desc ? !textIdLess(text, r->id, at.text, at.id) : !textIdLess(at.text, at.id, text, r->id)))
                continue;
            rows.push_back(r);
        }
        std::sort(rows.begin(), rows.end(), [&](const Record* a, const Record* b) {
            return desc ? textIdLess(sortText(*b), b->id, sortText(*a), a->id)
                        : textIdLess(sortText(*a), a->id, sortText(*b), b->id);
        });
        for (const Record* r : rows)
            if (matches(*r) && !visit(*r))
                return;
        return;
    }
    struct Walk {
        const LedgerOrder<Record>* order;
        Span<Record> span;
    };
    std::vector<Walk> walks;
    for (const auto& [order, owner] : source.orders) {
        Walk w{order, spanOf(*order, owner, source.range, at, desc)};
        if (w.span.lo != w.span.hi)
            walks.push_back(w);
    }
    // The next row of a walk: its first left ascending, its last left descending.
    const auto next = [desc](const Walk& w) { return desc ? std::prev(w.span.hi) : w.span.lo; };
    while (!walks.empty()) {
        std::size_t pick = 0;
        for (std::size_t i = 1; i < walks.size(); ++i) {
            const auto& a = next(walks[i])->first;
            const auto& b = next(walks[pick])->first;
            const bool earlier = textIdLess(std::get<1>(a), std::get<2>(a), std::get<1>(b), std::get<2>(b));
            if (earlier != desc)
                pick = i;
        }
        Walk& w = walks[pick];
        const Record& record = *next(w)->second;
        if (desc)
            --w.span.hi;
        else
            ++w.span.lo;
        if (w.span.lo == w.span.hi)
            walks.erase(walks.begin() + static_cast<std::ptrdiff_t>(pick));
        if (matches(record) && !visit(record))
            return;
    }
}

// One page of the source's rows after the cursor; `row` writes a record, `sortText` gives its sort text.
template <typename Record, typename SortText, typename Matches, typename Row>
Json ledgerPage(const LedgerSource<Record>& source, const Seek& seek, SortText sortText, Matches matches,
                Row row, std::size_t pageSize = 20) {
    Json items = Json::array();
    Json next = nullptr;
    const Record* last = nullptr;
    walkLedger(source, ledger_pages::positionOf(seek), seek.desc, sortText, matches, [&](const Record& r) {
        if (items.size() == pageSize) {
            next = cursorAfter(seek, Json(sortText(*last)), last->id);
            return false;
        }
        items.push_back(row(r));
        last = &r;
        return true;
    });
    return Json{{"items", items}, {"nextCursor", next}};
}

// Visits every matching record of the source (in list order).
template <typename Record, typename SortText, typename Matches, typename Visit>
void eachLedgerRow(const LedgerSource<Record>& source, SortText sortText, Matches matches, Visit visit) {
    walkLedger(source, ledger_pages::Position{}, false, sortText, matches, [&](const Record& r) {
        visit(r);
        return true;
    });
}

} // namespace pelvora::devserver
