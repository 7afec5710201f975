// Gallery states of the reports: the column chooser of a print and an Excel export, and the report viewer
// over a deposit list report (portrait and landscape) and over the accounts report.
#include "gallery_states.h"

#include "model/ledger/deposit.h"
#include "model/ledger/deposit_filter.h"
#include "model/lists/column_titles.h"
#include "model/lists/list_descriptors.h"
#include "reports/export/export_columns_dialog.h"
#include "reports/export/list_export_modes.h"
#include "reports/pdf/accounts_report.h"
#include "reports/pdf/list_report_pdf.h"
#include "reports/pdf/report_texts.h"
#include "reports/viewer/report_viewer_screen.h"
#include "ui_kit/navigation/navigator.h"

namespace pelvora::gallery {

namespace {

const QString fundName = QStringLiteral("صندوق قرض‌الحسنه خانواده");

// Everything in a row is worked out from its index, so the same n gives the same rows on every run
// and two captures of a state can be compared.
ReportRows demoDeposits(int n) {
    const QList<PersonName> names{{QStringLiteral("علی"), QStringLiteral("محمدی")},
                                  {QStringLiteral("مریم"), QStringLiteral("احمدی")},
                                  {QStringLiteral("رضا"), QStringLiteral("کریمی")},
                                  {QStringLiteral("زهرا"), QStringLiteral("حسینی")}};
    QList<DepositListItem> rows;
    for (int i = 0; i < n; ++i) {
        DepositListItem d;
        d.id = 1000 + i;
        // Every fifth row is a withdrawal, shown by a negative amount, while the size steps
        // through four values from 500000 to 1250000. Row 3 gets 1250000, row 4 gets -500000 and
        // row 9 gets -750000.
        d.amount = (i % 5 == 4 ? -1 : 1) * (500000 + 250000 * (i % 4));
        // The month stays within 1 to 6 and the day within 1 to 28, so no index can give an
        // impossible date. Row 9 falls on day 28 (27 % 28 + 1), and row 10 wraps to day 3 (30 % 28
        // + 1).
        d.paymentDate = JalaliDate(1403, 1 + i % 6, 1 + (i * 3) % 28);
        d.forDate = DepositMonths{JalaliDate(1403, 1 + i % 6, 1), JalaliDate(1403, 1 + i % 6, 1)};
        // The id and the name come from the same i % 4, so a member id always carries the same
        // name: rows 1 and 5 are both member 2 with names[1].
        d.member = MemberRef{i % 4 + 1, std::nullopt, names[i % 4], std::nullopt};
        rows.append(d);
    }
    return ReportRows::of(std::move(rows));
}

ListReport demoReport() {
    ListReport r;
    r.fundName = fundName;
    r.title = QStringLiteral("واریزها و برداشت‌های سپرده");
    r.fileSlug = QStringLiteral("variz_bardasht");
    // This is fixed text, not derived from a filter. It agrees with the rows only because
    // demoDeposits keeps its dates in the first six months of 1403, so change the two together.
    r.filterText = QStringLiteral("تاریخ از 1403/01/01 تا 1403/06/31");
    r.columns = defaultColumns<DepositList>();
    r.rows = demoDeposits(60);
    return r;
}

AccountsReport reportAccounts() {
    FundAccount bank;
    bank.id = 1;
    bank.title = QStringLiteral("حساب قرض‌الحسنه ملت");
    bank.bank = Bank{1, QStringLiteral("بانک ملت"), QString()};
    bank.bankCardNumber = QStringLiteral("6104337812345678");
    bank.bankAccountNumber = QStringLiteral("4455667788");
    bank.bankSheba = QStringLiteral("120120000000004455667788");
    FundAccountStatistics s;
    s.deposit = 1200000000;
    s.withdrawal = 150000000;
    s.contribution = 24000000;
    s.otherIncome = 5000000;
    s.expense = 2000000;
    // The figures are typed in, not calculated, and have to agree by hand: 600000000 lent less
    // 250000000 gives the balance of 350000000, and the emergency loans below follow the same
    // pattern, 100000000 less 40000000 being 60000000.
    s.ordinaryLoan = 600000000;
    s.ordinaryLoanTo = 250000000;
    s.ordinaryLoanBalance = 350000000;
    s.ordinaryLoanBalanceCount = 3;
    s.ordinaryLoanArrears = 20000000;
    s.emergencyLoan = 100000000;
    s.emergencyLoanTo = 40000000;
    s.emergencyLoanBalance = 60000000;
    s.emergencyLoanBalanceCount = 2;
    bank.statistics = s;
    // The second account gets only an id and a title, so the report is also drawn for an account
    // whose bank fields and statistics were never filled in.
    FundAccount cash;
    cash.id = 2;
    cash.title = QStringLiteral("صندوق");
    return {Currency::rial, fundName, {bank, cash}};
}

// The page is pushed first and the waiting starts afterwards. The callbacks hold the raw viewer
// pointer, so the viewer has to stay alive until the last wait is over.
void pushViewer(Navigator* nav, ReportPainter paint, const QString& file, const QString& title,
                bool landscape) {
    auto* viewer = new ReportViewerScreen(std::move(paint), file);
    nav->pushRoute(makeReportPage(title, viewer));
    // Once the first document is built (the turn is refused while building), then the turned one.
    whenReady(
        viewer, [viewer] { return !viewer->busy(); },
        [viewer, landscape] {
            if (!landscape)
                return;
            viewer->togglePageOrientation();
            whenReady(viewer, [viewer] { return !viewer->busy(); });
        });
}

// Both choosers use the deposit list's export mode, built from an empty filter, and differ only in
// the export type. The base page is pushed before the dialog because the dialog is shown over it.
void showChooser(Navigator* nav, ExportType type) {
    QWidget* page = galleryBasePage(QStringLiteral("واریزها و برداشت‌ها"));
    nav->pushRoute(page);
    const ListExportMode mode = depositExportMode(DepositFilter{}, makeFundPermissions(true));
    showGalleryDialog(page, new ExportColumnsDialog(type, mode.title, mode.availableColumns,
                                                    defaultColumns<DepositList>()));
}

} // namespace

QList<GalleryState> reportGalleryStates() {
    // Built once and captured by value below, because the openers run after this function has
    // returned and its locals are gone.
    const QString listTitle =
        reporttexts::printPreview + QStringLiteral(" واریزها و برداشت‌های سپرده");
    return {
        {QStringLiteral("export-columns-print"), QStringLiteral("ستون‌های چاپ"),
         [](Navigator* nav) { showChooser(nav, ExportType::print); }},
        {QStringLiteral("export-columns-excel"), QStringLiteral("ستون‌های اکسل"),
         [](Navigator* nav) { showChooser(nav, ExportType::excel); }},
        {QStringLiteral("report-viewer-list-portrait"),
         QStringLiteral("پیش‌نمایش گزارش لیست"),
         [listTitle](Navigator* nav) {
             const ListReport report = demoReport();
             pushViewer(nav, listReportPainter(report), listReportFileName(report), listTitle, false);
         }},
        {QStringLiteral("report-viewer-list-landscape"),
         QStringLiteral("پیش‌نمایش گزارش لیست، افقی"),
         [listTitle](Navigator* nav) {
             const ListReport report = demoReport();
             pushViewer(nav, listReportPainter(report), listReportFileName(report), listTitle, true);
         }},
        {QStringLiteral("report-viewer-accounts"),
         QStringLiteral("پیش‌نمایش گزارش حساب‌ها"),
         [](Navigator* nav) {
             pushViewer(nav, accountsReportPainter(reportAccounts()), accountsReportFileName,
                        reporttexts::printPreview + QStringLiteral(" حساب‌ها"), false);
         }},
    };
}

} // namespace pelvora::gallery
