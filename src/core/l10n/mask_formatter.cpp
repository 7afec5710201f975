/*
 * Lays typed digits into a fixed pattern in two steps: readEdit decides whether an edit is
 * accepted, and formatEdit rebuilds the text and finds the caret. Both work from the digits of the
 * full text, so fixed characters already shown are discarded and inserted anew. The fixed
 * characters must therefore hold no digit, or it would be read back as a typed one.
 */
#include "core/l10n/mask_formatter.h"

#include "core/l10n/persian_text.h"
#include "core/l10n/typed_number_rules.h"

namespace pelvora {

namespace {

// The masked text of the digits, and the position just after the n-th digit placed (0: the start).
QString placeDigits(const QString& mask, const QString& digits, int caretDigits, int* caret) {
    QString out;
    int placed = 0;
    if (caret)
        *caret = 0;
    for (const QChar m : mask) {
        // Stopping before the next fixed character lets deletion work: "6037 " is rebuilt as
        // "6037", and no digits give an empty text, not "IR".
        if (placed >= digits.size())
            break;
        if (m == QLatin1Char('#')) {
            out.append(digits.at(placed));
            ++placed;
            if (caret && placed <= caretDigits)
                *caret = static_cast<int>(out.size());
        } else {
            out.append(m);
        }
    }
    return out;
}

} // namespace

QString MaskFormatter::unmaskedDigits(const QString& text) {
    return toLatinDigits(text);
}

QString MaskFormatter::maskText(const QString& text) const {
    return placeDigits(mask_, toLatinDigits(text), 0, nullptr);
}

TextEditReading MaskFormatter::readEdit(const TextEditValue& previous, const TextEditValue& next) const {
    const TextInsertion at = insertionOf(previous, next);
    if (at.inserted.isEmpty())
        return {std::nullopt, next};
    QString inserted = at.inserted;
    // Without this, the letters of a pasted "IR…" would reach readTypedNumber and count as typed
    // letters.
    for (const QChar m : mask_)
        if (m != QLatin1Char('#'))
            inserted.remove(m, Qt::CaseInsensitive);
    TypedNumberRules rules;
    rules.kind = TypedNumberRules::Kind::digitString;
    const TypedNumberReading reading =
        readTypedNumber(inserted, rules, !toLatinDigits(next.text.left(at.start)).isEmpty());
    if (reading.refusal)
        return {reading.refusal, next};
    const auto places = int(mask_.count(QLatin1Char('#')));
    const qsizetype digits = toLatinDigits(next.text).size();
    // Both conditions matter: a 17th digit on a full card number is refused, but an edit that adds
    // no digits to an overlong text passes.
    if (digits > places && digits > toLatinDigits(previous.text).size())
        return {tooManyDigitsRefusal(places), next};
    return {std::nullopt, next};
}

TextEditValue MaskFormatter::formatEdit(const TextEditValue&, const TextEditValue& next) const {
    const QString digits = toLatinDigits(next.text);
    const int extent = static_cast<int>(next.selection.isValid()
                                            ? std::min<qsizetype>(next.selection.extent, next.text.size())
                                            : next.text.size());
    // Digits are counted, not characters, because fixed characters shift positions: "60379" with
    // the caret at its end has five digits before it, giving "6037 9" and caret 6.
    const int caretDigits = static_cast<int>(toLatinDigits(next.text.left(extent)).size());
    int caret = 0;
    QString text = placeDigits(mask_, digits, caretDigits, &caret);
    if (caretDigits >= digits.size())
        caret = static_cast<int>(text.size());
    return TextEditValue::withCaret(text, caret);
}

} // namespace pelvora
