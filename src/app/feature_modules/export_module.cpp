/*
 * Builds one Excel export action per list and registers them together. Each action takes the
 * screen, the job, the filter and a row loader, turns them into a ListExportSpec and a row
 * fetcher, and hands both to exportList. The lists differ only in their row and filter types,
 * their mode and description functions, and whether amounts are highlighted.
 */
#include "api/settings/settings_use_cases.h"
#include "app/feature_modules/feature_modules.h"
#include "app/registration/registration_kit.h"
#include "features/lists/list_export_entry.h"
#include "model/members/member_filter_text.h"
#include "reports/excel/excel_export_service.h"
#include "reports/export/list_export.h"

namespace pelvora {

namespace {

// The loader is taken by value, so the coroutine frame keeps its own copy across the suspension.
template <class Row> QCoro::Task<std::optional<ReportRows>> loadReportRows(AllRowsLoader<Row> load) {
    auto loading = load();
    std::optional<QList<Row>> rows = co_await std::move(loading);
    // No value from the loader is passed on as no value; an empty list is different and still
    // becomes a ReportRows.
    if (!rows)
        co_return std::nullopt;
    co_return ReportRows::of(std::move(*rows));
}

// One list's export over reports' exportList: `mode` makes the export's mode of the filter and rights,
// `describe` its filter line.
template <class Row, class Filter, class Mode, class Describe>
ListExportCall<Row, Filter> exportOver(std::shared_ptr<ExcelExportService> excel, Mode mode,
                                       Describe describe, bool highlightAmounts) {
    // Everything is captured by value because the returned call outlives exportOver. Mode and
    // filter line are worked out per export, from the filter and rights of that run.
    return [excel, mode, describe, highlightAmounts](QWidget* screen, ListExportJob job, Filter filter,
                                                     AllRowsLoader<Row> rows) {
        ListExportSpec exportJob;
        exportJob.type = job.type;
        exportJob.mode = mode(filter, job.permissions);
        exportJob.readColumns = std::move(job.readColumns);
        exportJob.saveColumns = std::move(job.saveColumns);
        exportJob.fundName = job.fundName;
        exportJob.filterText = describe(filter, job.currency);
        exportJob.currency = job.currency;
        exportJob.highlightAmounts = highlightAmounts;
        // The closure keeps the loader and gives loadReportRows a copy on each call, so fetching
        // once does not use it up.
        FetchReportRows fetch = [rows = std::move(rows)] { return loadReportRows<Row>(rows); };
        return exportList(screen, std::move(exportJob), std::move(fetch), excel);
    };
}

ListExporters makeListExporters(std::shared_ptr<ExcelExportService> excel) {
    ListExporters e;
    // Row and Filter are spelled out because they appear only in the return type and cannot be
    // deduced.
    e.members =
        exportOver<MemberListItem, MemberFilter>(excel, &memberExportMode, &describeMemberFilter, false);
    // Same rows and filter line as the members, but the mode depends on the rights alone; the
    // lambda fits it to the two-argument shape that exportOver calls.
    e.withdrawnMembers = exportOver<MemberListItem, MemberFilter>(
        excel, [](const MemberFilter&, const FundPermissions& p) { return withdrawnMemberExportMode(p); },
        &describeMemberFilter, false);
    e.deposits =
        exportOver<DepositListItem, DepositFilter>(excel, &depositExportMode, &describeDepositFilter, true);
    e.incomeExpenses = exportOver<IncomeExpenseListItem, IncomeExpenseFilter>(
        excel,
        [](const IncomeExpenseFilter& f, const FundPermissions&) { return incomeExpenseExportMode(f); },
        &describeIncomeExpenseFilter, true);
    e.transfers = exportOver<TransferListItem, TransferFilter>(
        excel, [](const TransferFilter&, const FundPermissions&) { return transferExportMode(); },
        &describeTransferFilter, false);
    e.loans = exportOver<LoanListItem, LoanFilter>(excel, &loanExportMode, &describeLoanFilter, false);
    e.installments = exportOver<InstallmentListItem, InstallmentFilter>(excel, &installmentExportMode,
                                                                        &describeInstallmentFilter, false);
    // The filter line of loan turns has no amounts to format, so the currency is dropped.
    e.loanTurns = exportOver<LoanTurnListItem, LoanTurnFilter>(
        excel, [](const LoanTurnFilter&, const FundPermissions& p) { return loanTurnExportMode(p); },
        [](const LoanTurnFilter& f, Currency) { return describeLoanTurnFilter(f); }, false);
    return e;
}

} // namespace

// The Excel export of the lists, over the display currency, and each list's export action over it.
void registerExportModule(DiContainer& c) {
    registerOver<ExcelExportService, GetCurrencyUseCase>(c);
    // All the actions share the one ExcelExportService and keep it alive through their captures.
    c.registerSingleton<ListExporters>([](DiContainer& container) {
        return std::make_shared<ListExporters>(makeListExporters(container.get<ExcelExportService>()));
    });
}

} // namespace pelvora
