// Date texts: the server's ISO dates and instants, and typed Jalali dates and months, each written back out
// once read. DateFormatError (a FormatError) and std::out_of_range are the readers' refusals.

#include "fuzz_input.h"

#include "core/l10n/date_text.h"

#include <stdexcept>

namespace {

void writeOut(const pelvora::JalaliDate& date) {
    using namespace pelvora;
    (void)jalaliToJson(date);
    (void)jalaliDateText(date);
    (void)jalaliLongText(date);
    (void)monthText(date);
    (void)date.addMonths(1);
}

} // namespace

PELVORA_FUZZ_TARGET(jalali_text) {
    using namespace pelvora;
    const QString text = fuzz::textOf(data, size);
    const int day = size > 1 ? data[1] % 32 : 1;
    auto refusable = [](auto&& f) { fuzz::tolerate<FormatError, std::out_of_range>(f); };
    refusable([&] { writeOut(parseApiDate(text)); });
    refusable([&] { writeOut(fieldJalaliDate(text)); });
    refusable([&] {
        if (const auto date = fieldJalaliDateOrNull(text))
            writeOut(*date);
    });
    refusable([&] {
        if (const auto month = fieldMonthOrNull(text, day))
            writeOut(*month);
    });
    return 0;
}
