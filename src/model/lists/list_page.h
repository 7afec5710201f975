#pragma once

#include "core/base/json_kit.h"
#include "model/common/record_json.h"

#include <QList>

#include <optional>

namespace pelvora {

// One page of a cursor-paged list. Without nextCursor this is the last page.
template <class T, class Cursor> struct ListPage {
    QList<T> items;
    std::optional<Cursor> nextCursor;
};

// Reads `items` and `nextCursor` of a reply's `data` object; a null nextCursor ends the list.
template <class T, class Cursor, class ParseItem, class ParseCursor>
ListPage<T, Cursor> parseListPage(const Json& data, ParseItem parseItem, ParseCursor parseCursor) {
    ListPage<T, Cursor> page;
    page.items = recordList(requiredArray(data, "items"), "items", parseItem);
    if (const auto next = optionalValue(data, "nextCursor")) {
        if (!next->is_object())
            throw ParseError("'nextCursor' is not an object");
        page.nextCursor = parseCursor(*next);
    }
    return page;
}

} // namespace pelvora
