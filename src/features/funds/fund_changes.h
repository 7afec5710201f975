#pragma once

#include "model/funds/fund.h"

namespace pelvora {

// Takes what the fund form or the fund settings returned into the shown fund, and notifies it: a saved fund
// (a name) gives its name and, when it has no logoURL, its logo bytes; a logo-only result (empty name) gives
// its logo bytes. Whenever bytes are taken the fund's logoURL is cleared.
void takeReturnedFund(Fund& shown, const Fund& returned);

// Whether a returned fund says the member left or deleted it.
inline bool isRemovedFund(const Fund& fund) {
    return fund.status == fundstatus::deleted;
}

} // namespace pelvora
