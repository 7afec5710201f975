#pragma once

#include "core/base/json_kit.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace pelvora {

// A list cursor: the position objects under the list's sort keys (kept exactly as the server sent them) and
// `desc`. A list declares its keys once:
//
//   struct DepositCursorKeys {
//       static constexpr std::array<const char*, 1> keys{"date"};
//       static constexpr bool alwaysWriteSingleKey = false; // true: the one key is written, null when unset
//   };
//   using DepositCursor = ListCursor<DepositCursorKeys>;
template <class Keys> struct ListCursor {
    // Member i belongs to Keys::keys[i]; null when the key has no value.
    std::array<Json, Keys::keys.size()> positions{};
    bool desc = false;

    // The first page: the chosen sort key with an empty object, `desc` when descending.
    static ListCursor first(std::string_view sortKey, bool descending) {
        ListCursor c;
        for (std::size_t i = 0; i < Keys::keys.size(); ++i)
            if (sortKey == Keys::keys[i])
                c.positions[i] = Json::object();
        c.desc = descending;
        return c;
    }

    const Json& position(std::string_view key) const {
        for (std::size_t i = 0; i < Keys::keys.size(); ++i)
            if (key == Keys::keys[i])
                return positions[i];
        static const Json none;
        return none;
    }

    friend bool operator==(const ListCursor&, const ListCursor&) = default;
};

// Reads the list's keys (each an object or null) and `desc` (false when missing); other keys are ignored.
template <class Keys> ListCursor<Keys> parseListCursor(const Json& object) {
    if (!object.is_object())
        throw ParseError("a cursor is not an object");
    ListCursor<Keys> c;
    for (std::size_t i = 0; i < Keys::keys.size(); ++i) {
        const auto value = optionalValue(object, Keys::keys[i]);
        if (value && !value->is_object())
            throw ParseError(std::string("cursor key '") + Keys::keys[i] + "' is not an object");
        if (value)
            c.positions[i] = *value;
    }
    c.desc = optional<bool>(object, "desc").value_or(false);
    return c;
}

// The keys that hold a value in the list's order, then "desc" only when true.
template <class Keys> Json toJson(const ListCursor<Keys>& c) {
    Json out = Json::object();
    for (std::size_t i = 0; i < Keys::keys.size(); ++i) {
        const bool always = Keys::alwaysWriteSingleKey && Keys::keys.size() == 1;
        if (!c.positions[i].is_null() || always)
            out[Keys::keys[i]] = c.positions[i];
    }
    if (c.desc)
        out["desc"] = true;
    return out;
}

} // namespace pelvora
