#pragma once

#include <QtGlobal>

// Where an edited row goes once its list's search has given the index b for it (−1: no place among the
// loaded rows). Shared by the lists that place changed rows themselves.
namespace pelvora {

struct MovedRowPlacement {
    enum class Kind {
        replaceInPlace, // the row at `from` takes the new value
        move,           // the row at `from` is removed, the new value inserted at `insertAt`
        removeOnly,     // the row at `from` is removed (its new place lies beyond the loaded rows)
    };
    Kind kind = Kind::replaceInPlace;
    int from = 0;
    int insertAt = -1; // in the list without the old row
    friend bool operator==(const MovedRowPlacement&, const MovedRowPlacement&) = default;
};

// b equal to i or i + 1 replaces row i in place; otherwise row i is removed and, when b is not −1, the new
// value is inserted at b − 1 if b > i, else at b.
inline MovedRowPlacement placeMovedRow(int i, int b) {
    if (b == i || b == i + 1)
        return {MovedRowPlacement::Kind::replaceInPlace, i, -1};
    if (b < 0)
        return {MovedRowPlacement::Kind::removeOnly, i, -1};
    return {MovedRowPlacement::Kind::move, i, b > i ? b - 1 : b};
}

} // namespace pelvora
