#pragma once

#include "core/l10n/currency.h"
#include "reports/rows/report_rows.h"

#include <QList>
#include <QMap>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

namespace pelvora {

// The print path's document of a list export: the chosen columns and every row of the list.
struct ListReport {
    Currency currency = Currency::rial;
    QString fundName;
    QString title;
    QString fileSlug;
    std::optional<QString> filterText;
    QStringList columns;
    ReportRows rows;
};

// The A4 page of the viewer, in points.
inline constexpr QSizeF a4PortraitPt{595.28, 841.89};

// The page arithmetic of a list report, pure. Every line of a page (header line, filter line, table header,
// data rows, sum row) is `rowHeight` high; the filter line takes the place of one data row on page 1.
//   linesPerPage = floor((height − 52) / 20), rowHeight = (height − 52) / linesPerPage,
//   rowsPerPage = linesPerPage − 3, pageCount = ceil((rows + f) / rowsPerPage), f = 1 with a filter.
// A4 portrait: 39 lines of 20.2536 and 36 rows; landscape: 27 lines of 20.1213 and 24 rows.
struct ListReportLayout {
    int linesPerPage = 0;
    double rowHeight = 0;
    int rowsPerPage = 0;
    bool hasFilter = false;
    int pageCount = 0;
    // The rows of page g (from 0): [first, end).
    int pageFirstRow(int page) const;
    int pageEndRow(int page, int rowCount) const;
};
ListReportLayout layoutListReport(int rowCount, bool hasFilter, QSizeF pageSizePt);

// Page margins of a list report (left, top, right, bottom).
inline constexpr double listReportMargins[4] = {26, 24, 26, 0};

// One page as it is painted: every text already made.
struct ListReportPage {
    int number = 1;         // from 1
    QStringList headerLine; // along the right-to-left line: page, program, fund, print date, title
    std::optional<QString> filterLine;
    QStringList tableHeader; // in reading order from the right: "ردیف", then the columns
    struct Row {
        QStringList cells; // the row number, then the columns
        bool shaded = false;
    };
    QList<Row> rows;
    QStringList sumRow; // "جمع", then the running totals (empty where the page has no integer)
};

// Builds the pages one after the other: each page's sum row carries the running total of each column up to
// its last row (the nearest earlier page's total plus this page's integers); a page without an integer in a
// column leaves that sum empty and carries nothing. Texts are never summed. Rows are shaded by their index
// over the whole document (odd: grey).
class ListReportPages {
public:
    ListReportPages(const ListReport& report, const ListReportLayout& layout, QString printDate);
    int pageCount() const { return layout_.pageCount; }
    // The next page; pages come in order, from the first.
    ListReportPage next();
    // The running totals after the pages built so far (column index → rials).
    const QMap<int, qint64>& totals() const { return totals_; }

private:
    const ListReport& report_;
    ListReportLayout layout_;
    QString printDate_;
    int page_ = 0;
    QMap<int, qint64> totals_;
};

} // namespace pelvora
