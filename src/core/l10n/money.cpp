/*
 * Turns rial amounts into display text and reads such text back, in integers throughout. One toman
 * is ten rials, so a rial amount is already a count of toman tenths. The formatters split off the
 * sign and group the unsigned magnitude through groupedDigits. Parsing goes the other way:
 * parseMoneyText picks the unit from the text's ending, signedDigits reduces the text to plain
 * ASCII, and readTenths checks its shape and range.
 */
#include "core/l10n/money.h"

#include "core/l10n/persian_text.h"
#include "core/l10n/signed_amount.h"

#include <QList>
#include <QStringView>

#include <limits>

namespace pelvora {

namespace {

const QString kNegativePrefix = QStringLiteral("\u200E\u2212");
constexpr char16_t kGroupSeparator = 0x066C;
constexpr char16_t kDecimalSeparator = 0x066B;
constexpr char16_t kPersianZero = 0x06F0;

bool isAsciiDigit(QChar ch) {
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

// The digits of a number from `zero` on, `separator` between groups of three.
QString groupedDigits(quint64 magnitude, char16_t zero, char16_t separator) {
    const QString ascii = QString::number(magnitude);
    QString out;
    out.reserve(ascii.size() + ascii.size() / 3);
    for (qsizetype i = 0; i < ascii.size(); ++i) {
        // Counts from the right: 1234567 gets a separator before indexes 1 and 4, where 6 and 3
        // digits remain; i > 0 keeps one from leading a number such as 123.
        if (i > 0 && (ascii.size() - i) % 3 == 0)
            out.append(QChar(separator));
        out.append(QChar(char16_t(zero + (ascii[i].unicode() - u'0'))));
    }
    return out;
}

QString groupedPersianDigits(quint64 magnitude) {
    return groupedDigits(magnitude, kPersianZero, kGroupSeparator);
}

// Reads "[-]digits[.digit...]" (ASCII) as tenths, truncating further decimals; false when it is no number.
bool readTenths(const QString& number, qint64& tenths) {
    qsizetype i = 0;
    const bool negative = number.startsWith(QLatin1Char('-'));
    if (negative)
        ++i;
    quint64 whole = 0;
    int wholeDigits = 0;
    for (; i < number.size() && isAsciiDigit(number[i]); ++i, ++wholeDigits) {
        // Leaves room for this digit, the factor ten and the fraction: whole is at most
        // 92233720368547757 here, so the largest result is 9223372036854775799, just under the
        // qint64 maximum.
        if (whole > quint64(std::numeric_limits<qint64>::max() - 99) / 100)
            return false; // the tenths would not fit
        whole = whole * 10 + quint64(number[i].unicode() - u'0');
    }
    int fraction = 0;
    int fractionDigits = 0;
    if (i < number.size() && number[i] == QLatin1Char('.')) {
        for (++i; i < number.size() && isAsciiDigit(number[i]); ++i, ++fractionDigits)
            if (fractionDigits == 0)
                fraction = number[i].unicode() - u'0';
    }
    // The text must be used up, so a second '.' fails, and one digit is needed on either side:
    // "12." and ".5" are read, "." and "-" are not.
    if (i != number.size() || wholeDigits + fractionDigits == 0)
        return false;
    const qint64 value = qint64(whole) * 10 + fraction;
    tenths = negative ? negatedAmount(value) : value;
    return true;
}

} // namespace

std::optional<qint64> readDecimalTenths(const QString& ascii) {
    qint64 tenths = 0;
    if (!readTenths(ascii, tenths))
        return std::nullopt;
    return tenths;
}

namespace {

// Without a '.' the fraction stays 0, so the tenths are a multiple of ten and the division is
// exact; the range is that of readTenths.
bool readInteger(const QString& number, qint64& value) {
    if (number.contains(QLatin1Char('.')))
        return false;
    qint64 tenths = 0;
    if (!readTenths(number, tenths))
        return false;
    value = tenths / 10;
    return true;
}

// The digits of a money text, with '-' first when it begins with a minus sign.
QString signedDigits(const QString& text, bool withDecimalMarks) {
    QString out;
    bool seenDigit = false;
    // Characters that match no branch, such as blanks, group separators, bidi marks and the unit's
    // letters, are dropped. A minus counts only while out is empty, so U+200E may stand before it,
    // but a minus after a digit is ignored.
    for (const char32_t ch : QStringView(text).toUcs4()) {
        const int value = digitValueOf(ch);
        if (value >= 0) {
            out.append(QChar(u'0' + value));
            seenDigit = true;
        } else if (withDecimalMarks && (ch == U'.' || ch == U'/' || ch == kDecimalSeparator)) {
            out.append(QLatin1Char('.'));
        } else if (!seenDigit && out.isEmpty() && (ch == U'-' || ch == 0x2212)) {
            out.append(QLatin1Char('-'));
        }
    }
    return out;
}

} // namespace

QString formatFaInteger(qint64 value) {
    const QString digits = groupedPersianDigits(magnitudeOf(value));
    return value < 0 ? kNegativePrefix + digits : digits;
}

QString formatFaTenths(qint64 tenths, bool alwaysFraction) {
    // The sign comes from tenths itself, not from the whole part: -5 has the whole part 0 and must
    // still show a minus before ۰٫۵.
    const quint64 magnitude = magnitudeOf(tenths);
    QString text = groupedPersianDigits(magnitude / 10);
    const int fraction = int(magnitude % 10);
    if (fraction != 0 || alwaysFraction) {
        text.append(QChar(kDecimalSeparator));
        text.append(QChar(char16_t(kPersianZero + fraction)));
    }
    return tenths < 0 ? kNegativePrefix + text : text;
}

QString formatMoney(Currency currency, qint64 rials) {
    if (currency == Currency::toman)
        return formatFaTenths(rials) + QLatin1Char(' ') + kTomanWord;
    return formatFaInteger(rials) + QLatin1Char(' ') + kRialWord;
}

QString formatMoneyMagnitude(Currency currency, qint64 rials) {
    const quint64 magnitude = magnitudeOf(rials);
    if (currency == Currency::rial)
        return groupedPersianDigits(magnitude) + QLatin1Char(' ') + kRialWord;
    QString text = groupedPersianDigits(magnitude / 10);
    if (magnitude % 10 != 0) {
        text.append(QChar(kDecimalSeparator));
        text.append(QChar(char16_t(kPersianZero + int(magnitude % 10))));
    }
    return text + QLatin1Char(' ') + kTomanWord;
}

QString formatSheetAmount(Currency currency, qint64 rials, bool withTenth) {
    const bool tomans = currency == Currency::toman;
    const quint64 magnitude = magnitudeOf(rials);
    // For -12345 rials in tomans this gives "1,234", then '-' goes in front and the tenth adds
    // ".5"; in rials the tenth is ".0".
    QString text = groupedDigits(tomans ? magnitude / 10 : magnitude, u'0', u',');
    if (rials < 0)
        text.prepend(u'-');
    if (withTenth) {
        text.append(u'.');
        text.append(QChar(char16_t(u'0' + (tomans ? magnitude % 10 : 0))));
    }
    return text;
}

qint64 parseMoneyText(const QString& text) {
    qint64 value = 0;
    // Only the ending decides the unit, so a blank after the word makes the text count as one
    // without a unit.
    if (text.endsWith(kRialWord)) {
        if (!readInteger(signedDigits(text, false), value))
            throw FormatError("no amount in money text");
        return value;
    }
    if (text.endsWith(kTomanWord)) {
        // The tenths read here are the rials: "۱٬۲۳۴٫۵ تومان" becomes "1234.5" and then 12345.
        if (!readTenths(signedDigits(text, true), value))
            throw FormatError("no amount in money text");
        return value;
    }
    return 0;
}

std::optional<qint64> fieldAmountOrNull(const QString& text) {
    // Tested first because parseMoneyText gives 0 for an empty text, which could not be told from
    // a real zero.
    if (text.isEmpty())
        return std::nullopt;
    return parseMoneyText(text);
}

} // namespace pelvora
