#pragma once

namespace pelvora {

// How many months of missing deposits a member row shows; its position is stored per fund.
enum class DeferredDepositPreference { includeCurrentMonth = 0, excludeCurrentMonth = 1, off = 2 };

} // namespace pelvora
