// Files and printouts of a list through Qt's own dialogs, against the development server, driven as a user
// does: the deposits list's export button, "اکسل", the columns dialog's "ذخیره" and a name typed into the
// save
// dialog give a workbook whose cells hold the list; "چاپ" and "پیش‌نمایش" give the report
// viewer, whose "PDF" saves the report where the name typed says and whose "چاپ" prints it to a PDF file
// through the print dialog; every file is read back. Each dialog closed with Esc leaves the screen usable,
// with nothing written and no message of success.
#include "api/funds/fund_account_api.h"
#include "api/ledger/deposit_api.h"
#include "api/ledger/deposit_use_cases.h"
#include "api/lists/list_use_cases.h"
#include "core/l10n/money.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/ledger/deposits/deposit_list_screen.h"
#include "features/lists/list_export_entry.h"
#include "model/lists/column_titles.h"
#include "reports/excel/excel_export_service.h"
#include "reports/export/export_columns_dialog.h"
#include "reports/export/list_export.h"
#include "reports/viewer/report_viewer_screen.h"
#include "support/harness/kit_window.h"
#include "support/harness/list_screen_waits.h"
#include "support/harness/spin_until.h"
#include "support/harness/user_input.h"
#include "support/reports/pdf_tools.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/lists/list_texts.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

const QString kExcelSaved = QStringLiteral("فایل اکسل با موفقیت ذخیره شد.");
const QString kPdfSaved = QStringLiteral("فایل PDF با موفقیت ذخیره شد.");

// The deposits list's export over the reports' export action, as the program registers it.
ListExportServices depositExportServices(std::shared_ptr<DepositApi> deposits) {
    auto excel = std::make_shared<ExcelExportService>([] { return Currency::rial; });
    auto exporters = std::make_shared<ListExporters>();
    exporters->deposits = [excel](QWidget* screen, ListExportJob job, DepositFilter filter,
                                  AllRowsLoader<DepositListItem> rows) {
        ListExportSpec exported;
        exported.type = job.type;
        exported.mode = depositExportMode(filter, job.permissions);
        exported.readColumns = std::move(job.readColumns);
        exported.saveColumns = std::move(job.saveColumns);
        exported.fundName = job.fundName;
        exported.filterText = describeDepositFilter(filter, job.currency);
        exported.currency = job.currency;
        exported.highlightAmounts = true;
        FetchReportRows fetch = [rows]() -> QCoro::Task<std::optional<ReportRows>> {
            auto loading = rows();
            std::optional<QList<DepositListItem>> all = co_await std::move(loading);
            if (!all)
                co_return std::nullopt;
            co_return ReportRows::of(std::move(*all));
        };
        return exportList(screen, std::move(exported), std::move(fetch), excel);
    };
    return listExportServices(exporters, GetDepositColumnsUseCase(deposits),
                              SetDepositColumnsUseCase(deposits));
}

// The first sheet of a workbook as tests/reports/xlsx_dump.py prints it.
QJsonObject workbookCells(const QString& path) {
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(PELVORA_TEST_DATA_DIR "/../reports/xlsx_dump.py"), path});
    reader.waitForFinished(60000);
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object()["cells"].toObject();
}

QString cellName(int column, int row) {
    return QStringLiteral("%1%2").arg(QChar(u'A' + column)).arg(row);
}

} // namespace

class TestExportDialogsIntegration : public QObject {
    Q_OBJECT

    DevServerFixture server_;
    std::unique_ptr<DevServerDevice> device_;
    std::shared_ptr<DepositApi> deposits_;
    std::shared_ptr<SettingsStore> settings_;
    QList<DepositListItem> serverRows_; // every deposit and withdrawal of the demo fund, newest first

    DepositListScreen* openList(KitWindow& kit) {
        DepositListUseCases useCases{FetchDepositPageUseCase(deposits_),
                                     GetDepositStatisticsUseCase(deposits_),
                                     DeleteDepositUseCase(deposits_),
                                     GetDepositSortUseCase(deposits_),
                                     SetDepositSortUseCase(deposits_, settings_),
                                     GetCurrencyUseCase(settings_),
                                     AccountChipsUseCases::over(std::make_shared<FundAccountApi>(
                                         device_->client, device_->cache, device_->prefs)),
                                     MemberPickerUseCases{},
                                     depositExportServices(deposits_)};
        SectionPageRequest request;
        request.section = DrawerMenuItem::deposits;
        const std::shared_ptr<MyFund>& fund = device_->fund;
        request.claim = TokenFundClaim{fund->id, QString(), fund->member.id, makeFundPermissions(true)};
        request.fund = fund;
        auto* list = new DepositListScreen(useCases, request);
        kit.navigator->pushRoute(list);
        return list;
    }
    // The list's export button, the entry of `type`, then the columns dialog's confirm button as it shows.
    static bool startExport(KitWindow& kit, const QString& type, const QString& confirm) {
        return chooseFromButtonMenu(kit.window.get(), list_texts::exportMenu, type) &&
               onTop<ExportColumnsDialog>(kit) && clickShown(kit.window.get(), confirm);
    }
    static QString shownMessage(const KitWindow& kit) {
        const std::optional<Message> message = kit.messages()->current();
        return message ? message->text : QString();
    }
    // The report viewer the print export pushed, once its document is built.
    static ReportViewerScreen* builtViewer(KitWindow& kit) {
        ReportViewerScreen* viewer = nullptr;
        spinUntil([&] { return (viewer = topDialog<ReportViewerScreen>(kit)) && !viewer->busy(); }, 30000);
        return viewer && !viewer->busy() ? viewer : nullptr;
    }
    static bool usable(ReportViewerScreen* viewer) {
        return spinUntil(
            [&] {
                return !viewer->busy() && reachable(viewer->pdfButton()) && reachable(viewer->printButton());
            },
            5000);
    }
    qint64 serverTotal() const {
        qint64 total = 0;
        for (const DepositListItem& row : serverRows_)
            total += row.amount;
        return total;
    }
    // Whether the PDF is the report of the whole list: its pages, and the figure of the list's signed sum
    // (the text layer of words is the report's own concern).
    void verifyReport(const QByteArray& pdf, int pages) {
        QCOMPARE(pdfPageCount(pdf), pages);
        const QString figure = formatMoney(Currency::rial, serverTotal()).section(QLatin1Char(' '), 0, 0);
        QVERIFY2(pdfText(pdf).contains(figure), qPrintable(figure));
    }

private slots:
    void initTestCase() {
        device_ = server_.startSignedIn();
        QVERIFY2(device_, qPrintable(server_.errorString()));
        deposits_ = std::make_shared<DepositApi>(device_->client, device_->prefs);
        settings_ = std::make_shared<PrefsSettingsStore>(device_->prefs);
        FetchDepositPageUseCase fetch(deposits_);
        DepositCursor cursor = firstDepositCursor(DepositSortItem::newest);
        for (int pages = 0; pages < 100; ++pages) {
            const auto page = runTask(fetch(FundId(device_->fund->id), DepositFilter{}, cursor));
            serverRows_.append(page.items);
            if (!page.nextCursor)
                break;
            cursor = *page.nextCursor;
        }
        QVERIFY(serverRows_.size() > 36); // more than one page of the report
    }
    void cleanupTestCase() {
        deposits_.reset();
        settings_.reset();
        device_.reset();
        QVERIFY(server_.stop().clean());
    }

    // Excel: the workbook saved where the typed name says (".xlsx" added), holding the chosen columns over
    // every row of the list and their total; then the same road cancelled at the save dialog.
    void excelThroughTheSaveDialog() {
        KitWindow kit;
        DepositListScreen* list = openList(kit);
        QVERIFY(listSettled(list));
        QTemporaryDir folder;

        QVERIFY(chooseFromButtonMenu(kit.window.get(), list_texts::exportMenu, list_texts::excel));
        auto* columns = onTop<ExportColumnsDialog>(kit);
        QVERIFY(columns);
        const QStringList chosen = columns->ticked();
        QVERIFY(chosen.contains(columns::amount.toString()));
        QVERIFY(clickShown(kit.window.get(), QStringLiteral("ذخیره")));
        QVERIFY(answerFileDialog(folder.filePath(QStringLiteral("deposits-1403"))));
        QVERIFY(spinUntil([&] { return shownMessage(kit) == kExcelSaved; }, 30000));
        const QString path = folder.filePath(QStringLiteral("deposits-1403.xlsx"));
        QVERIFY(QFileInfo::exists(path));

        const QJsonObject cells = workbookCells(path);
        const int header = 2; // no filter line
        for (int i = 0; i < chosen.size(); ++i)
            QCOMPARE(cells[cellName(i, header)].toObject()["value"].toString(), chosen[i]);
        const int amount = int(chosen.indexOf(columns::amount.toString()));
        const int n = int(serverRows_.size());
        double sum = 0;
        for (int r = 0; r < n; ++r) {
            const QJsonObject cell = cells[cellName(amount, header + 1 + r)].toObject();
            QCOMPARE(cell["value"].toDouble(), double(serverRows_[r].amount));
            sum += cell["value"].toDouble();
        }
        QCOMPARE(qint64(sum), serverTotal());
        QCOMPARE(
            cells[cellName(amount, header + 1 + n)].toObject()["value"].toString(),
            QStringLiteral("=SUM(%1:%2)").arg(cellName(amount, header + 1), cellName(amount, header + n)));

        // Cancelled with Esc: no file, no message, the export offered again.
        kit.messages()->dismissCurrent();
        QVERIFY(startExport(kit, list_texts::excel, QStringLiteral("ذخیره")));
        QVERIFY(cancelFileDialog());
        QVERIFY(spinUntil([&] { return kit.topContent() == list; }, 10000));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("deposits-1403.xlsx")});
        QVERIFY(shownMessage(kit).isEmpty());
        QVERIFY(startExport(kit, list_texts::excel, QStringLiteral("ذخیره")));
        QVERIFY(cancelFileDialog());
        QVERIFY(spinUntil([&] { return kit.topContent() == list; }, 10000));
    }

    // The report viewer: "PDF" saves the report where the typed name says, "چاپ" prints it to the PDF file
    // typed into the print dialog; each read back. Cancelled with Esc, nothing is written and the toolbar is
    // enabled again.
    void reportThroughTheSaveAndPrintDialogs() {
        KitWindow kit;
        DepositListScreen* list = openList(kit);
        QVERIFY(listSettled(list));
        QTemporaryDir folder;
        QVERIFY(startExport(kit, list_texts::print, QStringLiteral("پیش‌نمایش")));
        ReportViewerScreen* viewer = builtViewer(kit);
        QVERIFY(viewer);
        const int pages = viewer->pageCount();
        QVERIFY(pages > 1);

        QVERIFY(clickShown(viewer, QStringLiteral("PDF")));
        QVERIFY(cancelFileDialog());
        QVERIFY(usable(viewer));
        QVERIFY(shownMessage(kit).isEmpty());

        QVERIFY(clickShown(viewer, QStringLiteral("PDF")));
        QVERIFY(answerFileDialog(folder.filePath(QStringLiteral("deposits-report"))));
        QVERIFY(spinUntil([&] { return shownMessage(kit) == kPdfSaved; }, 30000));
        QVERIFY(usable(viewer));
        verifyReport(readFileBytes(folder.filePath(QStringLiteral("deposits-report.pdf"))), pages);

        kit.messages()->dismissCurrent();
        QVERIFY(clickShown(viewer, QStringLiteral("چاپ")));
        QVERIFY(cancelDialogWithEsc<QPrintDialog>());
        QVERIFY(usable(viewer));

        const QString printed = folder.filePath(QStringLiteral("printed-1403.pdf"));
        QVERIFY(clickShown(viewer, QStringLiteral("چاپ")));
        auto* printing = waitForDialog<QPrintDialog>();
        QVERIFY(printing);
        QCOMPARE(printing->windowTitle(), QStringLiteral("چاپ"));
        QVERIFY(answerPrintDialogToFile(printed));
        QVERIFY(usable(viewer));
        QVERIFY(spinUntil([&] { return QFileInfo(printed).size() > 0; }, 10000));
        verifyReport(readFileBytes(printed), pages);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files),
                 (QStringList{QStringLiteral("deposits-report.pdf"), QStringLiteral("printed-1403.pdf")}));
        QVERIFY(shownMessage(kit).isEmpty());
    }
};

PELVORA_TEST(TestExportDialogsIntegration)
#include "tst_export_dialogs_integration.moc"
