/*
 * Checks and converts the texts of form fields, and orders, joins and escapes texts. The checks
 * answer with a message or with nothing, whereas the integer readers report a bad text by throwing
 * FormatError. Those readers share readDecimal, which settles sign, digits and range in one place.
 * No state is kept between calls apart from the compiled email pattern.
 */
#include "core/l10n/validators.h"

#include "core/l10n/persian_text.h"

#include <QRegularExpression>

#include <limits>

namespace pelvora {

namespace {

bool isBlank(const std::optional<QString>& text) {
    return !text || isVisiblyEmpty(*text);
}

// Twice the sorting weight of a UTF-16 code unit, so that the half steps stay integers.
int persianWeight2(char16_t u) {
    // Doubling leaves an odd number free between neighbouring code units: ج weighs 3160 and ح
    // 3162, so چ fits in at 3161. Letters given one weight, such as ک and ك, compare as equal.
    switch (u) {
    case 0x0647:
        return 0x0648 * 2; // ه after و
    case 0x0648:
        return 0x0647 * 2; // و before ه
    case 0x067E:
        return 1577 * 2; // پ between ب and ت
    case 0x0686:
        return 3161; // چ after ج
    case 0x0698:
        return 3173; // ژ after ز
    case 0x06A9:
        return 0x0643 * 2; // ک with ك
    case 0x064A:
        return 0x06CC * 2; // ي with ی
    case 0x06AF:
        return 3207; // گ after ک
    default:
        return int(u) * 2;
    }
}

qint64 readDecimal(const QString& text) {
    const QString s = normalizeTypedNumber(text);
    qsizetype i = 0;
    const bool negative = s.startsWith(QLatin1Char('-'));
    if (negative || s.startsWith(QLatin1Char('+')))
        ++i;
    // Covers both the empty text and a sign with nothing after it.
    if (i == s.size())
        throw FormatError("not an integer: " + text.toStdString());
    quint64 value = 0;
    // The negative side reaches one further, to 2^63, so that the smallest qint64 can be read.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    for (; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        if (u < u'0' || u > u'9')
            throw FormatError("not an integer: " + text.toStdString());
        // Tested before multiplying, so that value cannot wrap: at 922337203685477580 a further 7
        // is taken, but a further 8 only when the number is negative.
        if (value > (limit - (u - u'0')) / 10)
            throw FormatError("integer too large: " + text.toStdString());
        value = value * 10 + (u - u'0');
    }
    // Negated while still unsigned, because 2^63 does not fit a positive qint64.
    return negative ? qint64(quint64(0) - value) : qint64(value);
}

} // namespace

// A leading zero decides the expected length: 09123456789 has 11 characters, 9123456789 has 10.
// `optional` lets a blank text through, not a malformed one.
std::optional<QString> validateMobile(const std::optional<QString>& text, bool optional) {
    if (isBlank(text))
        return optional ? std::nullopt : std::optional<QString>(QStringLiteral("تلفن همراه را وارد کنید."));
    const QString& t = *text;
    if (t.startsWith(QLatin1Char('0'))) {
        if (t.size() == 11 && t[1] == QLatin1Char('9'))
            return std::nullopt;
    } else if (t.startsWith(QLatin1Char('9'))) {
        if (t.size() == 10)
            return std::nullopt;
    }
    return QStringLiteral("تلفن همراه نامعتبر است.");
}

// Compares with ASCII digits, so a code in Persian digits is refused unless it was mapped before.
std::optional<QString> validateLoginCode(const std::optional<QString>& text) {
    if (isBlank(text))
        return QStringLiteral("کد ورود را وارد کنید.");
    for (const QChar ch : *text)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return QStringLiteral("فقط اعداد");
    return std::nullopt;
}

std::optional<QString> validateEmail(const std::optional<QString>& text, bool optional) {
    if (isBlank(text))
        return optional ? std::nullopt : std::optional<QString>(QStringLiteral("ایمیل را وارد کنید."));
    // Anchored at both ends (\A, \z): "$" alone would also accept a final newline.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral(
            R"RE(^(([^<>()[\]\\.,;:\s@\"]+(\.[^<>()[\]\\.,;:\s@\"]+)*)|(\".+\"))@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\])|(([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,}))$)RE")),
        QRegularExpression::UseUnicodePropertiesOption);
    if (pattern.match(*text).hasMatch())
        return std::nullopt;
    return QStringLiteral("ایمیل نامعتبر است.");
}

std::optional<QString> validateNoBidiControls(const QString& text) {
    if (!hasBidiControls(text))
        return std::nullopt;
    return QStringLiteral("نویسه\u200cهای پنهان تغییر جهت در متن پذیرفته نیست؛ آن\u200cها را پاک کنید.");
}

QString fieldTrimmedText(const QString& text) {
    return text.trimmed();
}

// trimmed() leaves U+200C in place, so a text of that mark alone is returned here, though
// isVisiblyEmpty counts it as empty.
std::optional<QString> fieldTextOrNull(const QString& text) {
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

qint64 fieldInt(const QString& text) {
    return readDecimal(text);
}

// Absent only for a text of no characters; one of blanks goes on to readDecimal and throws.
std::optional<qint64> fieldIntOrNull(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    return readDecimal(text);
}

qint64 fieldMobileNumber(const QString& text) {
    const qint64 number = readDecimal(text);
    // The upper bound keeps the addition below from overflowing.
    if (number < 0 || number > std::numeric_limits<qint64>::max() - 980000000000)
        throw FormatError("not a mobile number: " + text.toStdString());
    // Adding works as prefixing because ten digits fill the ten zeros: 09123456789 is read as
    // 9123456789 and gives 989123456789.
    return number + 980000000000;
}

int comparePersianText(const QString& a, const QString& b) {
    // The zero-width non-joiner only shapes the letters around it: it takes no place in the order.
    constexpr char16_t nonJoiner = 0x200C;
    qsizetype i = 0;
    qsizetype j = 0;
    while (true) {
        while (i < a.size() && a[i].unicode() == nonJoiner)
            ++i;
        while (j < b.size() && b[j].unicode() == nonJoiner)
            ++j;
        // Joiners are skipped before the ends are tested, so a trailing one does not make its text
        // the longer.
        if (i == a.size() || j == b.size())
            break;
        const int wa = persianWeight2(a[i].unicode());
        const int wb = persianWeight2(b[j].unicode());
        if (wa != wb)
            return wa < wb ? -1 : 1;
        ++i;
        ++j;
    }
    // With equal weights so far, the text that ends first sorts first. A result of 0 does not mean
    // identical texts: "علي" and "علی" give 0.
    const bool aDone = i == a.size();
    const bool bDone = j == b.size();
    if (aDone && bDone)
        return 0;
    return aDone ? -1 : 1;
}

// "50%" becomes "%50\%%". An absent text stays absent, while an empty one becomes "%%", which any
// text matches.
std::optional<QString> toLikePattern(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    QString escaped = *text;
    escaped.replace(QLatin1String("\\"), QLatin1String("\\\\")); // the escape character itself first
    escaped.replace(QLatin1String("%"), QLatin1String("\\%"));
    escaped.replace(QLatin1String("_"), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QString joinWithAnd(const QStringList& titles) {
    return titles.join(QStringLiteral(" و "));
}

std::optional<QString> validateTitleRequired(const QString& text) {
    if (isVisiblyEmpty(text))
        return QStringLiteral("عنوان را وارد کنید.");
    return std::nullopt;
}

} // namespace pelvora
