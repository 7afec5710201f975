#pragma once

#include "core/l10n/currency.h"
#include "core/l10n/format_error.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace pelvora {

// Unit words; each follows the number after one blank.
inline const QString kRialWord = QStringLiteral("ریال");
inline const QString kTomanWord = QStringLiteral("تومان");

// Numbers as the fa_IR locale writes them: Persian digits, U+066C between groups of three, U+066B before the
// fraction, a negative number led by U+200E U+2212.
QString formatFaInteger(qint64 value); // pattern "#,##0"
// A number of tenths: "#,##0.#" shows the decimal only when it is not zero; alwaysFraction gives "#,##0.0".
QString formatFaTenths(qint64 tenths, bool alwaysFraction = false);

// Reads "[-]digits[.digits]" of ASCII digits as a number of tenths (further decimals truncated); absent when
// the text is no such number or does not fit.
std::optional<qint64> readDecimalTenths(const QString& ascii);

// An amount of rials in the display unit: "۱۲٬۳۴۵ ریال" or "۱٬۲۳۴٫۵ تومان".
QString formatMoney(Currency currency, qint64 rials);
// formatMoney of the amount's size, without its sign (a withdrawal or an expense shown by its size); exact
// for every qint64, the smallest included.
QString formatMoneyMagnitude(Currency currency, qint64 rials);

// An amount of rials as the number a spreadsheet cell holds in the display unit: rials, or tomans with their
// tenth (rials / 10).
inline double amountInUnit(Currency currency, qint64 rials) {
    return currency == Currency::toman ? double(rials) / 10.0 : double(rials);
}
// Whether that number has a tenth: tomans of an amount that is not a multiple of 10.
inline bool amountHasTenth(Currency currency, qint64 rials) {
    return currency == Currency::toman && rials % 10 != 0;
}
// That number as a spreadsheet's "#,##0" shows it, or "#,##0.0" withTenth: ASCII digits, ',' between groups
// of three, '.' before the tenth, a negative number led by '-' ("-1,234,567", "1,234.5").
QString formatSheetAmount(Currency currency, qint64 rials, bool withTenth);

// A money field's text back to rials: a text ending in "ریال" gives its digits, one ending in "تومان" its
// number
// ('.', '/' or U+066B as decimal point) times 10, truncated; any other text gives 0. Persian, Arabic-Indic
// and ASCII digits are read, and a leading minus (U+2212 or '-', bidi marks ignored) makes the amount
// negative. FormatError when a text with a unit word holds no readable number.
qint64 parseMoneyText(const QString& text);
// Absent when the text is empty (untrimmed), else parseMoneyText.
std::optional<qint64> fieldAmountOrNull(const QString& text);

} // namespace pelvora
