/*
 * Times Jalali and Gregorian date conversions and money formatting, varying the input on every
 * iteration and keeping each result from being optimized away.
 */
#include <benchmark/benchmark.h>

#include "core/l10n/jalali_date.h"
#include "core/l10n/money.h"

using namespace pelvora;

static void BM_JalaliToGregorian(benchmark::State& state) {
    int day = 0;
    for (auto _ : state) {
        // Days stop at 29, the length of Esfand in a common year, so every combination exists.
        const JalaliDate date(1300 + day % 200, 1 + day % 12, 1 + day % 29);
        benchmark::DoNotOptimize(date.toGregorian());
        ++day;
    }
}
BENCHMARK(BM_JalaliToGregorian);

static void BM_GregorianToJalali(benchmark::State& state) {
    int day = 0;
    for (auto _ : state) {
        // Days stop at 28 so February is valid in every year.
        const GregorianDate date(1921 + day % 200, 1 + day % 12, 1 + day % 28);
        benchmark::DoNotOptimize(date.toJalali());
        ++day;
    }
}
BENCHMARK(BM_GregorianToJalali);

static void BM_JalaliFromJulianDay(benchmark::State& state) {
    qint64 jdn = JalaliDate(1300, 1, 1).julianDay();
    for (auto _ : state) {
        benchmark::DoNotOptimize(JalaliDate::fromJulianDay(jdn));
        // Converts 2500000 itself, then restarts at 2422000.
        jdn = jdn < 2500000 ? jdn + 1 : 2422000;
    }
}
BENCHMARK(BM_JalaliFromJulianDay);

static void BM_FormatMoney(benchmark::State& state) {
    const Currency currency = state.range(0) == 0 ? Currency::rial : Currency::toman;
    qint64 amount = -5'000'000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatMoney(currency, amount));
        // The 632nd step turns the amount positive (4,808), so longer runs format both signs.
        amount += 7919;
    }
}
BENCHMARK(BM_FormatMoney)->Arg(0)->Arg(1);

BENCHMARK_MAIN();
