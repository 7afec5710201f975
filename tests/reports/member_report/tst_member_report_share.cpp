/*
 * Drives the sharing menu of a member report from opening to its result, with the report requests,
 * the system opener and the clipboard under the test's control. Fixture puts the sheet over a
 * window, choose() picks the way (0 SMS, 1 text, 2 picture), and a report request then waits until
 * the test resolves or rejects its entry in calls. After that the checks read the result, the
 * clipboard, the opener's records and the picture folder. A test must call open() before choose(),
 * and settle a pending call before it waits for a result.
 */
#include "core/net/api_exception.h"
#include "member_report_fixtures.h"
#include "reports/member_report/member_report_share.h"
#include "reports/member_report/report_picture_folder.h"
#include "support/fakes/recording_opener.h"
#include "support/harness/kit_window.h"
#include "support/harness/pending.h"
#include "support/harness/spin_until.h"
#include "support/harness/user_input.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/dialogs/menu_dialog.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace pelvora;
using namespace pelvora::test;
using namespace pelvora::test::member_report;

namespace {

const QString kFund = QStringLiteral("صندوق خانواده");

// The sheet over a window, its report calls settled by the test.
struct Fixture {
    // Members are destroyed from the last to the first, so the task and the sheet go before the
    // pending calls, and the window goes last. Keep this order when adding one.
    KitWindow window;
    QTemporaryDir dataDir;
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    QList<std::shared_ptr<Pending<MemberReport>>> calls;
    std::shared_ptr<MemberReportShareSheet> sheet;
    // Three states: unset while show() runs, set but empty inside when the menu was dismissed, and
    // true when sharing was done.
    std::optional<std::optional<bool>> result; // set when show() ends
    std::optional<QCoro::Task<void>> showing;

    explicit Fixture(FundPermissions permissions = makeFundPermissions(true)) {
        // The clipboard is shared by all tests in the process, and text left by an earlier one
        // could otherwise satisfy or break a check.
        QGuiApplication::clipboard()->clear();
        MemberReportShareDeps deps;
        // Each request adds a pending call, so calls[0] is the first try and calls[1] the next.
        // The function keeps a pointer to the fixture, which must therefore stay at its address.
        deps.getMemberReport = [this](FundId, qint64) {
            calls << std::make_shared<Pending<MemberReport>>();
            return calls.last()->wait();
        };
        deps.formatter = formatter();
        deps.opener = opener;
        deps.pictures = std::make_shared<ReportPictureFolder>(dataDir.filePath("pictures"));
        auto* list = new QWidget; // the member list, where messages appear
        window.navigator->pushRoute(list);
        sheet = std::make_shared<MemberReportShareSheet>(
            deps, MemberReportSubject{kFund, std::nullopt, permissions, memberRow()}, list);
    }

    // The fixture comes as a parameter, which the coroutine frame keeps; the captures of a lambda
    // would end with the lambda object. The result is written only when show() returns.
    static QCoro::Task<void> waitForSheet(Fixture* f) {
        auto shown = f->sheet->show();
        f->result = co_await std::move(shown);
    }
    void open() {
        showing.emplace(waitForSheet(this));
        KitWindow::settle();
    }
    // Looked up afresh on each call and null when the menu is gone, so tests use it to see whether
    // the menu is still open.
    MenuDialog* menu() const { return window.navigator->findChild<MenuDialog*>(); }
    AppDialog* staleDialog() const {
        return window.navigator->findChild<AppDialog*>(QStringLiteral("staleReportDialog"));
    }
    void choose(int entry) {
        menu()->activate(entry);
        KitWindow::settle();
    }
    void press(const char* button) {
        auto* b = staleDialog()->findChild<QPushButton*>(QLatin1String(button));
        QVERIFY(b);
        b->click();
        KitWindow::settle();
    }
    QStringList pictures() const {
        return QDir(dataDir.filePath("pictures")).entryList({"*.png"}, QDir::Files);
    }
};

// The cached report travels inside the exception as std::any. An empty one means there is nothing
// to offer in place of the fresh report, and no stale dialog appears.
ApiException offline(std::optional<MemberReport> cached) {
    return ConnectionException(QStringLiteral("ارتباط با سرور برقرار نشد"),
                               cached ? std::any(*cached) : std::any());
}

} // namespace

class MemberReportShareTest : public QObject {
    Q_OBJECT

private slots:
    void menuEntries() {
        Fixture f;
        f.open();
        QVERIFY(f.menu());
        const QStringList titles{QStringLiteral("به صورت پیامک"), QStringLiteral("به صورت متن"),
                                 QStringLiteral("به صورت تصویر")};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f.menu()->row(i)->text(), titles[i]);
    }

    // No access to deposits and loans: the empty report at once, no request.
    void noAccessNoRequest() {
        Fixture f(makeFundPermissions(false, FundPermissions{.members = AccessLevel::read}));
        f.open();
        f.choose(1);
        QVERIFY(f.calls.isEmpty());
        QCOMPARE(f.result, std::optional<std::optional<bool>>(true));
        const QString text = QGuiApplication::clipboard()->text();
        QVERIFY(text.startsWith(kFund));
        QVERIFY(!text.contains(QStringLiteral("سه واریز آخر سپرده")));
        // No report was fetched, so the count of two overdue installments comes from the member
        // row.
        QVERIFY(text.contains(QStringLiteral("تعداد اقساط معوق: ۲")));
    }

    void textWay() {
        Fixture f;
        f.open();
        f.choose(1);
        QCOMPARE(f.calls.size(), 1);
        QVERIFY(!f.result);
        f.calls[0]->resolve(fullReport());
        QVERIFY(spinUntil([&] { return f.result.has_value(); }, 2000));
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 formatter()->memberReportText(kFund, memberRow(), fullReport()));
    }

    void smsWay_data() {
        QTest::addColumn<bool>("canOpen");
        QTest::addColumn<bool>("succeed");
        QTest::addColumn<bool>("copied");
        QTest::newRow("opened") << true << true << false;
        QTest::newRow("no sms application") << false << true << true;
        QTest::newRow("opening fails") << true << false << true;
    }
    void smsWay() {
        QFETCH(bool, canOpen);
        QFETCH(bool, succeed);
        QFETCH(bool, copied);
        Fixture f;
        f.opener->canOpen = canOpen;
        f.opener->succeed = succeed;
        f.open();
        f.choose(0);
        // The short text is built from the member row alone, so no report is requested.
        QVERIFY(f.calls.isEmpty());
        QCOMPARE(f.result, std::optional<std::optional<bool>>(true));
        const QString body = formatter()->memberReportShortText(kFund, memberRow());
        QCOMPARE(f.opener->asked.size(), 1);
        // Both sides are compared in fully encoded form, since the Persian body is percent-encoded
        // in the link.
        QCOMPARE(f.opener->asked[0].toString(QUrl::FullyEncoded), memberReportSmsLink(memberRow(), body));
        // An attempt is recorded even when it fails: the last row has canOpen true and succeed
        // false, and still gives 1.
        QCOMPARE(f.opener->opened.size(), canOpen ? 1 : 0);
        QCOMPARE(QGuiApplication::clipboard()->text(), copied ? body : QString());
    }

    // The stale dialog: share gives the cached report, retry asks again, cancel keeps the menu open.
    void staleDialog() {
        Fixture f;
        f.open();
        f.choose(1);
        MemberReport stale = fullReport();
        // An older date than that of the fresh report lets the last check prove that the cached
        // one was shared.
        stale.reportDate = JalaliDate(1403, 6, 1, ClockTime{8, 0, 0});
        f.calls[0]->reject(offline(stale));
        QVERIFY(spinUntil([&] { return f.staleDialog() != nullptr; }, 2000));
        QCOMPARE(f.staleDialog()->type(), DialogType::warning);
        QCOMPARE(
            f.staleDialog()->contentLabel()->text(),
            QStringLiteral(
                "ارتباط با سرور برقرار نشد. گزارش ممکن است به‌روز "
                "نباشد."));

        // Retry sends a second request, and its failure must bring the dialog up again.
        f.press("staleRetryButton");
        QCOMPARE(f.calls.size(), 2);
        f.calls[1]->reject(offline(stale));
        QVERIFY(spinUntil([&] { return f.staleDialog() != nullptr; }, 2000));

        // Cancel ends only the dialog: show() keeps running, so the same menu can start the third
        // request, calls[2].
        f.press("staleCancelButton");
        QVERIFY(!f.staleDialog());
        QVERIFY(f.menu());
        QVERIFY(!f.result);

        f.choose(1);
        f.calls[2]->reject(offline(stale));
        QVERIFY(spinUntil([&] { return f.staleDialog() != nullptr; }, 2000));
        f.press("staleShareButton");
        QVERIFY(spinUntil([&] { return f.result.has_value(); }, 2000));
        QVERIFY(QGuiApplication::clipboard()->text().endsWith(QStringLiteral("تاریخ گزارش: ۱۴۰۳/۰۶/۰۱")));
    }

    // A failure without a cached report reaches the menu, which shows it and stays.
    void failureWithoutCache() {
        Fixture f;
        f.open();
        f.choose(1);
        f.calls[0]->reject(offline(std::nullopt));
        KitWindow::settle();
        QVERIFY(!f.staleDialog());
        QVERIFY(f.menu());
        QVERIFY(!f.result);
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
    }

    // With a picture viewer the picture opens from the private folder; without one the user is offered to
    // save it: typed into the save dialog it is written there with a message, cancelled the menu stays.
    void pictureWay_data() {
        QTest::addColumn<bool>("canOpen");
        QTest::addColumn<QString>("typed"); // into the save dialog; empty: Esc
        QTest::addColumn<bool>("closes");   // the menu, with true; else it stays open
        QTest::newRow("a viewer opens it") << true << QString() << true;
        // The name is typed without a suffix; the file is expected as report-1403.png.
        QTest::newRow("no viewer, saved") << false << "report-1403" << true;
        QTest::newRow("no viewer, cancelled") << false << QString() << false;
    }
    void pictureWay() {
        QFETCH(bool, canOpen);
        QFETCH(QString, typed);
        QFETCH(bool, closes);
        Fixture f;
        f.opener->canOpen = canOpen;
        f.open();
        f.choose(2);
        f.calls[0]->resolve(fullReport());
        // Declared outside the block so that the folder still exists when the saved file is
        // checked at the end.
        QTemporaryDir chosenDir;
        if (!canOpen) {
            auto* dialog = waitForDialog<QFileDialog>();
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("ذخیره تصویر گزارش"));
            QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
                     QStringLiteral("pelvora_member_report.png"));
            QVERIFY(typed.isEmpty() ? cancelFileDialog() : answerFileDialog(chosenDir.filePath(typed)));
            KitWindow::settle();
        }
        if (closes) {
            QVERIFY(spinUntil([&] { return f.result.has_value(); }, 5000));
            QCOMPARE(*f.result, std::optional<bool>(true));
        } else {
            QVERIFY(!f.result);
            QVERIFY(f.menu());
        }
        const QStringList pictures = f.pictures();
        // The private folder holds one picture in all three rows, also after a cancel or when a
        // copy was saved elsewhere.
        QCOMPARE(pictures.size(), 1);
        const QString path = QDir(f.dataDir.filePath("pictures")).filePath(pictures[0]);
        QCOMPARE(QImageReader(path).size().width(), 640);
        QCOMPARE(QFileInfo(f.dataDir.filePath("pictures")).permissions() & 0077, QFileDevice::Permissions());
        QCOMPARE(f.opener->opened.size(), canOpen ? 1 : 0);
        if (canOpen)
            QCOMPARE(f.opener->opened[0], QUrl::fromLocalFile(path));
        const QString saved = chosenDir.filePath(typed + QStringLiteral(".png"));
        // With nothing typed the file must not exist, which covers both the viewer row and the
        // cancelled one.
        QCOMPARE(QFileInfo::exists(saved), !typed.isEmpty());
        if (!typed.isEmpty()) {
            QCOMPARE(QImageReader(saved).size().width(), 640);
            QVERIFY(f.window.messages()->current());
            QCOMPARE(f.window.messages()->current()->text, QStringLiteral("تصویر گزارش ذخیره شد."));
        }
    }

    // The menu closed while the report loads: nothing is written or opened.
    void menuClosedWhileLoading() {
        Fixture f;
        f.open();
        f.choose(2);
        f.window.navigator->pop();
        KitWindow::settle();
        // The outer optional is set and the inner one is empty: show() has ended without a choice.
        // A menu still running would leave the outer one unset.
        QCOMPARE(f.result, std::make_optional(std::optional<bool>())); // dismissed
        // The answer comes after the menu has gone. With a cached report it would otherwise raise
        // the stale dialog, which must not appear now.
        f.calls[0]->reject(offline(fullReport()));
        KitWindow::settle();
        QVERIFY(!f.staleDialog());
        f.calls.clear();
        QVERIFY(f.pictures().isEmpty());
        QVERIFY(f.opener->opened.isEmpty());
    }
};

PELVORA_TEST(MemberReportShareTest)
#include "tst_member_report_share.moc"
