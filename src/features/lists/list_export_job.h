#pragma once

#include "core/l10n/currency.h"
#include "core/session/fund_permissions.h"
#include "ui_kit/lists/chrome/export_type.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

// The export action of a list screen. The export itself (column chooser, the choice stored, the preview or
// the workbook) lives in the reports layer, a sibling the screens may not include: the app registers
// ListExporters over it (app/feature_modules/export_module.cpp), one call per list, and a list's
// exportList(type) override hands over what only the screen knows:
//
//   QCoro::Task<void> DepositListScreen::exportList(ExportType type) {
//       const ListExportServices& services = useCases_.exporting; // listExportServices(…)
//       return exportRows(type, exportCall(services, &ListExporters::deposits), services, filter_,
//       currency_);
//   }
//
// (exportRows of FundListScreen: the job, then every page loaded behind the progress dialog.)
// The call goes on after each of its awaits only while the screen is shown.
struct ListExportJob {
    ExportType type = ExportType::print;
    QString fundName;
    FundPermissions permissions; // the signed-in member's in the open fund
    Currency currency = Currency::rial;
    std::function<QStringList()> readColumns;                  // the list's get-columns use case
    std::function<QCoro::Task<void>(QStringList)> saveColumns; // the list's set-columns use case
};

struct ListExporters; // list_export_entry.h

// What a list's use cases hold for its export: the exporters the app registered (none: the export stays a
// not-available page) and the list's two column use cases.
struct ListExportServices {
    std::shared_ptr<ListExporters> exporters;
    std::function<QStringList()> readColumns;
    std::function<QCoro::Task<void>(QStringList)> saveColumns;
};

// Loads every row of the list (the remaining pages behind the progress dialog): all rows, or nothing when it
// was cancelled, failed, found no rows or the list went away.
template <class Row> using AllRowsLoader = std::function<QCoro::Task<std::optional<QList<Row>>>()>;

// One list's export: the screen it starts from, the job, the list's filter (it chooses the export's mode
// and its filter line) and the loader of every row.
template <class Row, class Filter>
using ListExportCall = std::function<QCoro::Task<void>(QWidget* screen, ListExportJob job, Filter filter,
                                                       AllRowsLoader<Row> rows)>;

} // namespace pelvora
