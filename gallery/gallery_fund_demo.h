#pragma once

#include "model/funds/fund.h"

#include <memory>

namespace pelvora::gallery {

// Registers in-memory funds, member settings and a session token for the fund screens' states (once).
void registerFundScreenDemo();
// The demo fund as the shell and settings get it; `all` gives the member every right.
std::shared_ptr<MyFund> demoMyFund(bool all);
// The fund id whose member settings never arrive (the loading state).
inline constexpr qint64 demoLoadingFundId = 99;

} // namespace pelvora::gallery
