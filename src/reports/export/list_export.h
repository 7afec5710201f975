#pragma once

#include "core/l10n/currency.h"
#include "reports/export/list_export_modes.h"
#include "reports/pdf/list_report.h"
#include "reports/rows/report_rows.h"
#include "ui_kit/lists/fetch_all_pages.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

class ExcelExportService;

// Loads every row of the list behind the progress dialog: the rows, or nothing (cancelled, failed, empty).
using FetchReportRows = std::function<QCoro::Task<std::optional<ReportRows>>()>;

// What a list screen hands to its export action.
struct ListExportSpec {
    ExportType type = ExportType::print;
    ListExportMode mode;                      // depositExportMode(filter, claim.permissions), …
    std::function<QStringList()> readColumns; // the list's get-columns use case
    std::function<QCoro::Task<void>(QStringList)> saveColumns; // the list's set-columns use case
    QString fundName;
    std::optional<QString> filterText; // describeDepositFilter(filter, currency), …
    Currency currency = Currency::rial;
    bool highlightAmounts = false; // on for the deposit and the income and expense lists
};

// The export action of every list, once for all eight:
//  1. the stored choice brought into the mode; 2. the column chooser (cancel: nothing stored, nothing
//  loaded); 3. the choice stored (with the set-aside column at its end) before any row is loaded, so a later
//  cancel keeps it; 4. every row loaded (nothing: the action ends); 5. the print preview pushed, or the
//  workbook written through `excel`. After each awaited step it goes on only while the screen is shown.
//
// A list screen wires its export menu in a few lines:
//
//   QCoro::Task<void> DepositListScreen::exportDepositList(ExportType type) {
//       ListExportSpec job{type, depositExportMode(filter_, claim_.permissions),
//                           [uc = useCases_.getColumns] { return uc(); },
//                           [uc = useCases_.setColumns](QStringList c) { return uc(std::move(c)); },
//                           fundName_, describeDepositFilter(filter_, currency), currency, true};
//       auto fetch = fetchReportRowsOf<DepositListItem, DepositCursor>(frame_->list(), statisticsCount());
//       auto exporting = exportList(this, std::move(job), std::move(fetch), useCases_.excel);
//       co_await std::move(exporting);
//   }
//   // the menu: runGuarded(this, exportDepositList(ExportType::excel), QStringLiteral("exportDepositList"));
QCoro::Task<void> exportList(QWidget* screen, ListExportSpec job, FetchReportRows fetchAll,
                             std::shared_ptr<ExcelExportService> excel);

// fetchAllPagesWithProgress over a mounted paged list, its rows as report rows; `expectedTotal` is the
// count the statistics header shows (none while it has no figures). Nothing when the list is gone.
template <class T, class Cursor>
FetchReportRows fetchReportRowsOf(PagedList* list, std::optional<int> expectedTotal) {
    QPointer<PagedList> guard(list);
    return [guard, expectedTotal]() -> QCoro::Task<std::optional<ReportRows>> {
        if (!guard)
            co_return std::nullopt;
        auto fetching = fetchAllPagesWithProgress<T, Cursor>(guard.data(), expectedTotal);
        std::optional<QList<T>> rows = co_await std::move(fetching);
        if (!rows)
            co_return std::nullopt;
        co_return ReportRows::of(std::move(*rows));
    };
}

// The print preview page of a list report ("پیش‌نمایش چاپ" and the title over the viewer).
QWidget* makeListReportPage(ListReport report);

} // namespace pelvora
