// Money texts: the field reader (FormatError is its refusal) and the money input formatter in rials and
// tomans, with the rules that refuse what the field cannot hold. An accepted rial edit shows exactly the
// number typed, within the maximum, and a caret inside it.

#include "fuzz_input.h"
#include "text_edits.h"

#include "core/l10n/money.h"
#include "core/l10n/money_input.h"
#include "core/l10n/persian_text.h"

#include <cstdlib>

namespace {

QString withoutLeadingZeros(const QString& digits) {
    qsizetype zeros = 0;
    while (zeros < digits.size() && digits[zeros] == QLatin1Char('0'))
        ++zeros;
    return zeros == digits.size() ? QStringLiteral("0") : digits.mid(zeros);
}

} // namespace

PELVORA_FUZZ_TARGET(money) {
    using namespace pelvora;
    const QString text = fuzz::textOf(data, size);
    fuzz::tolerate<FormatError>([&] {
        if (const auto rials = fieldAmountOrNull(text)) {
            (void)formatMoney(Currency::rial, *rials);
            (void)formatMoney(Currency::toman, *rials);
        }
    });

    const fuzz::FuzzEdit edit = fuzz::fuzzEditOf(data, size);
    const bool toman = (edit.flags & 1) != 0;
    const bool allowZero = (edit.flags & 2) != 0;
    const MoneyInputFormatter formatter =
        createMoneyInputFormatter(toman ? Currency::toman : Currency::rial, allowZero);
    // An edit the field's rules take is formatted to an amount within the maximum.
    const TextEditReading reading = formatter.readEdit(edit.previous, edit.next);
    if (!reading.refusal) {
        const TextEditValue taken = formatter.formatEdit(edit.previous, reading.edit);
        if (taken != edit.previous && !taken.text.isEmpty() &&
            (parseMoneyText(taken.text) < 0 || parseMoneyText(taken.text) > formatter.maximum()))
            std::abort();
    }
    const TextEditValue shown = formatter.formatEdit(edit.previous, edit.next);
    if (shown == edit.previous || shown.text.isEmpty())
        return 0;
    if (!fuzz::selectionInside(shown))
        std::abort();
    const qint64 amount = parseMoneyText(shown.text);
    if (amount < 0 || amount > formatter.maximum())
        std::abort();
    if (!toman && toLatinDigits(shown.text) != withoutLeadingZeros(toLatinDigits(edit.next.text)))
        std::abort(); // the field shows another number than the one typed
    return 0;
}
