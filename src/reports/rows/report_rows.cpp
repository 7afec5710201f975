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

} // namespace pelvora
