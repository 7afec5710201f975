/*
 * Keeps one unowned pointer to the clock in use, so an installed clock must stay alive until it is
 * replaced.
 */
#include "core/base/clock.h"

namespace pelvora {

namespace {
const SystemClock systemClock;
const Clock* current = &systemClock;
} // namespace

const Clock& Clock::instance() {
    return *current;
}

void Clock::install(const Clock* clock) {
    current = clock ? clock : &systemClock;
}

} // namespace pelvora
