/*
 * Runs one list export as a single coroutine, from the column chooser to the print preview or the
 * workbook. The stored choice is adapted to the mode first, and that adapted form is kept across
 * the chooser because storing the answer needs its set-aside column. The chooser, the storing and
 * the loading are each awaited through a guard, and an empty or false result ends the export
 * there. The loaded rows are then moved into the one output that the export type selects.
 */
#include "reports/export/list_export.h"

#include "reports/excel/excel_export_service.h"
#include "reports/export/export_columns_dialog.h"
#include "reports/pdf/list_report_pdf.h"
#include "reports/pdf/report_texts.h"
#include "reports/viewer/report_viewer_screen.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/navigator.h"

namespace pelvora {

QCoro::Task<void> exportList(QWidget* screen, ListExportSpec job, FetchReportRows fetchAll,
                             std::shared_ptr<ExcelExportService> excel) {
    // A weak pointer, because the screen may be destroyed while the coroutine is suspended.
    QPointer<QWidget> self(screen);
    const ModeChoice brought = bringIntoMode(job.readColumns(), job.mode);
    const ExportType type = job.type;
    const QString title = job.mode.title;
    const QStringList available = job.mode.availableColumns;
    const QStringList chosen = brought.chosen;
    // The factory captures copies, so it does not depend on when the dialog is built.
    auto asking = showDialog<ExportColumnsDialog>(screen, [type, title, available, chosen] {
        return new ExportColumnsDialog(type, title, available, chosen);
    });
    auto guardedAsking = guardedRoute(self, std::move(asking));
    std::optional<QStringList> columns = co_await std::move(guardedAsking);
    if (!columns)
        co_return;

    auto storing = job.saveColumns(choiceToStore(*columns, brought));
    auto guardedStoring = guarded(self, std::move(storing));
    const bool stored = co_await std::move(guardedStoring);
    if (!stored)
        co_return;

    auto fetching = fetchAll();
    auto guardedFetching = guarded(self, std::move(fetching));
    // Two layers: the outer optional is empty when the guard stops the export, the inner one when
    // the fetch gave no rows. Both must be checked before `**rows` is read.
    std::optional<std::optional<ReportRows>> rows = co_await std::move(guardedFetching);
    if (!rows || !*rows)
        co_return;

    if (type == ExportType::print) {
        ListReport report{job.currency,   job.fundName, job.mode.title,   job.mode.fileSlug,
                          job.filterText, *columns,     std::move(**rows)};
        if (Navigator* navigator = Navigator::of(self))
            navigator->pushRoute(makeListReportPage(std::move(report)));
        co_return;
    }
    // Without a service the Excel export ends here, after the choice has been stored and the rows
    // loaded.
    if (!excel)
        co_return;
    ExcelExportInput input{*columns,       job.mode.fileSlug, job.filterText,      job.fundName,
                           job.mode.title, std::move(**rows), job.highlightAmounts};
    auto exporting = excel->exportToExcel(self, std::move(input));
    co_await std::move(exporting);
}

QWidget* makeListReportPage(ListReport report) {
    const QString title = reporttexts::printPreview + u' ' + report.title;
    // The file name and title are taken while `report` is still whole; it is moved into the
    // painter below.
    const QString fileName = listReportFileName(report);
    const QString documentTitle = report.title;
    auto* viewer = new ReportViewerScreen(listReportPainter(std::move(report)), fileName);
    viewer->setDocumentTitle(documentTitle);
    return makeReportPage(title, viewer);
}

} // namespace pelvora
