#pragma once

#include "support/harness/spin_until.h"

namespace pelvora::test {

// A list screen (a FundListScreen) with its page loaded and its statistics there.
template <class Screen> bool listSettled(Screen* screen, int timeoutMs = 15000) {
    return spinUntil(
        [&] { return screen->model() && !screen->model()->loading() && screen->statistics()->statistics(); },
        timeoutMs);
}

// Loads the list screen's pages to its end.
template <class Screen> bool pageListToEnd(Screen* screen, int timeoutMs = 30000) {
    return spinUntil(
        [&] {
            auto* model = screen->model();
            if (!model || model->loading())
                return false;
            if (!model->hasNextCursor())
                return true;
            model->fetchMore();
            return false;
        },
        timeoutMs);
}

} // namespace pelvora::test
