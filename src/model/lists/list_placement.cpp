/*
 * Turns the target index found for a changed row into an in-place, move or remove step.
 */
#include "model/lists/list_placement.h"

namespace pelvora {

RowPlacement placementFor(int index, std::optional<int> position) {
    if (!position || *position == index || *position == index + 1)
        return {RowPlacement::Kind::replace, index, std::nullopt};
    if (*position < 0)
        return {RowPlacement::Kind::remove, index, std::nullopt};
    // Index 2 with position 5 gives insertAt 4, since removing row 2 shifts the later rows up by
    // one.
    return {RowPlacement::Kind::move, index, *position > index ? *position - 1 : *position};
}

} // namespace pelvora
