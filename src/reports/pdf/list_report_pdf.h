#pragma once

#include "reports/pdf/list_report.h"
#include "reports/pdf/report_canvas.h"

#include <QByteArray>
#include <QPageLayout>

namespace pelvora {

// Paints a list report on a paged device (its page format as the device has it): a header line on every
// page, the filter on page 1, the table with the row-number column at the right, grey shading of odd rows
// and a sum row of running totals per page. The print date is taken once per document.
void paintListReport(QPagedPaintDevice& device, const ListReport& report);
ReportPainter listReportPainter(ListReport report);

// The PDF bytes of the report for a page format (the viewer's A4, portrait or landscape).
QByteArray buildListReportPdf(const ListReport& report, const QPageLayout& format);

// "pelvora_" + slug + ".pdf".
QString listReportFileName(const ListReport& report);

} // namespace pelvora
