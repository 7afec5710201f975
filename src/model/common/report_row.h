#pragma once

#include "core/l10n/jalali_date.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <variant>

namespace pelvora {

// A report cell: a number, a text or a Jalali date.
using ReportValue = std::variant<qint64, QString, JalaliDate>;

// The base of every list row: the PDF list report and the Excel export read rows through columnValue.
class ReportRow {
public:
    virtual ~ReportRow() = default;
    // The row's value for the report column of that title, or nothing for a title the row does not know.
    virtual std::optional<ReportValue> columnValue(const QString& title) const {
        Q_UNUSED(title);
        return std::nullopt;
    }

protected:
    ReportRow() = default;
    ReportRow(const ReportRow&) = default;
    ReportRow& operator=(const ReportRow&) = default;
};

} // namespace pelvora
