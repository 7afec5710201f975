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
        QStringList cells;   // the row number, then the columns
        QList<bool> figures; // per cell: an amount, a date, an id or a number, which is never cut
        bool shaded = false;
    };
    QList<Row> rows;
    QStringList sumRow; // "جمع", then the running totals (empty where the page has no integer)
};

// What one column of the table needs, in points at the table's size of 9: its widest text that is never cut
// (an amount, a date, an id, a number), its widest text of all, and its title on one line and, broken on
// two lines, the wider of them at the wrapped title's size (listTitleWrapSizePt).
struct ListColumnNeeds {
    double figures = 0;
    double texts = 0;
    double title = 0;
    double wrappedTitle = 0;
};
inline constexpr double listTitleWrapSizePt = 7;
// Free points beside a cell's text (both sides together).
inline constexpr double listCellPadding = 6;
// The least room of a free text, at 9 points (its first seven or eight letters).
inline constexpr double listFreeTextLeast = 36;

// How the table shares the page's width: the size of its text, the columns of each set of pages, each
// column's width and the row-number column's.
struct ListColumnPlan {
    int fontSizePt = 9;
    QList<QList<int>> groups; // column indexes; more than one set when the columns need more than a page
    QList<double> widths;     // by column index, in points
    double numberWidth = 0;
    // Whether a column's title is broken on two lines.
    QList<bool> wrapsTitle;
};

// Fits the columns into `width` points (the row-number column, `numberWidth` at 9 points, included): every
// column gets at least its figures, its title (broken on two lines where it must) and the start of its free
// texts (listFreeTextLeast), then what is left goes
// to the free texts (a short one whole before a long one gets more), then to the titles, then to every column
// alike. When the columns do not fit so, the table is set in 8 points, then 7; when 7 is not enough, the
// columns keep 9 points and are spread, in their order, over as few sets of pages as hold them, the sets as
// alike in width as can be (a column wider than a page alone has a set of its own). Pure.
ListColumnPlan planListColumns(const QList<ListColumnNeeds>& needs, double numberWidth, double width);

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
