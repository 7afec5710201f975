/*
 * Stateless helpers for digits, invisible marks, grouping and matching in Persian, Arabic and
 * Latin text. digitValueOf is the base for turning digits into ASCII; the functions on it differ
 * in what they do with other characters: toLatinDigits drops them, mapDigitsToLatin keeps them,
 * and normalizeTypedNumber keeps them except for group separators, direction marks and the minus
 * sign. Results are returned as new values and the arguments stay as they were.
 */
#include "core/l10n/persian_text.h"

#include <QList>
#include <QStringView>

#include <algorithm>

namespace pelvora {

// Gives -1 for anything outside the three digit ranges; 0 is a real digit, so callers must test
// for >= 0.
int digitValueOf(char32_t ch) {
    if (ch >= U'0' && ch <= U'9')
        return int(ch - U'0');
    if (ch >= 0x06F0 && ch <= 0x06F9)
        return int(ch - 0x06F0);
    if (ch >= 0x0660 && ch <= 0x0669)
        return int(ch - 0x0660);
    return -1;
}

bool isVisiblyEmpty(const QString& text) {
    for (const char32_t ch : QStringView(text).toUcs4()) {
        if (QChar::isSpace(ch))
            continue;
        // Zero-width marks such as U+200C and U+200E are in this category, so a text of blanks and
        // such marks counts as empty, as does one without characters.
        if (QChar::category(ch) == QChar::Other_Format)
            continue;
        return false;
    }
    return true;
}

namespace {

bool isBidiControl(QChar ch) {
    const char16_t u = ch.unicode();
    // Embeddings, overrides and isolates with their closing characters; the single marks U+200E,
    // U+200F and U+061C lie outside both ranges and stay in the text.
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

} // namespace

QString withoutBidiControls(const QString& text) {
    if (!hasBidiControls(text))
        return text;
    QString out = text;
    out.removeIf(isBidiControl);
    return out;
}

bool hasBidiControls(const QString& text) {
    return std::any_of(text.begin(), text.end(), isBidiControl);
}

QString isolatedText(const QString& text) {
    // Inner controls are removed first because a stray U+2069 would close the isolate early and
    // let the rest affect the text around it.
    return QChar(0x2068) + withoutBidiControls(text) + QChar(0x2069);
}

QString latinDigitOf(char32_t ch) {
    const int value = digitValueOf(ch);
    return value < 0 ? QString() : QString(QChar(u'0' + value));
}

QString latinDigitOf(QChar ch) {
    return latinDigitOf(char32_t(ch.unicode()));
}

QString toLatinDigits(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const char32_t ch : QStringView(text).toUcs4()) {
        const int value = digitValueOf(ch);
        if (value >= 0)
            out.append(QChar(u'0' + value));
    }
    return out;
}

QString mapDigitsToLatin(const QString& text) {
    QString out = text;
    for (QChar& ch : out) {
        const int value = digitValueOf(ch.unicode());
        if (value >= 0)
            ch = QChar(u'0' + value);
    }
    return out;
}

QString normalizeTypedNumber(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        // '.', '/' and U+066B are not dropped, so a decimal mark reaches the caller as typed:
        // "۱٬۲۳۴٫۵" becomes "1234٫5".
        if (u == 0x200E || u == 0x200F || u == 0x061C || u == 0x066C || u == u',')
            continue;
        if (u == 0x2212) {
            out.append(u'-');
            continue;
        }
        const int value = digitValueOf(u);
        out.append(value >= 0 ? QChar(u'0' + value) : ch);
    }
    return out;
}

QString groupInFours(const QString& text) {
    // Runs of four characters (a surrogate pair is one), a line break starting a new run: a list row's card
    // number is grouped each time the row is built.
    QString out;
    out.reserve(text.size() + text.size() / 4);
    int run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        out.append(ch);
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            out.append(text[++i]);
        if (ch == QLatin1Char('\n')) {
            run = 0;
        } else if (++run == 4) {
            out.append(QLatin1Char(' '));
            run = 0;
        }
    }
    // A full last run leaves a blank behind it: "12345678" is "1234 5678 " until trimmed.
    return out.trimmed();
}

QString localPhoneText(qint64 number) {
    QString text = QString::number(number);
    const qsizetype at = text.indexOf(QLatin1String("98"));
    if (at >= 0)
        text.replace(at, 2, QLatin1String("0"));
    return text;
}

QString toPersianDigits(const QString& text) {
    // A digit is one UTF-16 unit and no surrogate is an ASCII digit: walking units keeps pairs whole.
    QString out = text;
    for (QChar& ch : out)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            ch = QChar(0x06F0 + (ch.unicode() - u'0'));
    return out;
}

QString withoutZwnj(const QString& text) {
    QString out = text;
    out.remove(QChar(0x200C));
    return out;
}

QString matchableText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        // Folds Arabic yeh and kaf into their Persian forms and drops blanks, U+200C and direction
        // marks, so spellings that differ only in these compare equal. The result is for matching,
        // not for display.
        switch (ch.unicode()) {
        case 0x200C:
        case 0x200E:
        case 0x200F:
        case 0x061C:
            break;
        case 0x064A:
            out.append(QChar(0x06CC));
            break;
        case 0x0643:
            out.append(QChar(0x06A9));
            break;
        default:
            if (!ch.isSpace())
                out.append(ch);
        }
    }
    return out;
}

bool holdsTyped(const QString& text, const QString& typed) {
    // Both sides need the same folding. A typed text that folds to nothing, such as blanks alone,
    // is contained in every text and so matches.
    return matchableText(text).contains(matchableText(typed));
}

} // namespace pelvora
