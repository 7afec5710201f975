#include "reports/pdf/list_report_pdf.h"

#include "core/l10n/date_text.h"
#include "reports/pdf/report_texts.h"

#include <QPagedPaintDevice>

namespace pelvora {

namespace {

constexpr double gridWidth = 0.5;
constexpr double frameWidth = 1.5;
const QColor shade(0xEE, 0xEE, 0xEE);

// Column boxes from the right: the row-number column as wide as its widest text, the others sharing the rest.
QList<QRectF> columnBoxes(ReportCanvas& canvas, double left, double right, int columns, int lastRowNumber) {
    const double numberWidth =
        std::max(canvas.textWidth(reporttexts::rowNumber), canvas.textWidth(QString::number(lastRowNumber))) +
        10;
    const double rest = (right - left - numberWidth) / std::max(1, columns);
    QList<QRectF> boxes;
    boxes.append(QRectF(right - numberWidth, 0, numberWidth, 0));
    double x = right - numberWidth;
    for (int c = 0; c < columns; ++c) {
        boxes.append(QRectF(x - rest, 0, rest, 0));
        x -= rest;
    }
    return boxes;
}

void tableRow(ReportCanvas& canvas, const QList<QRectF>& boxes, double top, double height,
              const QStringList& cells, std::optional<QColor> background, double border) {
    const QRectF whole(boxes.last().left(), top, boxes.first().right() - boxes.last().left(), height);
    if (background)
        canvas.fill(whole, *background);
    for (int i = 0; i < boxes.size() && i < cells.size(); ++i) {
        const QRectF cell(boxes[i].left(), top, boxes[i].width(), height);
        canvas.text(cell.adjusted(2, 0, -2, 0), cells[i]);
        if (i > 0)
            canvas.line(cell.topRight(), cell.bottomRight(), gridWidth);
    }
    canvas.frame(whole, border);
}

} // namespace

void paintListReport(QPagedPaintDevice& device, const ListReport& report) {
    const QFont font = loadReportFont(9);
    QFont filterFont = font;
    filterFont.setPixelSize(8);
    const QString printDate = jalaliDateText(jalaliToday(), false);

    ReportCanvas canvas(device);
    const QSizeF size = canvas.pageSize();
    const ListReportLayout layout = layoutListReport(report.rows.size(), bool(report.filterText), size);
    ListReportPages pages(report, layout, printDate);
    const double left = listReportMargins[0];
    const double right = size.width() - listReportMargins[2];
    const double h = layout.rowHeight;
    canvas.setFont(font);
    const QList<QRectF> boxes =
        columnBoxes(canvas, left, right, int(report.columns.size()), report.rows.size());

    for (int g = 0; g < layout.pageCount; ++g) {
        if (g > 0)
            canvas.newPage();
        const ListReportPage page = pages.next();
        double y = listReportMargins[1];
        canvas.setFont(font);
        canvas.spreadLine(QRectF(left, y, right - left, h), page.headerLine);
        y += h;
        if (page.filterLine) {
            canvas.setFont(filterFont);
            canvas.text(QRectF(left, y, right - left, h), *page.filterLine, Qt::AlignLeft);
            canvas.setFont(font);
            y += h;
        }
        tableRow(canvas, boxes, y, h, page.tableHeader, std::nullopt, frameWidth);
        y += h;
        for (const ListReportPage::Row& row : page.rows) {
            tableRow(canvas, boxes, y, h, row.cells, row.shaded ? std::optional<QColor>(shade) : std::nullopt,
                     gridWidth);
            y += h;
        }
        tableRow(canvas, boxes, y, h, page.sumRow, std::nullopt, frameWidth);
    }
}

ReportPainter listReportPainter(ListReport report) {
    return [report = std::move(report)](QPagedPaintDevice& device) { paintListReport(device, report); };
}

QByteArray buildListReportPdf(const ListReport& report, const QPageLayout& format) {
    return renderReportPdf([&report](QPagedPaintDevice& device) { paintListReport(device, report); }, format,
                           report.title);
}

QString listReportFileName(const ListReport& report) {
    return reporttexts::productWord + u'_' + report.fileSlug + QStringLiteral(".pdf");
}

} // namespace pelvora
