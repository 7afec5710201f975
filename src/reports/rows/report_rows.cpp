/*
 * Turns an optional report value into its cell text and tells figures from free text; an empty
 * value gives an empty text and is no figure.
 */
#include "reports/rows/report_rows.h"

#include "core/l10n/date_text.h"
#include "core/l10n/money.h"

namespace pelvora {

QString reportCellText(const std::optional<ReportValue>& value, Currency currency) {
    if (!value)
        return {};
    if (const auto* amount = std::get_if<qint64>(&*value))
        return formatMoney(currency, *amount);
    if (const auto* date = std::get_if<JalaliDate>(&*value))
        return jalaliDateText(*date, true);
    return std::get<QString>(*value);
}

bool reportValueIsFigure(const std::optional<ReportValue>& value, const QString& shown) {
    if (!value)
        return false;
    if (!std::holds_alternative<QString>(*value))
        return true;
    bool digit = false;
    int wordsWithLetters = 0;
    for (const QString& word : shown.split(u' ', Qt::SkipEmptyParts)) {
        bool letter = false;
        for (QChar c : word) {
            digit = digit || c.isDigit();
            letter = letter || c.isLetter();
        }
        wordsWithLetters += letter ? 1 : 0;
    }
    // A text is a figure when it has a digit and at most one word with letters: "12 kg" is one,
    // "Flat 12 north" is not.
    return digit && wordsWithLetters <= 1;
}

} // namespace pelvora
