/*
 * Merges a returned fund into the shown one and notifies once, at the end, so that listeners find
 * name and logo already updated.
 */
#include "features/funds/fund_changes.h"

namespace pelvora {

void takeReturnedFund(Fund& shown, const Fund& returned) {
    if (!returned.name.isEmpty()) {
        shown.name = returned.name;
        if (!returned.logoURL) {
            shown.logoBytes = returned.logoBytes;
            shown.logoURL.reset();
        }
    } else {
        shown.logoBytes = returned.logoBytes;
        shown.logoURL.reset();
    }
    shown.notifyChanged();
}

} // namespace pelvora
