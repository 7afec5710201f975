/*
 * Runs exportList() from the column chooser to its end, for printing and for Excel, inside a test
 * window. Run supplies the column storage and the row loader and records what is called;
 * ExcelFakes replaces the save dialog and the file write. A case starts the export, waits for the
 * chooser to come up, clicks in it and then waits for the done flag before checking anything. The
 * callbacks keep pointers to these two objects, so both must live until the export has finished.
 */
#include "model/lists/column_titles.h"
#include "reports/excel/excel_export_service.h"
#include "reports/export/export_columns_dialog.h"
#include "reports/export/list_export.h"
#include "reports/viewer/report_viewer_screen.h"
#include "support/harness/kit_window.h"
#include "support/harness/run_task.h"
#include "support/harness/spin_until.h"
#include "support/reports/report_fixture_rows.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

const QString amountHeading = columns::amount.toString();
const QString fromHeading = columns::fromAccount.toString();
const QString toHeading = columns::toAccount.toString();
const QString dateHeading = columns::date.toString();

// One export run against recording fakes.
struct Run {
    // Stored as date, then amount, the reverse of the list's order, so the cases can tell whether
    // the chooser puts them back in list order.
    QStringList stored = {dateHeading, amountHeading};
    QList<QStringList> writes;
    int fetches = 0;
    QStringList storedWhenFetching;
    bool fetchGivesRows = true;
    bool done = false;
    std::exception_ptr error;
    QCoro::Task<void> driver;

    ListExportSpec job(ExportType type) {
        ListExportSpec s;
        s.type = type;
        s.mode = transferExportMode();
        s.readColumns = [this] { return stored; };
        // Saving records each call and also updates the stored choice, so a later read or the
        // loader sees the new columns.
        s.saveColumns = [this](QStringList columns) -> QCoro::Task<void> {
            writes.append(columns);
            stored = columns;
            co_return;
        };
        s.fundName = QStringLiteral("صندوق نمونه");
        s.currency = Currency::rial;
        return s;
    }
    FetchReportRows fetch() {
        return [this]() -> QCoro::Task<std::optional<ReportRows>> {
            ++fetches;
            // The copy taken here shows whether the choice was already saved when loading began;
            // looking at stored after the run could not tell the order.
            storedWhenFetching = stored;
            // No rows stands for a cancelled loading dialog, which is different from a report with
            // zero rows.
            if (!fetchGivesRows)
                co_return std::nullopt;
            // Three rows with amounts of 100, 200 and 300.
            co_return fixtureRows(3, [](int i) { return std::optional<qint64>(100 * (i + 1)); });
        };
    }
    // Returns while the export is still waiting for the user. The driver member keeps the task
    // alive, and done and error are filled in when it ends.
    void start(QWidget* screen, ExportType type, std::shared_ptr<ExcelExportService> excel = nullptr) {
        driver = pelvora::test::detail::driveVoid(exportList(screen, job(type), fetch(), std::move(excel)),
                                                  &error, &done);
    }
};

// The chooser opens asynchronously, so this keeps the event loop running until it is on top. It
// returns null if the dialog does not appear in time.
ExportColumnsDialog* chooser(KitWindow& window) {
    ExportColumnsDialog* dialog = nullptr;
    spinUntil([&] {
        dialog = qobject_cast<ExportColumnsDialog*>(window.topContent());
        return dialog != nullptr;
    });
    return dialog;
}

struct ExcelFakes {
    QString path;
    QStringList written;
    std::optional<int> failWithCode;
    bool cancel = false;
    std::shared_ptr<ExcelExportService> service() {
        ExcelPlatform p;
        p.chooseSavePath = [this](QWidget*, QString suggested) -> QCoro::Task<std::optional<QString>> {
            if (cancel)
                co_return std::nullopt;
            Q_UNUSED(suggested);
            co_return path;
        };
        // A set failure code throws before the file is opened, so written lists only the files
        // that were really written.
        p.writeFile = [this](const QString& target, const QByteArray& bytes) {
            if (failWithCode)
                throw ExcelWriteError("the file is held", *failWithCode);
            QFile file(target);
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
            written.append(target);
        };
        // Code 32 is the sharing violation in these fakes; a different code, such as 13, leads to
        // the general failure message.
        p.isSharingViolation = [](const ExcelWriteError& e) { return e.osErrorCode == 32; };
        return std::make_shared<ExcelExportService>([] { return Currency::rial; }, p);
    }
};

} // namespace

class TestListExport : public QObject {
    Q_OBJECT
private slots:
    void chooserTicksInTheListOrder();
    void cancelledChooserStoresNothing();
    void choiceStoredBeforeLoadingAndKeptOnCancel();
    void printOpensThePreview();
    void excelMessages_data();
    void excelMessages();
};

void TestListExport::chooserTicksInTheListOrder() {
    KitWindow window;
    const QStringList available{amountHeading, fromHeading, toHeading, dateHeading};
    // The initial choice contains an unknown title and the date twice; the dialog must drop the
    // first and merge the second, leaving one tick.
    auto* dialog =
        new ExportColumnsDialog(ExportType::excel, QStringLiteral("انتقال بین حساب‌ها"),
                                available, {dateHeading, QStringLiteral("ناشناخته"), dateHeading});
    window.navigator->pushRoute(dialog, {RouteKind::dialog, true, true, {}});
    QCOMPARE(ExportColumnsDialog::dialogTitle(ExportType::print, QStringLiteral("وام‌ها")),
             QStringLiteral("ستون‌های چاپ وام‌ها"));
    QCOMPARE(dialog->confirmButton()->text(), QStringLiteral("ذخیره"));
    QCOMPARE(dialog->ticked(), QStringList{dateHeading});
    // Clicked in the order to, amount, yet ticked() answers in the order of the available columns.
    dialog->box(toHeading)->click();
    dialog->box(amountHeading)->click();
    QCOMPARE(dialog->ticked(), (QStringList{amountHeading, toHeading, dateHeading}));
    // Clears the three ticks again. An export without columns makes no sense, so confirming is
    // blocked while cancelling stays possible.
    for (const QString& c : {amountHeading, toHeading, dateHeading})
        dialog->box(c)->click();
    QVERIFY(dialog->ticked().isEmpty());
    QVERIFY(!dialog->confirmButton()->isEnabled());
    QVERIFY(dialog->cancelButton()->isEnabled());
}

void TestListExport::cancelledChooserStoresNothing() {
    KitWindow window;
    auto* screen = new QWidget;
    window.navigator->pushRoute(screen);
    Run run;
    run.start(screen, ExportType::print);
    ExportColumnsDialog* dialog = chooser(window);
    QVERIFY(dialog);
    QCOMPARE(dialog->ticked(),
             (QStringList{amountHeading, dateHeading})); // the stored "تاریخ", "مبلغ" in the list's order
    dialog->cancelButton()->click();
    QVERIFY(spinUntil([&] { return run.done; }));
    QVERIFY(run.writes.isEmpty());
    QCOMPARE(run.fetches, 0);
}

void TestListExport::choiceStoredBeforeLoadingAndKeptOnCancel() {
    KitWindow window;
    auto* screen = new QWidget;
    window.navigator->pushRoute(screen);
    Run run;
    run.fetchGivesRows = false; // the loading dialog cancelled
    run.start(screen, ExportType::print);
    ExportColumnsDialog* dialog = chooser(window);
    dialog->box(fromHeading)->click();
    dialog->confirmButton()->click();
    QVERIFY(spinUntil([&] { return run.done; }));
    // The list holds three columns at loading time, so the choice was saved before the fetch.
    // Cancelling the loading afterwards does not take it back.
    QCOMPARE(run.storedWhenFetching, (QStringList{amountHeading, fromHeading, dateHeading}));
    QCOMPARE(run.stored, (QStringList{amountHeading, fromHeading, dateHeading}));
    QCOMPARE(window.topContent(), screen);
}

void TestListExport::printOpensThePreview() {
    KitWindow window;
    auto* screen = new QWidget;
    window.navigator->pushRoute(screen);
    Run run;
    run.start(screen, ExportType::print);
    chooser(window)->confirmButton()->click();
    QVERIFY(spinUntil([&] { return run.done; }));
    QVERIFY(!run.error);
    QWidget* page = window.topContent();
    QCOMPARE(page->objectName(), QStringLiteral("reportPage"));
    auto* viewer = page->findChild<ReportViewerScreen*>();
    QCOMPARE(viewer->fileName(), QStringLiteral("pelvora_enteghal_hesab.pdf"));
    // The viewer builds its pages after it is shown, so the page count is meaningful only once it
    // is no longer busy.
    QVERIFY(spinUntil([viewer] { return !viewer->busy(); }, 20000));
    QCOMPARE(viewer->pageCount(), 1);
    QVERIFY(page->findChild<QLabel*>(QStringLiteral("pageTitle"))
                ->text()
                .contains(QStringLiteral("پیش‌نمایش چاپ")));
}

void TestListExport::excelMessages_data() {
    QTest::addColumn<std::optional<int>>("failure");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("message");
    QTest::newRow("saved") << std::optional<int>() << false << excelSavedText;
    QTest::newRow("file open elsewhere") << std::optional<int>(32) << false << excelFileOpenText;
    QTest::newRow("other failure") << std::optional<int>(13) << false << excelFailedText;
    // Cancelling the save dialog is the user's own decision, so no message is expected.
    QTest::newRow("save dialog cancelled") << std::optional<int>() << true << QString();
}

void TestListExport::excelMessages() {
    QFETCH(std::optional<int>, failure);
    QFETCH(bool, cancel);
    QFETCH(QString, message);
    KitWindow window;
    QTemporaryDir dir;
    auto* screen = new QWidget;
    window.navigator->pushRoute(screen);
    ExcelFakes fakes;
    // The chosen path has no extension on purpose; the last check expects .xlsx to be added to it.
    fakes.path = dir.filePath(QStringLiteral("export"));
    fakes.failWithCode = failure;
    fakes.cancel = cancel;
    Run run;
    run.start(screen, ExportType::excel, fakes.service());
    chooser(window)->confirmButton()->click();
    QVERIFY(spinUntil([&] { return run.done; }, 20000));
    QVERIFY(!run.error);
    // Closing the progress dialog and showing the message may still be pending when the task ends,
    // so the window settles before both are checked.
    KitWindow::settle();
    QCOMPARE(window.topContent(), screen); // the progress dialog closed
    QCOMPARE(window.messages()->current() ? window.messages()->current()->text : QString(), message);
    if (!failure && !cancel)
        QCOMPARE(fakes.written, QStringList{dir.filePath(QStringLiteral("export.xlsx"))});
}

PELVORA_TEST(TestListExport)
#include "tst_list_export.moc"
