/*
 * Turns the typed texts of search fields into optional filter values, and range ends back into
 * texts. Blank text becomes nullopt, while a parser's std::exception becomes SearchFieldUnreadable
 * with the Persian message given here. That type is not a std::exception itself, so callers run
 * these readers inside buildSearchFilter, which catches it.
 */
#include "ui_kit/dialogs/search_field_reading.h"

#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "core/l10n/validators.h"

namespace pelvora {

std::optional<JalaliDate> searchDayAt(const QString& text, ClockTime time) {
    auto date = readSearchField<JalaliDate>(text, QStringLiteral("تاریخ واردشده نامعتبر است."),
                                            [](const QString& t) { return fieldJalaliDate(t); });
    // The time is set only after a successful parse, so a blank field stays unset instead of
    // becoming a bare time.
    if (date)
        return date->withTime(time);
    return std::nullopt;
}

std::optional<qint64> searchAmount(const QString& text) {
    return readSearchField<qint64>(text, QStringLiteral("مبلغ واردشده نامعتبر است."),
                                   [](const QString& t) { return parseMoneyText(t); });
}

std::optional<qint64> searchId(const QString& text) {
    return readSearchField<qint64>(text, QStringLiteral("شناسه واردشده نامعتبر است."),
                                   [](const QString& t) { return fieldInt(t); });
}

std::pair<QString, QString> searchDateTexts(const std::optional<DateRange>& range) {
    std::pair<QString, QString> texts;
    // Each end is tested separately, since a range may be open on one side; the open end's text
    // stays empty and reads back as unset.
    if (range && range->from)
        texts.first = jalaliDateText(*range->from, false);
    if (range && range->to)
        texts.second = jalaliDateText(*range->to, false);
    return texts;
}

std::pair<QString, QString> searchAmountTexts(const std::optional<MoneyRange>& range, Currency currency) {
    std::pair<QString, QString> texts;
    if (range && range->from)
        texts.first = formatMoney(currency, *range->from);
    if (range && range->to)
        texts.second = formatMoney(currency, *range->to);
    return texts;
}

} // namespace pelvora
