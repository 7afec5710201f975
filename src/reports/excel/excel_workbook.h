#pragma once

#include "core/l10n/currency.h"
#include "core/l10n/jalali_date.h"
#include "reports/rows/report_rows.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace pelvora {

// One Excel export: the chosen columns, every row, and the texts of the title block.
struct ExcelExportInput {
    QStringList columns;
    QString fileSlug;
    std::optional<QString> filterText;
    QString fundName;
    QString title;
    ReportRows rows;
    bool highlightAmounts = false; // green fills for amounts of 0 or more (negative amounts are always red)
};

// The workbook could not be written; `osErrorCode` is the operating system's code when a file operation
// failed (0 otherwise).
class ExcelWriteError : public std::runtime_error {
public:
    ExcelWriteError(const std::string& what, int osErrorCode = 0)
        : std::runtime_error(what), osErrorCode(osErrorCode) {}
    int osErrorCode;
};

// Writes the right-to-left workbook of one sheet to the path (the writer writes files only):
// - row 1: the title (A1:C1), the fund's name (D1:G1), the program (H1:J1); with a filter, row 2 holds it
//   (A2:J2, aligned right, size 8); the header row t (2, or 3 with a filter): bold white on blue;
// - data rows: an amount is a number with "#,##0" (in tomans v/10, "#,##0.0" when v is not a multiple of 10),
//   red when negative, green when highlighted; a text is always written as a string, never as a formula,
//   and becomes a number only when it reads as a plain decimal number that a number keeps whole (no leading
//   zero, at most 15 digits), so "09121234567" and card numbers stay texts;
// - the total row: the header's style, and =SUM over the data rows of every column that held an amount;
// - a column is as wide as its widest formatted value (title, texts, amounts and the total) + 2;
// - a text that mixes Persian words and numbers shows Persian digits ("آذر ۱۴۰۵"), in the title block too;
// - printed on A4, landscape when the columns are wider than a portrait page, the columns fitted to the
// page's
//   width, the header row repeated on every page.
// At most 26 columns. Large sheets are written in the writer's constant-memory mode. Throws ExcelWriteError.
void writeExcelWorkbook(const QString& path, const ExcelExportInput& input, Currency currency,
                        const QDateTime& nowUtc);

// "pelvora_" + slug + "_" + yyyy-mm-dd of the Jalali day + ".xlsx".
QString excelFileName(const QString& fileSlug, const JalaliDate& today);

// Whether a text is written as a number: a plain decimal that a spreadsheet number keeps exactly.
bool excelTextIsNumber(const QString& text);

} // namespace pelvora
