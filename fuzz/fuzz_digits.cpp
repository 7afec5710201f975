// Digit texts: the digit mappers, the integer and mobile field readers (FormatError is their refusal), the
// decimal reader, and the digit input formatters, whose selection stays inside the text.

#include "fuzz_input.h"
#include "text_edits.h"

#include "core/l10n/money.h"
#include "core/l10n/money_input.h"
#include "core/l10n/persian_text.h"
#include "core/l10n/validators.h"

#include <cstdlib>

PELVORA_FUZZ_TARGET(digits) {
    using namespace pelvora;
    const QString text = fuzz::textOf(data, size);
    (void)toLatinDigits(text);
    (void)groupInFours(mapDigitsToLatin(text));
    if (const auto tenths = readDecimalTenths(normalizeTypedNumber(text)))
        (void)formatFaTenths(*tenths);
    // Each reader has its own tolerate call, so that a refusal by one does not keep the text from
    // the next.
    fuzz::tolerate<FormatError>([&] { (void)formatFaInteger(fieldInt(text)); });
    fuzz::tolerate<FormatError>([&] { (void)fieldIntOrNull(text); });
    fuzz::tolerate<FormatError>([&] { (void)localPhoneText(fieldMobileNumber(text)); });

    const fuzz::FuzzEdit edit = fuzz::fuzzEditOf(data, size);
    const TextEditValue latin = LatinDigitsInputFormatter().formatEdit(edit.previous, edit.next);
    // Digits are replaced one for one, so the length must match that of the typed text.
    if (latin.text.size() != edit.next.text.size() || !fuzz::selectionInside(latin))
        std::abort();
    // The low two bits of flags switch the limits on and the higher bits give their values. With
    // flags 19 (binary 10011) both are on: the minimum is 19 >> 4 = 1 and the maximum (19 >> 2) *
    // 1000 = 4000.
    const std::optional<qint64> minimum =
        (edit.flags & 1) ? std::optional<qint64>(edit.flags >> 4) : std::nullopt;
    const std::optional<qint64> maximum =
        (edit.flags & 2) ? std::optional<qint64>(qint64(edit.flags >> 2) * 1000) : std::nullopt;
    const TextEditValue digits = DigitsInputFormatter(minimum, maximum).formatEdit(edit.previous, edit.next);
    if (!fuzz::selectionInside(digits))
        std::abort();
    return 0;
}
