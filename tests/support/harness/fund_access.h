#pragma once

// The fund a screen test opens, and the access levels it grants.

#include "core/session/fund_permissions.h"

namespace pelvora::test {

constexpr qint64 kFundId = 4;

// Permissions with `level` on the loans section and none elsewhere.
inline FundPermissions loansAccess(AccessLevel level) {
    FundPermissions p;
    p.loans = level;
    return makeFundPermissions(false, p);
}

} // namespace pelvora::test
