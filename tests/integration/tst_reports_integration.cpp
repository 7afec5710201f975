// The list exports against the development server: the deposits of the demo fund under a filter, exported to
// a PDF and to a workbook with a changed column choice, both read back with their readers. With
// PELVORA_REPORTS_DIR set, it also writes sample PDF and XLSX files of every list there (scripts/reports).
#include "api/funds/fund_use_cases.h"
#include "api/ledger/deposit_api.h"
#include "api/ledger/deposit_use_cases.h"
#include "api/ledger/income_expense_api.h"
#include "api/ledger/income_expense_use_cases.h"
#include "api/ledger/transfer_api.h"
#include "api/ledger/transfer_use_cases.h"
#include "api/loans/installments/installment_api.h"
#include "api/loans/installments/installment_use_cases.h"
#include "api/loans/loan_api.h"
#include "api/loans/loan_use_cases.h"
#include "api/loans/turns/loan_turn_api.h"
#include "api/loans/turns/loan_turn_use_cases.h"
#include "api/members/member_api.h"
#include "core/base/clock.h"
#include "core/l10n/money.h"
#include "model/lists/column_titles.h"
#include "reports/excel/excel_export_service.h"
#include "reports/export/export_columns_dialog.h"
#include "reports/export/list_export.h"
#include "reports/pdf/list_report_pdf.h"
#include "reports/viewer/report_viewer_screen.h"
#include "support/harness/kit_window.h"
#include "support/harness/spin_until.h"
#include "support/harness/user_input.h"
#include "support/reports/pdf_tools.h"
#include "support/servers/dev_server_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// A signed-in device with a repository for each list that can be exported. They share the base
// device's client and prefs, so one session serves them all; the fixture creates this type through
// startSignedIn<ReportsDevice>().
struct ReportsDevice : DevServerDevice {
    explicit ReportsDevice(const DevServerFixture& server) : DevServerDevice(server) {
        deposits = std::make_shared<DepositApi>(client, prefs);
        entries = std::make_shared<IncomeExpenseApi>(client, prefs);
        transfers = std::make_shared<TransferApi>(client, prefs);
        loans = std::make_shared<LoanApi>(client, prefs);
        installments = std::make_shared<InstallmentApi>(client, prefs);
        turns = std::make_shared<LoanTurnApi>(client, prefs);
        // The middle argument is null: this repository is built without a response cache.
        members = std::make_shared<MemberApi>(client, nullptr, prefs);
    }
    std::shared_ptr<DepositApi> deposits;
    std::shared_ptr<IncomeExpenseApi> entries;
    std::shared_ptr<TransferApi> transfers;
    std::shared_ptr<LoanApi> loans;
    std::shared_ptr<InstallmentApi> installments;
    std::shared_ptr<LoanTurnApi> turns;
    std::shared_ptr<MemberApi> members;
};

// Every row of a list, page after page.
template <class Row, class Cursor, class Fetch> QCoro::Task<QList<Row>> everyRow(Fetch fetch, Cursor cursor) {
    QList<Row> rows;
    // Follows nextCursor until a page comes without one. The limit makes a list that does not end
    // throw instead of looping for good; 500 pages are accepted if the last carries no cursor.
    for (int pages = 0; pages < 500; ++pages) {
        auto fetching = fetch(cursor);
        auto page = co_await std::move(fetching);
        rows.append(page.items);
        if (!page.nextCursor)
            co_return rows;
        cursor = *page.nextCursor;
    }
    throw std::runtime_error("the list did not end");
}

// Hands the file to a Python script and parses the JSON it prints. If the script fails or prints
// no valid JSON, the result is an empty object, so the caller sees missing cells and its
// comparisons fail.
QJsonObject readWorkbook(const QString& path) {
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(PELVORA_TEST_DATA_DIR "/../reports/xlsx_dump.py"), path});
    reader.waitForFinished(60000);
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

// Clicks a check box where it reacts: on its mark or text, not the blank the row leaves beside them.
void tickByHand(QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    // initFrom copies the widget's general state but not its label. The click rectangle depends on
    // the width of the text, so the text has to be set before asking the style.
    option.text = box->text();
    clickWidget(box, box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box).center());
}

// Prints the previewed report as a user does: "چاپ", then Qt's print dialog answered with a PDF file.
QByteArray printedByHand(ReportViewerScreen* viewer, const QString& path) {
    // An empty result stands for a button or print dialog that could not be worked; the caller's
    // page count check then fails.
    if (!clickShown(viewer, QStringLiteral("چاپ")) || !answerPrintDialogToFile(path))
        return {};
    // Being idle is not enough, as the viewer may be idle before printing begins, so the file must
    // also have content.
    spinUntil([&] { return !viewer->busy() && QFileInfo(path).size() > 0; }, 30000);
    return readFileBytes(path);
}

} // namespace

// Compares what the exports produce with the rows read directly from the server. The main test
// sends one filter through the column dialog twice, first to a print preview and then to a
// workbook, and carries the column choice from the first pass to the second. The other test writes
// sample files and does nothing unless its environment variable is set. Both use the device and
// fund id that initTestCase sets up.
class TestReportsIntegration : public QObject {
    Q_OBJECT

private:
    DevServerFixture server_;
    std::unique_ptr<ReportsDevice> demo_;
    qint64 fundId_ = 0;

    // The amount starts at 1 and has no upper end, so zero amounts are left out. Each call builds
    // an equal filter, which lets the expected rows, the export and its description match.
    DepositFilter depositsOnly() const {
        DepositFilter f;
        f.includeDeposits = true;
        f.amount = MoneyRange{qint64(1), std::nullopt};
        return f;
    }
    // The fetch lambda refers to locals of this method. That holds because runTask returns only
    // once the whole list has been read.
    QList<DepositListItem> deposits(const DepositFilter& filter) {
        FetchDepositPageUseCase fetch(demo_->deposits);
        const FundId fund(fundId_);
        return runTask(
            everyRow<DepositListItem>([&](const DepositCursor& c) { return fetch(fund, filter, c); },
                                      firstDepositCursor(DepositSortItem::newest)));
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void depositExportsWithAChangedChoice();
    void samplesOfEveryList();
};

void TestReportsIntegration::initTestCase() {
    demo_ = server_.startSignedIn<ReportsDevice>();
    QVERIFY2(demo_, qPrintable(server_.errorString()));
    fundId_ = demo_->fund->id;
}

void TestReportsIntegration::cleanupTestCase() {
    // The device is released before the server stops, so its connections do not outlast the
    // process they lead to.
    demo_.reset();
    QVERIFY(server_.stop().clean());
}

void TestReportsIntegration::depositExportsWithAChangedChoice() {
    const QList<DepositListItem> expected = deposits(depositsOnly());
    QVERIFY(expected.size() > 36); // more than one page of the report
    // Summed here independently of the reports; later compared with the grand total in the PDF and
    // with the cells of the workbook.
    qint64 total = 0;
    for (const DepositListItem& d : expected) {
        QVERIFY(d.amount > 0);
        total += d.amount;
    }

    KitWindow window;
    auto* screen = new QWidget;
    window.navigator->pushRoute(screen);
    // Stands in for the saved column choice: readColumns returns it and saveColumns replaces it.
    // It starts with the date before the amount, the reverse of the order the dialog is expected
    // to give back.
    QStringList stored = {columns::date.toString(), columns::amount.toString()};
    QTemporaryDir dir;
    const QString xlsxPath = dir.filePath(QStringLiteral("deposits.xlsx"));
    auto excel = std::make_shared<ExcelExportService>([] { return Currency::rial; }, ExcelPlatform::system());
    const DepositFilter filter = depositsOnly();
    const std::optional<QString> filterText = describeDepositFilter(filter, Currency::rial);
    QVERIFY(filterText);
    DepositApi* api = demo_->deposits.get();
    const FundId fund(fundId_);

    // The order matters: the print pass ticks two more columns and saves them, and the Excel pass
    // confirms the dialog untouched, so its workbook shows whether the saved choice was read back.
    for (ExportType type : {ExportType::print, ExportType::excel}) {
        ListExportSpec job;
        job.type = type;
        job.mode = depositExportMode(filter, makeFundPermissions(true));
        job.readColumns = [&stored] { return stored; };
        job.saveColumns = [&stored](QStringList c) -> QCoro::Task<void> {
            stored = c;
            co_return;
        };
        job.fundName = demo::kFundName;
        job.filterText = filterText;
        job.currency = Currency::rial;
        job.highlightAmounts = true;
        FetchReportRows fetch = [api, fund, filter]() -> QCoro::Task<std::optional<ReportRows>> {
            // A shared_ptr with an empty owner points at the repository without keeping it alive.
            // demo_ owns it and holds it until cleanupTestCase, which is after this export has
            // ended.
            FetchDepositPageUseCase page(std::shared_ptr<DepositRepository>(std::shared_ptr<void>(), api));
            auto loading =
                everyRow<DepositListItem>([&](const DepositCursor& c) { return page(fund, filter, c); },
                                          firstDepositCursor(DepositSortItem::newest));
            QList<DepositListItem> rows = co_await std::move(loading);
            co_return ReportRows::of(std::move(rows));
        };
        // done and error are handed over by address and are declared before driver, so they
        // outlive it.
        bool done = false;
        std::exception_ptr error;
        auto driver = pelvora::test::detail::driveVoid(exportList(screen, job, fetch, excel), &error, &done);
        ExportColumnsDialog* dialog = nullptr;
        // The export runs as a coroutine beside the test, so the dialog appears some time after
        // the call. The condition also stores the pointer it finds.
        QVERIFY(
            spinUntil([&] { return (dialog = qobject_cast<ExportColumnsDialog*>(window.topContent())); }));
        if (type == ExportType::print) {
            // The ticks are listed as amount, date although they were stored as date, amount: the
            // dialog uses its own column order.
            QCOMPARE(dialog->ticked(), (QStringList{columns::amount.toString(), columns::date.toString()}));
            for (const QString& column : {columns::depositor.toString(), columns::id.toString()})
                tickByHand(dialog->box(column));
        }
        clickWidget(dialog->confirmButton());
        // Only the workbook asks where to save; the print pass goes on to the preview.
        if (type == ExportType::excel)
            QVERIFY(answerFileDialog(xlsxPath, 60000));
        QVERIFY(spinUntil([&] { return done; }, 60000));
        QVERIFY(!error);
    }
    // Depositor and id were ticked last but are saved second and fourth, in the dialog's order and
    // not in the order of clicking. The position also gives the workbook letter: amount is A and
    // id is D.
    const QStringList chosen{columns::amount.toString(), columns::depositor.toString(),
                             columns::date.toString(), columns::id.toString()};
    QCOMPARE(stored, chosen);

    // The preview: portrait and landscape pages, the title, the fund and the grand total on the last page.
    KitWindow::settle();
    // The report page is found among the routes by its object name, since the workbook pass ran
    // after the preview was opened.
    QWidget* page = nullptr;
    for (Route* route : window.navigator->routes())
        if (route->content()->objectName() == QStringLiteral("reportPage"))
            page = route->content();
    QVERIFY(page);
    auto* viewer = page->findChild<ReportViewerScreen*>();
    QVERIFY(spinUntil([viewer] { return !viewer->busy(); }, 30000));
    const int n = int(expected.size());
    // Rounds up n rows plus the total row at 36 to a page. With n = 37 that is 73 / 36 = 2 pages;
    // with n = 36 the total row alone still needs the second page, 72 / 36 = 2.
    QCOMPARE(viewer->pageCount(), (n + 1 + 35) / 36);
    const QByteArray portrait = printedByHand(viewer, dir.filePath(QStringLiteral("p.pdf")));
    QCOMPARE(pdfPageCount(portrait), (n + 1 + 35) / 36);
    QCOMPARE(pdfTitle(portrait), depositExportMode(filter, makeFundPermissions(true)).title);
    const QString text = pdfText(portrait);
    // The printed text must hold the chosen column titles, the report title, the fund, the grand
    // total and the first row's amount.
    QStringList parts = chosen;
    parts << QStringLiteral("واریزهای سپرده") << demo::kFundName << formatMoney(Currency::rial, total)
          << formatMoney(Currency::rial, expected.first().amount);
    for (const QString& part : parts)
        QVERIFY2(pdfTextHolds(text, part), qPrintable(part + " in: " + text.left(600)));
    // No amount or date is cut: nothing but free text ends in "…".
    QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("\\d…"))), qPrintable(text));
    QVERIFY(clickShown(viewer, QStringLiteral("جهت صفحه")));
    // Turning the page makes the viewer work again, so printing waits until it is idle.
    QVERIFY(spinUntil([viewer] { return !viewer->busy(); }, 30000));
    // The same rounding with 24 rows to a landscape page: n = 47 gives 71 / 24 = 2 pages and n =
    // 48 gives 72 / 24 = 3.
    QCOMPARE(pdfPageCount(printedByHand(viewer, dir.filePath(QStringLiteral("l.pdf")))), (n + 1 + 23) / 24);

    // The workbook: right to left, the filter on row 2, the header on row 3, the filtered rows, the SUM row.
    const QJsonObject book = readWorkbook(xlsxPath);
    QVERIFY(book["rtl"].toBool());
    const QJsonObject cells = book["cells"].toObject();
    QCOMPARE(cells["A2"].toObject()["value"].toString(), *filterText);
    // Column i becomes a letter counted from A, so i = 1 reads B3 and must hold the second chosen
    // title.
    for (int i = 0; i < chosen.size(); ++i)
        QCOMPARE(cells[QStringLiteral("%1%2").arg(QChar(u'A' + i)).arg(3)].toObject()["value"].toString(),
                 chosen[i]);
    // Data fills rows 4 to 3 + n and the total follows. With n = 40 the total is in A44 and its
    // formula is =SUM(A4:A43).
    QCOMPARE(cells[QStringLiteral("A%1").arg(4 + n)].toObject()["value"].toString(),
             QStringLiteral("=SUM(A4:A%1)").arg(3 + n));
    // The reader gives the total cell as formula text, so the numbers are added up here. Doubles
    // hold whole numbers exactly up to 2^53, which keeps the comparison with the integer total
    // exact below that.
    double sum = 0;
    for (int r = 4; r < 4 + n; ++r)
        sum += cells[QStringLiteral("A%1").arg(r)].toObject()["value"].toDouble();
    QCOMPARE(qint64(sum), total);
    // Column D is the id, so this also shows that the first data row is the first expected deposit
    // and the sort order was kept.
    QCOMPARE(cells[QStringLiteral("D%1").arg(4)].toObject()["value"].toDouble(), double(expected.first().id));
}

// Every list with every column its default mode offers, as PDF and XLSX, for review.
void TestReportsIntegration::samplesOfEveryList() {
    const QString out = qEnvironmentVariable("PELVORA_REPORTS_DIR");
    // An ordinary run skips here, before anything is fetched or written.
    if (out.isEmpty())
        QSKIP("PELVORA_REPORTS_DIR is not set");
    QDir().mkpath(out);
    const FundId fund(fundId_);
    const FundPermissions all = makeFundPermissions(true);
    // Writes one list twice, as PDF and as XLSX, from the same mode and rows. A failed QVERIFY
    // inside the lambda returns from the lambda alone, so the lists after it are still tried.
    const auto write = [&](const ListExportMode& mode, ReportRows rows,
                           const std::optional<QString>& filterText) {
        const ListReport report{Currency::rial, demo::kFundName,       mode.title, mode.fileSlug,
                                filterText,     mode.availableColumns, rows};
        QFile pdf(QDir(out).filePath(listReportFileName(report)));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        // Up to eight columns are printed in portrait; from nine on the page is landscape.
        pdf.write(buildListReportPdf(
            report,
            a4PageFormat(mode.availableColumns.size() > 8 ? QPageLayout::Landscape : QPageLayout::Portrait)));
        const ExcelExportInput input{
            mode.availableColumns, mode.fileSlug, filterText, demo::kFundName, mode.title, rows, true};
        // The name is built from the mode's slug and today's Jalali date, so a second run on the
        // same day into the same directory writes to the same name.
        writeExcelWorkbook(QDir(out).filePath(excelFileName(mode.fileSlug, jalaliToday())), input,
                           Currency::rial, Clock::instance().now());
    };
    // Deposits are written twice: unfiltered without a filter text, then filtered with the
    // description that belongs to the filter.
    write(depositExportMode({}, all), ReportRows::of(deposits({})), std::nullopt);
    write(depositExportMode(depositsOnly(), all), ReportRows::of(deposits(depositsOnly())),
          describeDepositFilter(depositsOnly(), Currency::rial));
    // The use case is a local that the fetch lambda refers to, which works because runTask
    // finishes before write is called. The lists below follow the same pattern.
    FetchIncomeExpensePageUseCase entries(demo_->entries);
    write(incomeExpenseExportMode({}),
          ReportRows::of(runTask(everyRow<IncomeExpenseListItem>(
              [&](const IncomeExpenseCursor& c) { return entries(fund, IncomeExpenseFilter{}, c); },
              firstIncomeExpenseCursor(IncomeExpenseSortItem::newest)))),
          std::nullopt);
    FetchTransferPageUseCase transfers(demo_->transfers);
    write(transferExportMode(),
          ReportRows::of(runTask(everyRow<TransferListItem>(
              [&](const TransferCursor& c) { return transfers(fund, TransferFilter{}, c); },
              firstTransferCursor(TransferSortItem::newest)))),
          std::nullopt);
    FetchLoanPageUseCase loans(demo_->loans);
    write(loanExportMode({}, all),
          ReportRows::of(runTask(
              everyRow<LoanListItem>([&](const LoanCursor& c) { return loans(fund, LoanFilter{}, c); },
                                     firstLoanCursor(LoanSortItem::lastLending)))),
          std::nullopt);
    FetchInstallmentPageUseCase installments(demo_->installments);
    write(installmentExportMode({}, all),
          ReportRows::of(runTask(everyRow<InstallmentListItem>(
              [&](const InstallmentCursor& c) { return installments(fund, InstallmentFilter{}, c); },
              firstInstallmentCursor(InstallmentSortItem::unpaidDueDate)))),
          std::nullopt);
    FetchLoanTurnPageUseCase turns(demo_->turns);
    write(loanTurnExportMode(all),
          ReportRows::of(runTask(everyRow<LoanTurnListItem>(
              [&](const LoanTurnCursor& c) { return turns(fund, LoanTurnFilter{}, c); },
              firstLoanTurnCursor()))),
          std::nullopt);
    // Members are fetched from the repository directly and not through a use case; demo_ keeps it
    // alive during the loop.
    MemberApi* members = demo_->members.get();
    // Current and withdrawn members are separate lists with their own export modes, so each gets
    // its own pair of files.
    for (bool withdrawn : {false, true}) {
        const MemberFilter filter = makeMemberFilter(withdrawn);
        const QList<MemberListItem> rows = runTask(everyRow<MemberListItem>(
            [&](const MemberCursor& c) { return members->fetchMemberPage(fund, filter, c, false); },
            firstMemberCursor(withdrawn ? MemberSortItem::lastName : MemberSortItem::lastName)));
        write(withdrawn ? withdrawnMemberExportMode(all) : memberExportMode(filter, all),
              ReportRows::of(rows), std::nullopt);
    }
    qInfo("samples in %s", qPrintable(out));
}

PELVORA_TEST(TestReportsIntegration)
#include "tst_reports_integration.moc"
