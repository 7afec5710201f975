// The import screen: when its controls are enabled, and each road of the upload button from the file dialog
// to the closing of the screen.

#include "core/base/di_container.h"
#include "import/backup/import_v1_service.h"
#include "import/import_fakes.h"
#include "import/screen/import_confirm_dialog.h"
#include "import/screen/import_v1_screen.h"
#include "import/v1_backup_fixture.h"
#include "support/fakes/fake_fund_account_repository.h"
#include "support/harness/kit_window.h"
#include "support/harness/spin_until.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/fields/account_dropdown_field.h"

#include "core/l10n/persian_text.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::testing;

namespace {

// The columns left out stay NULL. Membership number 12 is the value that comes back as "n":12 at
// the head of the uploaded JSON in roads().
const std::string oneMember =
    "INSERT INTO member(member_id, membership_number, join_date, first_name, last_name) "
    "VALUES (1, 12, 0, 'علی', 'رضایی');";

// Runs beside the test and writes to the caller's variable when the screen closes. The arguments
// are plain pointers kept across the suspension, so navigator, screen and result must all outlive
// the wait.
QCoro::Task<void> awaitScreen(Navigator* navigator, ImportV1Screen* screen,
                              std::optional<std::optional<bool>>* result) {
    // A QCoro task starts running when it is called, so the push is made before the first
    // suspension and the Fixture constructor can go on to wait for the screen's content.
    auto opened = pushScreen(navigator, screen);
    *result = co_await std::move(opened);
}

// One import screen for fund 3 in a window of its own, with fakes for the accounts, the file
// dialog and the server. The fakes are shared with the screen, so a test can still script them
// after construction, as roads() does, as long as it does so before press().
struct Fixture {
    Fixture(QList<FundAccountRef> accountList = {{5, QStringLiteral("حساب ملت")}}) {
        // The accounts are stored under fund id 3, the id given to the screen below, and before
        // the screen exists, so its account field finds them when it loads.
        accounts->funds.insert(3, std::move(accountList));
        // The service gets the same key that v1Encrypt uses by default, so files made by the
        // fixture header can be decrypted here.
        service = std::make_shared<ImportV1Service>(repository, nullptr, v1TestKey);
        screen = new ImportV1Screen(3, QStringLiteral("صندوق خانواده"),
                                    {service, AccountDropdownUseCases::over(accounts)}, picker);
        driver = awaitScreen(window.navigator, screen, &result);
        // Waits until the account field has no status text, since the tests click and compare
        // right after construction. The wait's outcome is not checked here.
        test::spinUntil([this] { return !screen->accountField()->statusText().has_value(); });
        test::KitWindow::settle();
    }
    // Each call flips the box, so an even number of calls leaves it unticked. The click lands 20
    // pixels inside the row's top left corner.
    void tick() {
        QTest::mouseClick(screen->acceptRow(), Qt::LeftButton, {}, QPoint(20, 20));
        test::KitWindow::settle();
    }
    void press() {
        QTest::mouseClick(screen->uploadButton(), Qt::LeftButton);
        test::KitWindow::settle();
    }
    // Null while anything other than the dialog is on top, which lets roads() poll it until the
    // dialog appears.
    ImportConfirmDialog* confirmation() const {
        return qobject_cast<ImportConfirmDialog*>(window.topContent());
    }
    // The result is tested first because a closed screen may already be deleted, and the QPointer
    // would then be null; the short circuit keeps isBusy() from being called on it.
    bool waitForIdle() {
        return test::spinUntil([this] { return result.has_value() || !screen->isBusy(); }, 15000);
    }
    std::optional<Message> message() const { return window.messages()->current(); }

    test::KitWindow window;
    // These initialisers run before the constructor body, which needs the fakes to build the
    // service and the screen.
    std::shared_ptr<test::FakeFundAccountRepository> accounts =
        std::make_shared<test::FakeFundAccountRepository>();
    std::shared_ptr<ScriptedPicker> picker = std::make_shared<ScriptedPicker>();
    std::shared_ptr<RecordingImportRepository> repository = std::make_shared<RecordingImportRepository>();
    std::shared_ptr<ImportV1Service> service;
    QPointer<ImportV1Screen> screen;
    // Two levels: the outer optional is empty while the screen is open, and the inner one is the
    // value it closed with. A screen closed without a value would thus still differ from one that
    // is open.
    std::optional<std::optional<bool>> result;
    QCoro::Task<void> driver;
};

} // namespace

// Each slot ending in _data gives the rows for the slot of the same name, and QtTest runs that
// slot once per row. Tests of the screen's behaviour build a new Fixture each time, so no tick,
// message or upload carries over from one row to the next.
class TestImportV1Screen : public QObject {
    Q_OBJECT
private slots:
    // The row depends on the account alone, the button on the account and the box together.
    void enablement_data() {
        QTest::addColumn<bool>("hasAccount");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<bool>("rowEnabled");
        QTest::addColumn<bool>("buttonEnabled");
        // The click on the disabled row is made on purpose: it must not tick the box and so enable
        // the button.
        QTest::newRow("no account") << false << 1 << false << false;
        QTest::newRow("account, box not ticked") << true << 0 << true << false;
        QTest::newRow("account, box ticked") << true << 1 << true << true;
        QTest::newRow("ticked, then unticked") << true << 2 << true << false;
    }
    void enablement() {
        QFETCH(bool, hasAccount);
        QFETCH(int, ticks);
        QFETCH(bool, rowEnabled);
        QFETCH(bool, buttonEnabled);
        // The empty list must be passed explicitly, since leaving the argument out would give the
        // fixture its default account 5.
        Fixture f(hasAccount ? QList<FundAccountRef>{{5, QStringLiteral("حساب ملت")}}
                             : QList<FundAccountRef>{});
        for (int i = 0; i < ticks; ++i)
            f.tick();
        QCOMPARE(f.screen->acceptRow()->isEnabled(), rowEnabled);
        QCOMPARE(f.screen->uploadButton()->isEnabled(), buttonEnabled);
    }

    // The uploads column counts calls that reach the repository. A server error still counts as 1,
    // because the failure comes from the upload itself; roads 0 to 3 stop before it.
    void roads_data() {
        QTest::addColumn<int>("road");
        QTest::addColumn<int>("uploads");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("closedWithTrue");
        // 0 file dialog cancelled, 1 file refused as too large, 2 conversion text, 3 confirmation cancelled,
        // 4 server error, 5 success
        QTest::newRow("file dialog cancelled") << 0 << 0 << QString() << false;
        QTest::newRow("file too large") << 1 << 0 << backuptext::tooLarge << false;
        QTest::newRow("conversion text") << 2 << 0 << backuptext::invalidFile << false;
        QTest::newRow("confirmation cancelled") << 3 << 0 << QString() << false;
        QTest::newRow("server error") << 4 << 1 << QStringLiteral("خطای سرور") << false;
        QTest::newRow("success") << 5 << 1 << QStringLiteral("انتقال اطلاعات با موفقیت انجام شد.") << true;
    }
    void roads() {
        QFETCH(int, road);
        QFETCH(int, uploads);
        QFETCH(QString, message);
        QFETCH(bool, closedWithTrue);
        Fixture f;
        const QByteArray file = v1Encrypt(v1Database(oneMember));
        // Road 0 sets neither field, which stands for a cancelled dialog. Road 2 drops the last
        // byte: the encrypted part is then no longer a multiple of the 16-byte AES block, so it
        // cannot be decrypted.
        if (road == 1)
            f.picker->refusal = backuptext::tooLarge;
        else if (road > 0)
            f.picker->answer = PickedBackup{QStringLiteral("backup.plv"), road == 2 ? file.chopped(1) : file};
        if (road == 4)
            f.repository->failure = ApiException(500, QStringLiteral("خطای سرور"));
        f.tick();
        // Checked before the press, so that a button left disabled fails here and not later as a
        // missing file dialog.
        QVERIFY(f.screen->uploadButton()->isEnabled());
        f.press();
        // Only roads 3 to 5 get as far as the confirmation. It comes up after the file has been
        // read and converted, hence the wait.
        if (road >= 3) {
            QVERIFY(test::spinUntil([&f] { return f.confirmation() != nullptr; }, 15000));
            QLabel* text = f.confirmation()->findChild<QLabel*>(QStringLiteral("importConfirmText"));
            QVERIFY(text->text().contains(QStringLiteral("صندوق خانواده")));
            QVERIFY(text->text().contains(QStringLiteral("حساب ملت")));
            QVERIFY(text->text().contains(QStringLiteral("backup.plv")));
            // The button is looked up inside the dialog, so the name uploadButton cannot match the
            // screen's own button.
            QTest::mouseClick(f.confirmation()->findChild<QPushButton*>(road == 3
                                                                            ? QStringLiteral("cancelButton")
                                                                            : QStringLiteral("uploadButton")),
                              Qt::LeftButton);
        }
        // Covers both endings: the screen closed with a result, or still open and no longer busy.
        QVERIFY(f.waitForIdle());
        test::KitWindow::settle();
        QCOMPARE(f.picker->opened, 1);
        QCOMPARE(f.repository->uploads.size(), uploads);
        // Guards the index below: the list is empty on the roads that expect no upload.
        if (uploads) {
            QCOMPARE(f.repository->uploads[0].accountId, 5);
            QCOMPARE(f.repository->uploads[0].fundId, 3);
            QVERIFY(f.repository->uploads[0].json.startsWith(R"({"m":[{"n":12,)"));
        }
        // No current message is read as an empty string, so the two cancelled roads also prove
        // that nothing is announced.
        QCOMPARE(f.message() ? f.message()->text : QString(), message);
        // Without a message there is nothing to dereference, so the colour is compared only when a
        // text is expected.
        if (!message.isEmpty())
            QCOMPARE(f.message()->color, closedWithTrue ? theme::colors::success : theme::colors::error);
        if (closedWithTrue) {
            // The screen can stop being busy before the awaiting coroutine has stored the result,
            // so the result gets a wait of its own.
            QVERIFY(test::spinUntil([&f] { return f.result.has_value(); }));
            QCOMPARE(*f.result, std::optional<bool>(true));
            return;
        }
        // The screen stays, on top, with its choices.
        QVERIFY(!f.result);
        QCOMPARE(f.window.topContent(), f.screen.data());
        // Account and tick are both kept, so the button is enabled again and the user can press it
        // once more without choosing anew.
        QCOMPARE(f.screen->accountField()->selectedId(), std::optional<qint64>(5));
        QVERIFY(f.screen->acceptRow()->value());
        QVERIFY(f.screen->uploadButton()->isEnabled());
    }

    // Each name goes in its own place, whatever braces it holds; the file name follows a left-to-right mark.
    void confirmationText() {
        // The arguments are fund, account and file, and each holds another's placeholder.
        // Replacing them one after another would go wrong: the fund "{account}" would itself be
        // replaced by the account "{file}", and that in turn by the file name.
        const QString text = ImportConfirmDialog::textOf(
            QStringLiteral("{account}"), QStringLiteral("{file}"), QStringLiteral("{fund}.plv"));
        // The extra parentheses around the list keep its commas from splitting the macro's
        // arguments.
        QCOMPARE(text.split(QLatin1Char('\n')),
                 (QStringList{QStringLiteral("نام صندوق: {account}"), QStringLiteral("حساب انتخابی: {file}"),
                              QStringLiteral("فایل انتخابی: ") + QChar(0x200E) + QStringLiteral("{fund}.plv"),
                              QStringLiteral("در صورت تایید، امکان لغو عملیات وجود نخواهد داشت؛ آیا اطمینان "
                                             "دارید؟")}));
    }

    // Without a usable backup key the import entry says the import is not set up here, and why: the
    // environment variable that gives the key, missing or not a key.
    void notSetUp_data() {
        // The rows fall under two reasons: an unset or blank setting counts as not defined,
        // anything else unusable as a wrong key. The "not hex" value has the full 32 characters,
        // so only its digits are at fault, while "0011" is valid hex of 2 bytes instead of 16.
        QTest::addColumn<QString>("keySetting");
        QTest::addColumn<QString>("why");
        QTest::newRow("no key") << QString() << QStringLiteral("تعریف نشده است");
        QTest::newRow("blanks") << QStringLiteral("  ") << QStringLiteral("تعریف نشده است");
        QTest::newRow("not hex") << QStringLiteral("zz112233445566778899aabbccddeeff")
                                 << QStringLiteral("کلید درستی نیست");
        QTest::newRow("too short") << QStringLiteral("0011") << QStringLiteral("کلید درستی نیست");
    }
    void notSetUp() {
        QFETCH(QString, keySetting);
        QFETCH(QString, why);
        test::KitWindow window;
        // A page underneath gives the back button somewhere to return to: the depth goes from 2 to
        // 1.
        window.navigator->pushRoute(new QLabel(QStringLiteral("تنظیمات صندوق")));
        auto* page = makeImportNotSetUpPage(keySetting);
        window.navigator->pushRoute(page);
        test::KitWindow::settle();
        auto* text = page->findChild<QLabel*>(QStringLiteral("importNotSetUpText"));
        QVERIFY(text && text->isVisible());
        QVERIFY(text->text().startsWith(QStringLiteral("انتقال اطلاعات پلورا ۱ روی این رایانه")));
        QVERIFY(text->text().contains(QStringLiteral("PELVORA_BACKUP_KEY")));
        QVERIFY2(text->text().contains(why), qPrintable(text->text()));
        QVERIFY(!text->text().contains(QStringLiteral("تنظیمات برنامه"))); // no such setting exists
        // Its "بازگشت" leaves it.
        auto* back = page->findChild<QPushButton*>();
        QVERIFY(back && back->text() == QStringLiteral("بازگشت"));
        QTest::mouseClick(back, Qt::LeftButton);
        QVERIFY(test::spinUntil([&window] { return window.navigator->depth() == 1; }));
    }

    // The program's page: the screen with a key, else the page without one.
    void pageFollowsTheService_data() {
        QTest::addColumn<bool>("withKey");
        QTest::newRow("no key") << false;
        QTest::newRow("a key") << true;
    }
    void pageFollowsTheService() {
        QFETCH(bool, withKey);
        test::KitWindow window;
        // makeImportV1Page is given no service, so both registrations must be made before it is
        // called. The flag is captured by value because the factory runs later, when the service
        // is asked for.
        DiContainer::instance().registerSingleton<ImportV1Service>([withKey](DiContainer&) {
            return std::make_shared<ImportV1Service>(
                nullptr, nullptr, withKey ? std::optional<QByteArray>(v1TestKey) : std::nullopt);
        });
        DiContainer::instance().registerSingleton<FundAccountRepository>(
            [](DiContainer&) { return std::make_shared<test::FakeFundAccountRepository>(); });
        // The page is never pushed on the navigator, so the test owns it and deletes it.
        std::unique_ptr<QWidget> page(makeImportV1Page(3, QStringLiteral("صندوق")));
        QCOMPARE(page->objectName(),
                 withKey ? QStringLiteral("importV1Screen") : QStringLiteral("importNotSetUpPage"));
    }

    // The conditions are read under a font with Latin digit shapes: every number in them is written in
    // Persian digits, their own numbers too.
    void conditionsInPersianDigits() {
        Fixture f;
        const QList<QLabel*> rows =
            f.screen->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^condition")));
        QCOMPARE(rows.size(), 10);
        for (QLabel* row : rows) {
            // "condition" has 9 letters, so "condition10" gives 10. Taking the number from the
            // name makes the check independent of the order in which findChildren returns the
            // rows.
            const int number = row->objectName().mid(9).toInt();
            // The label holds HTML. Only the plain text is checked, so digits inside tags or
            // styles do not count as Latin digits shown to the reader.
            QTextDocument shown;
            shown.setHtml(row->text());
            const QString text = shown.toPlainText();
            QVERIFY2(text.startsWith(toPersianDigits(QString::number(number)) + QStringLiteral(". ")),
                     qPrintable(text));
            QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("[0-9]"))), qPrintable(text));
        }
    }

    // In a window of 1280 × 800 or 700 × 800 the whole card, its upload button too, stands above the bottom
    // bar before any scrolling; in a small window the page scrolls to it.
    void uploadButtonShownWithoutScrolling_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("shownAtOnce");
        QTest::newRow("1280 × 800") << QSize(1280, 800) << true;
        QTest::newRow("700 × 800") << QSize(700, 800) << true;
        QTest::newRow("700 × 500") << QSize(700, 500) << false;
    }
    void uploadButtonShownWithoutScrolling() {
        QFETCH(QSize, window);
        QFETCH(bool, shownAtOnce);
        Fixture f;
        f.window.window->resize(window);
        test::KitWindow::settle();
        auto* scroll = f.screen->findChild<QScrollArea*>(QStringLiteral("importScroll"));
        QVERIFY(scroll);
        QWidget* viewport = scroll->viewport();
        const auto buttonInView = [&] {
            // The button's rectangle is in viewport coordinates, so it moves as the page scrolls
            // and the same lambda serves before and after. A button cut off at the edge is not
            // contained and counts as out of view.
            const QRect button(f.screen->uploadButton()->mapTo(viewport, QPoint(0, 0)),
                               f.screen->uploadButton()->size());
            return viewport->rect().contains(button);
        };
        QCOMPARE(scroll->verticalScrollBar()->value(), 0);
        QCOMPARE(buttonInView(), shownAtOnce);
        // Every condition is shown whole at its width.
        for (QLabel* row : f.screen->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^condition"))))
            QVERIFY(row->height() >= row->heightForWidth(row->width()));
        if (!shownAtOnce) {
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            test::KitWindow::settle();
            QVERIFY(buttonInView());
        }
    }

    // The account chosen is remembered for the next import of the fund.
    void accountRemembered() {
        Fixture f({{5, QStringLiteral("حساب ملت")}, {6, QStringLiteral("حساب تجارت")}});
        // Nothing has been chosen yet, so the first account of the list is selected; choosing 6
        // below is therefore a real change.
        QCOMPARE(f.screen->accountField()->selectedId(), std::optional<qint64>(5));
        f.screen->accountField()->choose(6);
        test::KitWindow::settle();
        // Read back from the repository, not the field, under the import's own category and fund
        // 3.
        QCOMPARE(f.accounts->lastChosenAccountId(FundAccountCategory::transferPelvora1Data, FundId(3)),
                 std::optional<qint64>(6));
    }
};

PELVORA_TEST(TestImportV1Screen)
#include "tst_import_v1_screen.moc"
