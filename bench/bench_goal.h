#pragma once

// The one line a benchmark prints per goal, which scripts/bench gathers at the end of a run:
//   goal  <what>  <measure>  floor <floor>  ratio <measure / floor>  goal <= <ratio>  met|MISSED
// and, for a goal that is a bound rather than a ratio (megabytes of 100,000 rows), the bound in its place;
// a goal that could not be measured prints why, and MISSED.

#include <cstdio>

namespace pelvora::bench {

inline void printGoal(const char* what, double measure, double floor, const char* unit, double goal) {
    const double ratio = floor > 0 ? measure / floor : 0.0;
    std::printf("goal  %-46s %10.3f %-3s floor %10.3f %-3s ratio %6.2f  goal <= %.2f  %s\n", what, measure,
                unit, floor, unit, ratio, goal, floor > 0 && ratio <= goal ? "met" : "MISSED");
    std::fflush(stdout);
}

inline void printBound(const char* what, double measure, double floor, const char* unit, double bound) {
    std::printf("goal  %-46s %10.3f %-3s floor %10.3f %-3s ratio %6.2f  bound <= %.0f %s  %s\n", what,
                measure, unit, floor, unit, floor > 0 ? measure / floor : 0.0, bound, unit,
                measure <= bound ? "met" : "MISSED");
    std::fflush(stdout);
}

// A goal that could not be measured (what it would time is missing): a line that says so, and MISSED.
inline void printMissed(const char* what, const char* why) {
    std::printf("goal  %-46s not measured: %s  MISSED\n", what, why);
    std::fflush(stdout);
}

} // namespace pelvora::bench
