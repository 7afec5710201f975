#include "reports/pdf/list_report.h"

#include "reports/pdf/report_texts.h"

#include <cmath>

namespace pelvora {

int ListReportLayout::pageFirstRow(int page) const {
    return page == 0 ? 0 : rowsPerPage * page - (hasFilter ? 1 : 0);
}

int ListReportLayout::pageEndRow(int page, int rowCount) const {
    return std::min(rowCount, rowsPerPage * (page + 1) - (hasFilter ? 1 : 0));
}

ListReportLayout layoutListReport(int rowCount, bool hasFilter, QSizeF pageSizePt) {
    ListReportLayout l;
    l.linesPerPage = std::max(4, int(std::floor((pageSizePt.height() - 52) / 20)));
    l.rowHeight = (pageSizePt.height() - 52) / l.linesPerPage;
    l.rowsPerPage = l.linesPerPage - 3;
    l.hasFilter = hasFilter;
    const int lines = rowCount + (hasFilter ? 1 : 0);
    l.pageCount = std::max(1, (lines + l.rowsPerPage - 1) / l.rowsPerPage);
    return l;
}

ListReportPages::ListReportPages(const ListReport& report, const ListReportLayout& layout, QString printDate)
    : report_(report), layout_(layout), printDate_(std::move(printDate)) {}

ListReportPage ListReportPages::next() {
    const int g = page_++;
    ListReportPage page;
    page.number = g + 1;
    page.headerLine = {reporttexts::page + u' ' + QString::number(g + 1), reporttexts::program,
                       report_.fundName, reporttexts::printDate + u' ' + printDate_, report_.title};
    if (g == 0 && report_.filterText)
        page.filterLine = report_.filterText;
    page.tableHeader.append(reporttexts::rowNumber);
    page.tableHeader += report_.columns;

    QMap<int, qint64> pageSums;
    const int end = layout_.pageEndRow(g, report_.rows.size());
    for (int i = layout_.pageFirstRow(g); i < end; ++i) {
        const ReportRow& row = report_.rows.at(i);
        ListReportPage::Row out;
        out.shaded = i % 2 == 1;
        out.cells.reserve(report_.columns.size() + 1);
        out.cells.append(QString::number(i + 1));
        for (int c = 0; c < report_.columns.size(); ++c) {
            const std::optional<ReportValue> value = row.columnValue(report_.columns[c]);
            if (value)
                if (const auto* amount = std::get_if<qint64>(&*value))
                    pageSums[c] += *amount;
            out.cells.append(reportCellText(value, report_.currency));
        }
        page.rows.append(std::move(out));
    }
    page.sumRow.append(reporttexts::sum);
    for (int c = 0; c < report_.columns.size(); ++c) {
        const auto found = pageSums.constFind(c);
        if (found == pageSums.constEnd()) {
            page.sumRow.append(QString());
            continue;
        }
        const qint64 running = totals_.value(c, 0) + *found;
        totals_[c] = running;
        page.sumRow.append(reportCellText(ReportValue(running), report_.currency));
    }
    return page;
}

} // namespace pelvora
