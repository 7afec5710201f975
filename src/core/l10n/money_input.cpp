/*
 * Rewrites or judges the value of a text field after an edit. For numbers, readEdit finds what was
 * inserted with insertionOf, has readTypedNumber clean or refuse it, puts the cleaned text back
 * with withInserted and tests the result against the limits; for codes it only compares lengths. A
 * refusal comes with next unchanged. formatEdit works on the whole text instead, filtering and
 * mapping characters, rebuilding the text and placing the caret or selection. The formatters hold
 * only their settings, so a result depends on these and the values passed in.
 */
#include "core/l10n/money_input.h"

#include "core/l10n/money.h"
#include "core/l10n/persian_text.h"
#include "core/l10n/typed_number_rules.h"

#include <QList>
#include <QStringView>

#include <algorithm>
#include <limits>

namespace pelvora {

namespace {

constexpr char32_t kArabicDecimalSeparator = 0x066B;

bool isDecimalMark(char32_t ch) {
    return ch == U'.' || ch == U'/' || ch == kArabicDecimalSeparator;
}

// ASCII digits as a non-negative integer; absent when empty or too large for qint64.
std::optional<qint64> readUnsigned(const QString& digits) {
    if (digits.isEmpty())
        return std::nullopt;
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    // Relies on the callers for ASCII digits alone; any other character would be counted as a
    // digit with a wrong value.
    for (const QChar ch : digits) {
        const int digit = ch.unicode() - u'0';
        // Checked before the step, so the number never wraps.
        if (value > (largest - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// Caret after a reformat: as many characters after it as followed the previous selection's end, never inside
// the unit (a blank and unitLength letters), at least 1 unless the new selection ends at 0.
int caretAfterFormat(const QString& text, int unitLength, const TextEditValue& previous,
                     const TextEditValue& next) {
    const int length = int(text.size());
    // Measured from the end, because grouping changes the text before the caret. With "۱۲۳ ریال"
    // (8 characters) and the caret at 3, typing ۴ gives "۱٬۲۳۴ ریال" (10 characters), so the caret
    // is 10 + 3 - 8 = 5, right before the blank. The lower bound is applied last and wins.
    int caret = length + previous.selection.end() - int(previous.text.size());
    caret = std::min(caret, length - unitLength - 1);
    return std::max(caret, next.selection.end() == 0 ? 0 : 1);
}

bool selectionFits(const TextSelection& selection, qsizetype length) {
    return selection.isValid() && selection.base <= length && selection.extent <= length;
}

} // namespace

MoneyInputFormatter createMoneyInputFormatter(Currency currency, bool allowZero) {
    return MoneyInputFormatter(currency, allowZero, MoneyInputFormatter::kMaximum);
}

TextEditValue MoneyInputFormatter::formatEdit(const TextEditValue& previous,
                                              const TextEditValue& next) const {
    return currency_ == Currency::toman ? formatToman(previous, next) : formatRial(previous, next);
}

TextEditValue MoneyInputFormatter::formatRial(const TextEditValue& previous,
                                              const TextEditValue& next) const {
    // The separators, blank and unit word of the earlier formatting fall away here, so the number
    // is rebuilt from its digits alone.
    const QString digits = toLatinDigits(next.text);
    if (digits.isEmpty())
        return TextEditValue::empty();
    const std::optional<qint64> number = readUnsigned(digits);
    // A number that is too large undoes the edit by giving back the previous value, while a zero
    // that is not allowed clears the field.
    if (!number || *number > maximum_)
        return previous;
    if (*number == 0 && !allowZero_)
        return TextEditValue::empty();
    const QString text = formatFaInteger(*number) + QLatin1Char(' ') + kRialWord;
    return TextEditValue::withCaret(text, caretAfterFormat(text, int(kRialWord.size()), previous, next));
}

namespace {

// The number of a toman field's text in ASCII: its digits, and on the first decimal mark "." and the
// character typed last between the mark and the unit (so at most one decimal place survives).
QString tomanDigitsOf(const QString& text) {
    QString digits;
    const QList<uint> chars = QStringView(text).toUcs4();
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const int value = digitValueOf(chars[i]);
        if (value >= 0) {
            digits.append(QChar(u'0' + value));
            continue;
        }
        if (!isDecimalMark(chars[i]))
            continue;
        digits.append(QLatin1Char('.'));
        // Looks for the last character before the blank: "۱٬۲۳۴٫۵۶ تومان" gives "1234.6". When
        // nothing stands between the mark and the blank the result ends in '.', as in "1234.",
        // which readDecimalTenths still reads.
        qsizetype end = i + 1;
        while (end < chars.size() && chars[end] != U' ')
            ++end;
        if (end > i + 1)
            digits.append(latinDigitOf(chars[end - 1]));
        break;
    }
    return digits;
}

// The decimal places after a toman text's decimal mark, up to the unit: their count and where they end.
struct TomanPlaces {
    int marks = 0;
    int places = 0;
    int end = -1;
};

TomanPlaces tomanPlacesOf(const QString& text) {
    TomanPlaces out;
    // Marks are counted over the whole text, but places only after the first. Positions are UTF-16
    // units, so that end can be compared with the start of an insertion; it is the index of the
    // blank or the text's length, and stays -1 without a mark.
    for (int i = 0; i < text.size(); ++i) {
        if (!isDecimalMark(text[i].unicode()))
            continue;
        if (++out.marks > 1)
            continue;
        int end = i + 1;
        while (end < text.size() && text[end] != QLatin1Char(' ')) {
            if (digitValueOf(text[end].unicode()) >= 0)
                ++out.places;
            ++end;
        }
        out.end = end;
    }
    return out;
}

bool holdsDigit(QStringView text) {
    return std::any_of(text.begin(), text.end(), [](QChar ch) { return digitValueOf(ch.unicode()) >= 0; });
}

} // namespace

TextEditReading MoneyInputFormatter::readEdit(const TextEditValue& previous,
                                              const TextEditValue& next) const {
    const TextInsertion at = insertionOf(previous, next);
    // An edit that inserts nothing, such as a deletion, is accepted without being read.
    if (at.inserted.isEmpty())
        return {std::nullopt, next};
    const bool toman = currency_ == Currency::toman;
    TypedNumberRules rules;
    rules.fraction = toman;
    rules.unit = toman ? kTomanWord : kRialWord;
    rules.foreignUnit = toman ? kRialWord : kTomanWord;
    rules.fractionRefusal = typed_number_texts::rialFraction;
    const TypedNumberReading reading = readTypedNumber(at.inserted, rules, false);
    if (reading.refusal)
        return {reading.refusal, next};
    // The limits are tested on the text as it would stand with the cleaned insertion, not on the
    // inserted part alone.
    const TextEditValue edit = withInserted(next, at, reading.text);
    std::optional<qint64> amount;
    if (toman) {
        const TomanPlaces places = tomanPlacesOf(edit.text);
        if (places.marks > 1)
            return {typed_number_texts::secondMark, next};
        // One digit typed right after the decimal place takes its place; more places are refused.
        const bool replacesPlace = places.places == 2 && reading.text.size() == 1 &&
                                   at.start + 1 == places.end && holdsDigit(reading.text);
        // Typing ۶ at index 3 of "۱٫۵ تومان" gives two places ending at 4, so 3 + 1 matches the
        // end and the edit passes; formatToman then keeps only the ۶. Typed at index 2, before the
        // ۵, it does not match and is refused.
        if (places.places > 1 && !replacesPlace)
            return {typed_number_texts::tomanFraction, next};
        const QString digits = tomanDigitsOf(edit.text);
        if (digits.isEmpty())
            return {std::nullopt, edit};
        // Tenths of a toman are rials, so both branches leave an amount that compares directly
        // with maximum_.
        amount = readDecimalTenths(digits);
    } else {
        const QString digits = toLatinDigits(edit.text);
        if (digits.isEmpty())
            return {std::nullopt, edit};
        amount = readUnsigned(digits);
    }
    if (!amount || *amount > maximum_)
        return {amountAboveMaximumRefusal(formatMoney(currency_, maximum_)), next};
    return {std::nullopt, edit};
}

TextEditValue MoneyInputFormatter::formatToman(const TextEditValue& previous,
                                               const TextEditValue& next) const {
    // Only the character typed last between the mark and the unit survives as the decimal.
    const QString digits = tomanDigitsOf(next.text);
    if (digits.isEmpty())
        return TextEditValue::empty();
    const std::optional<qint64> tenths = readDecimalTenths(digits);
    if (!tenths || *tenths > maximum_)
        return previous;
    if (*tenths == 0 && !allowZero_)
        return TextEditValue::empty();
    // Keeps a new mark visible while its fraction is still zero: '.' typed after "۱۲" reads as
    // "12." and shows "۱۲٫۰ تومان", with the caret after the ۰, where the next digit takes its
    // place. Once the previous text has a mark, a zero fraction is hidden again, so deleting that
    // ۰ removes the mark too.
    const bool markJustTyped = !previous.text.contains(QLatin1Char('.')) &&
                               !previous.text.contains(QChar(0x066B)) &&
                               !previous.text.contains(QLatin1Char('/')) && digits.contains(QLatin1Char('.'));
    const QString text = formatFaTenths(*tenths, markJustTyped) + QLatin1Char(' ') + kTomanWord;
    return TextEditValue::withCaret(text, caretAfterFormat(text, int(kTomanWord.size()), previous, next));
}

TextEditValue LatinDigitsInputFormatter::formatEdit(const TextEditValue&, const TextEditValue& next) const {
    // Every mapped digit is one UTF-16 unit, as before, so a valid selection keeps its offsets and direction.
    TextEditValue out;
    out.text = mapDigitsToLatin(next.text);
    if (selectionFits(next.selection, next.text.size()))
        out.selection = next.selection;
    // Carried over only when no digit was mapped; otherwise the composing range stays at its
    // default.
    if (out.text == next.text)
        out.composing = next.composing;
    return out;
}

namespace {

// The characters of the value that `map` keeps, as it maps them; the selection moves with the dropped ones.
template <class Map> TextEditValue keptCharacters(const TextEditValue& next, Map map) {
    TextEditValue kept;
    const bool hasSelection = selectionFits(next.selection, next.text.size());
    // Goes one step past the last character so that a selection at the very end is mapped too.
    // Offsets are taken before the character at i is added: when the comma is dropped, "1,2" with
    // the caret at 3 becomes "12" with the caret at 2.
    for (qsizetype i = 0; i <= next.text.size(); ++i) {
        if (hasSelection && i == next.selection.base)
            kept.selection.base = int(kept.text.size());
        if (hasSelection && i == next.selection.extent)
            kept.selection.extent = int(kept.text.size());
        if (i == next.text.size())
            break;
        if (const std::optional<QChar> ch = map(next.text[i]))
            kept.text.append(*ch);
    }
    kept.selection.affinity = next.selection.affinity;
    if (kept.text == next.text)
        kept.composing = next.composing;
    return kept;
}

// The value held to maxLength characters, its selection clamped.
TextEditValue heldTo(TextEditValue value, int maxLength) {
    if (value.text.size() <= maxLength)
        return value;
    value.text.truncate(maxLength);
    // The composing range could reach past the cut, so it is reset rather than clamped like the
    // selection.
    value.composing = TextRange{};
    if (value.selection.isValid()) {
        value.selection.base = std::min(value.selection.base, maxLength);
        value.selection.extent = std::min(value.selection.extent, maxLength);
    }
    return value;
}

} // namespace

namespace {

// The digits of a typed number, the international form of a mobile number made local; not yet held.
TextEditValue typedNumberDigits(const TextEditValue& previous, const TextEditValue& next,
                                TypedNumberFormatter::Kind kind) {
    // A formatter without bounds only filters, so leading zeros survive for the 00989 test below.
    TextEditValue digits = DigitsInputFormatter().formatEdit(previous, next);
    if (kind == TypedNumberFormatter::Kind::mobile) {
        const QString& t = digits.text;
        qsizetype national = -1;
        // Exact lengths keep a half-typed number from being rewritten. 989120000000 has 12 digits;
        // taken from index 2 with 0 in front it becomes 09120000000. After 00 the same part starts
        // at index 4.
        if (t.size() == 12 && t.startsWith(QLatin1String("989")))
            national = 2;
        else if (t.size() == 14 && t.startsWith(QLatin1String("00989")))
            national = 4;
        if (national >= 0) {
            // Built before digits is replaced, since t refers to the text inside it.
            const QString local = QLatin1Char('0') + t.mid(national);
            digits = TextEditValue::withCaret(local, int(local.size()));
        }
    }
    return digits;
}

} // namespace

TextEditReading TypedNumberFormatter::readEdit(const TextEditValue& previous,
                                               const TextEditValue& next) const {
    const TextInsertion at = insertionOf(previous, next);
    if (at.inserted.isEmpty())
        return {std::nullopt, next};
    TypedNumberRules rules;
    rules.kind = TypedNumberRules::Kind::digitString;
    rules.leadingPlus = kind_ == Kind::mobile;
    const TypedNumberReading reading =
        readTypedNumber(at.inserted, rules, holdsDigit(QStringView(next.text).left(at.start)));
    if (reading.refusal)
        return {reading.refusal, next};
    const TextEditValue edit = withInserted(next, at, reading.text);
    // Counted after the change to the local form, so 989120000000 counts as 11 digits and fits a
    // limit of 11.
    if (typedNumberDigits(previous, edit, kind_).text.size() > maxLength_)
        return {tooManyDigitsRefusal(maxLength_), next};
    // "+" opens an international number: only Iran's (98) becomes a local one.
    if (rules.leadingPlus && QStringView(at.inserted).trimmed().startsWith(QLatin1Char('+')) &&
        !reading.text.isEmpty() && !toLatinDigits(reading.text).startsWith(QLatin1String("98")))
        return {typed_number_texts::foreignMobile, next};
    return {std::nullopt, edit};
}

TextEditValue TypedNumberFormatter::formatEdit(const TextEditValue& previous,
                                               const TextEditValue& next) const {
    // The local form must be made before the cut: held to 11 digits first, 989120000000 would no
    // longer match the 12-digit form and would lose its last digit.
    return heldTo(typedNumberDigits(previous, next, kind_), maxLength_);
}

namespace {

TextEditValue codeCharacters(const TextEditValue& next) {
    return keptCharacters(next, [](QChar ch) -> std::optional<QChar> {
        // Other_Format takes in marks such as U+200C and U+200E, which would use up length without
        // being seen.
        if (ch.isSpace() || ch.category() == QChar::Other_Format)
            return std::nullopt;
        const int value = digitValueOf(ch.unicode());
        return value >= 0 ? QChar(u'0' + value) : ch;
    });
}

} // namespace

TextEditReading TypedCodeFormatter::readEdit(const TextEditValue& previous, const TextEditValue& next) const {
    const qsizetype kept = codeCharacters(next).text.size();
    // Refuses only growth past the limit, so a field that already holds too long a code can still
    // be shortened or changed at the same length. Dropped blanks and marks are not counted.
    if (kept > maxLength_ && kept > codeCharacters(previous).text.size())
        return {tooManyCharactersRefusal(maxLength_), next};
    return {std::nullopt, next};
}

TextEditValue TypedCodeFormatter::formatEdit(const TextEditValue&, const TextEditValue& next) const {
    return heldTo(codeCharacters(next), maxLength_);
}

TextEditReading DigitsInputFormatter::readEdit(const TextEditValue& previous,
                                               const TextEditValue& next) const {
    const TextInsertion at = insertionOf(previous, next);
    if (at.inserted.isEmpty())
        return {std::nullopt, next};
    // Either bound makes the content a number. The minimum is left to formatEdit, which adjusts
    // the text instead of refusing it.
    const bool number = minimum_ || maximum_;
    TypedNumberRules rules;
    rules.kind = number ? TypedNumberRules::Kind::quantity : TypedNumberRules::Kind::digitString;
    const TypedNumberReading reading =
        readTypedNumber(at.inserted, rules, holdsDigit(QStringView(next.text).left(at.start)));
    if (reading.refusal)
        return {reading.refusal, next};
    const TextEditValue edit = withInserted(next, at, reading.text);
    if (number) {
        const QString digits = toLatinDigits(edit.text);
        const std::optional<qint64> value = readUnsigned(digits);
        // readUnsigned is absent both for no digits and for a number beyond qint64; only the
        // second is an error.
        if (!digits.isEmpty() && !value)
            return {typed_number_texts::tooLarge, next};
        if (value && maximum_ && *value > *maximum_)
            return {numberAboveMaximumRefusal(*maximum_), next};
    }
    return {std::nullopt, edit};
}

TextEditValue DigitsInputFormatter::formatEdit(const TextEditValue&, const TextEditValue& next) const {
    // 1. Digits only, the selection moving with the dropped characters.
    TextEditValue kept = keptCharacters(next, [](QChar ch) -> std::optional<QChar> {
        const int value = digitValueOf(ch.unicode());
        return value >= 0 ? std::optional<QChar>(QChar(u'0' + value)) : std::nullopt;
    });
    if (!minimum_)
        return kept;

    QString text;
    // Works on characters without reading a number, so any length is accepted: "007" becomes "7"
    // and "0" becomes empty, where the branches below would turn "0" into "1".
    if (*minimum_ == 1 && !maximum_) {
        qsizetype zeros = 0;
        while (zeros < kept.text.size() && kept.text[zeros] == QLatin1Char('0'))
            ++zeros;
        text = kept.text.mid(zeros);
    } else if (const std::optional<qint64> number = readUnsigned(kept.text); !number) {
        // An empty text also ends here, so a field with bounds can be cleared without the minimum
        // being filled in.
        text = QString();
    } else if (*number < *minimum_) {
        // With bounds 1 and 30, "0" gives "1", "45" gives "30" and "007" gives "7".
        text = QString::number(*minimum_);
    } else if (maximum_ && *number > *maximum_) {
        text = QString::number(*maximum_);
    } else {
        text = QString::number(*number);
    }
    if (text == kept.text)
        return kept;

    // Shifting by the change in length keeps the distance to the text's end: "007" with the caret
    // at 3 becomes "7" with it at 1. A caret at 1 would land on -1, hence the clamp.
    const int delta = int(text.size() - kept.text.size());
    const int length = int(text.size());
    TextEditValue out;
    out.text = text;
    if (kept.selection.isValid()) {
        out.selection.base = std::clamp(kept.selection.base + delta, 0, length);
        out.selection.extent = std::clamp(kept.selection.extent + delta, 0, length);
        out.selection.affinity = kept.selection.affinity;
    }
    return out;
}

} // namespace pelvora
