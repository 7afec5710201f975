#pragma once

#include <type_traits>

namespace pelvora {

// Equality of list rows and references: same type and same id; a record with id 0 equals only itself.
template <class T> bool sameRecord(const T& a, const T& b) {
    if (a.id == 0 || b.id == 0)
        return &a == &b;
    return a.id == b.id;
}

} // namespace pelvora
