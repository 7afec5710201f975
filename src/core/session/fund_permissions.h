#pragma once

#include "core/base/json_kit.h"

#include <QString>

#include <optional>

namespace pelvora {

enum class AccessLevel { none, read, readWrite };

AccessLevel accessLevelFromText(const std::optional<QString>& text);
QString accessLevelToText(AccessLevel level);

// A member's access level per fund section, plus full management. With `all` every level is readWrite.
struct FundPermissions {
    bool all = false;
    AccessLevel fundAccounts = AccessLevel::none;
    AccessLevel members = AccessLevel::none;
    AccessLevel deposits = AccessLevel::none;
    AccessLevel loans = AccessLevel::none;
    AccessLevel loanTurns = AccessLevel::none;
    AccessLevel incomeExpenses = AccessLevel::none;
    AccessLevel transfers = AccessLevel::none;
    AccessLevel requests = AccessLevel::none;
    AccessLevel notifications = AccessLevel::none;

    friend bool operator==(const FundPermissions&, const FundPermissions&) = default;
};

// The only way to build the record: keeps the invariant of `all`.
// The levels are taken from `levels` (its own `all` is ignored).
FundPermissions makeFundPermissions(bool all = false, const FundPermissions& levels = {});
// Throws ParseError when "a" is not a boolean or a section value is neither text nor null.
FundPermissions parseFundPermissions(const Json& object);
Json toJson(const FundPermissions& permissions);
bool samePermissions(const FundPermissions& a, const FundPermissions& b);

} // namespace pelvora
