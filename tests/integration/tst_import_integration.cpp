// The first-generation import against the development server, driven as a user drives it: the fund's
// settings, the import entry, the account and the acceptance, Qt's own open dialog typed into (cancelled
// once, a file that is no backup, then a made backup of the demo fund), the confirmation and the upload over
// real HTTP; the records then in the lists, on the account chosen. Refused files change nothing; without a
// backup key the entry says why.

#include "api/funds/fund_account_api.h"
#include "api/funds/fund_use_cases.h"
#include "api/ledger/deposit_api.h"
#include "api/ledger/deposit_use_cases.h"
#include "api/ledger/income_expense_api.h"
#include "api/ledger/income_expense_use_cases.h"
#include "api/loans/installments/installment_api.h"
#include "api/loans/installments/installment_use_cases.h"
#include "api/loans/loan_api.h"
#include "api/loans/loan_use_cases.h"
#include "api/members/member_api.h"
#include "api/members/member_use_cases.h"
#include "features/funds/fund_settings/fund_settings_screen.h"
#include "features/funds/fund_settings/import_page_factory.h"
#include "features/funds/shell/fund_drawer.h"
#include "features/funds/shell/fund_home_shell.h"
#include "import/backup/backup_failure.h"
#include "import/backup/import_v1_service.h"
#include "import/screen/import_confirm_dialog.h"
#include "import/screen/import_v1_screen.h"
#include "import/v1_backup_fixture.h"
#include "support/harness/fund_screens_device.h"
#include "support/harness/shown_rows.h"
#include "support/harness/user_input.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/style/app_style.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace pelvora;
using namespace pelvora::test;
using pelvora::testing::utcMs;
using pelvora::testing::v1Database;
using pelvora::testing::v1Encrypt;
using pelvora::testing::v1TestKey;

namespace {

struct ImportDevice : DevServerDevice {
    explicit ImportDevice(const DevServerFixture& server) : DevServerDevice(server) {
        accounts = std::make_shared<FundAccountApi>(client, cache, prefs);
        members = std::make_shared<MemberApi>(client, cache, prefs);
        deposits = std::make_shared<DepositApi>(client, prefs);
        entries = std::make_shared<IncomeExpenseApi>(client, prefs);
        loans = std::make_shared<LoanApi>(client, prefs);
        installments = std::make_shared<InstallmentApi>(client, prefs);
        service = std::make_shared<ImportV1Service>(std::make_shared<ImportV1Api>(client, server.origin()),
                                                    reporter, v1TestKey);
    }
    std::shared_ptr<FundAccountApi> accounts;
    std::shared_ptr<MemberApi> members;
    std::shared_ptr<DepositApi> deposits;
    std::shared_ptr<IncomeExpenseApi> entries;
    std::shared_ptr<LoanApi> loans;
    std::shared_ptr<InstallmentApi> installments;
    std::shared_ptr<ImportV1Service> service;
};

QString gregorianOf(const JalaliDate& date) {
    const GregorianDate g = date.toGregorian();
    return QStringLiteral("%1-%2-%3")
        .arg(g.year())
        .arg(g.month(), 2, 10, QLatin1Char('0'))
        .arg(g.day(), 2, 10, QLatin1Char('0'));
}

std::string ms(const char* iso) {
    return std::to_string(utcMs(iso));
}

// 3 members (901 to 903), 10 deposits, one loan of 130 installments and two incomes.
std::string backupRows() {
    std::string sql = "INSERT INTO member(member_id, membership_number, join_date, first_name, last_name, "
                      "father_name) VALUES "
                      "(1, 901, " +
                      ms("2019-05-01T00:00:00Z") + ", 'پروین', 'اعتمادی', 'یوسف'), (2, 902, " +
                      ms("2019-06-01T00:00:00Z") + ", 'سهراب', 'سپهری', NULL), (3, 903, " +
                      ms("2019-07-01T00:00:00Z") + ", 'فروغ', 'فرخزاد', NULL);";
    for (int n = 0; n < 10; ++n)
        sql += "INSERT INTO \"transaction\"(member_id, amount, date, for_date) VALUES (" +
               std::to_string(n < 6 ? 1 : 2) + ", " + std::to_string(100000 * (n + 1)) + ", " +
               std::to_string(utcMs("2020-01-10T00:00:00Z") + n * 86400000LL * 31) + ", NULL);";
    sql += "INSERT INTO loan VALUES (1, 1, 0, 40000, " + ms("2021-01-01T00:00:00Z") + ", 'وام مسکن');";
    sql +=
        "INSERT INTO installment(loan_id, amount, due_date, payment_date) WITH RECURSIVE c(k) AS (SELECT 0 "
        "UNION ALL SELECT k + 1 FROM c WHERE k + 1 < 130) SELECT 1, 10000 + k, " +
        ms("2021-02-01T00:00:00Z") + " + k * 86400000 * 30, CASE WHEN k < 3 THEN " +
        ms("2021-02-01T00:00:00Z") + " + k * 86400000 * 30 END FROM c;";
    sql += "INSERT INTO income_expense(title, amount, date) VALUES ('اجاره', 700000, " +
           ms("2022-02-02T00:00:00Z") + "), ('هدیه', 300000, " + ms("2022-03-03T00:00:00Z") + ");";
    return sql;
}

const QString importEntry = QStringLiteral("انتقال اطلاعات پلورا ۱");
const QString acceptText = QStringLiteral("شرایط بالا را می‌پذیرم.");
const QString uploadText = QStringLiteral("بارگذاری فایل پشتیبان");
const QString importedText = QStringLiteral("انتقال اطلاعات با موفقیت انجام شد.");

// The import as the program registers it, with the backup key `key` (none: not set up on this computer).
void registerImport(const FundScreensDevice& device, const QUrl& importBase, std::optional<QByteArray> key) {
    putService<FundAccountRepository>(
        std::make_shared<FundAccountApi>(device.client, device.cache, device.prefs));
    putService(std::make_shared<ImportV1Service>(std::make_shared<ImportV1Api>(device.client, importBase),
                                                 device.reporter, std::move(key)));
    putService(std::make_shared<ImportPageFactory>(ImportPageFactory{openImportV1Page}));
}

// The page of type W on top of the window, once it is there.
template <typename W> W* importPageOnTop(const KitWindow& kit) {
    W* top = nullptr;
    spinUntil([&] { return (top = qobject_cast<W*>(kit.topContent())) != nullptr; });
    return top;
}

// The user home, "ورود" on the demo fund's tile, then "تنظیمات صندوق" in its drawer: the fund's settings,
// once their import entry is shown.
FundSettingsScreen* demoFundSettings(FundScreensDevice& device) {
    MyFundsScreen* tab = device.openHome()->myFunds();
    FundTile* tile = nullptr;
    if (!spinUntil(
            [&] { return (tile = FundScreensDevice::tileShowing(tab, demo::kFundName)) != nullptr; }) ||
        !clickShown(tile, QStringLiteral("ورود")))
        return nullptr;
    auto* shell = importPageOnTop<FundHomeShell>(*device.kit);
    if (!shell || !spinUntil([&] { return shell->claim().has_value() && reachable(shell->drawer()); }) ||
        !clickLabel(shell->drawer(), QStringLiteral("تنظیمات صندوق")))
        return nullptr;
    auto* settings = importPageOnTop<FundSettingsScreen>(*device.kit);
    if (!settings || !spinUntil([&] { return shownLabel(settings, importEntry) != nullptr; }))
        return nullptr;
    return settings;
}

// The text of the message bar shown now; empty when none is.
QString shownMessage(const KitWindow& kit) {
    const std::optional<Message> message = kit.messages()->current();
    return message ? message->text : QString();
}

} // namespace

class TestImportIntegration : public QObject {
    Q_OBJECT

private:
    DevServerFixture server_;
    std::unique_ptr<ImportDevice> demo_;
    qint64 fundId_ = 0;
    QTemporaryDir files_;

    // A file in the test's folder holding `bytes`; its path.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = files_.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        return path;
    }

    QList<MemberListItem> members() {
        const FetchMemberPageUseCase fetch(demo_->members);
        return allRows(
            [&](const MemberCursor& c) {
                return runTask(fetch(c, makeMemberFilter(false), FundId(fundId_)));
            },
            firstMemberCursor(MemberSortItem::membershipNumber));
    }
    QList<DepositListItem> deposits() {
        FetchDepositPageUseCase fetch(demo_->deposits);
        return allRows(
            [&](const DepositCursor& c) { return runTask(fetch(FundId(fundId_), DepositFilter{}, c)); },
            firstDepositCursor(DepositSortItem::newest));
    }
    QList<LoanListItem> loans() {
        FetchLoanPageUseCase fetch(demo_->loans);
        return allRows(
            [&](const LoanCursor& c) { return runTask(fetch(FundId(fundId_), makeLoanFilter(), c)); },
            firstLoanCursor(LoanSortItem::lastLending));
    }
    QList<InstallmentListItem> installments() {
        FetchInstallmentPageUseCase fetch(demo_->installments);
        return allRows(
            [&](const InstallmentCursor& c) {
                return runTask(fetch(FundId(fundId_), makeInstallmentFilter(), c));
            },
            firstInstallmentCursor(InstallmentSortItem::unpaidDueDate));
    }
    QList<IncomeExpenseListItem> entries() {
        FetchIncomeExpensePageUseCase fetch(demo_->entries);
        return allRows(
            [&](const IncomeExpenseCursor& c) {
                return runTask(fetch(FundId(fundId_), makeIncomeExpenseFilter(), c));
            },
            firstIncomeExpenseCursor(IncomeExpenseSortItem::newest));
    }
    // How many records of each kind the fund has.
    QList<qsizetype> counts() {
        return {members().size(), deposits().size(), loans().size(), installments().size(), entries().size()};
    }

private slots:
    void initTestCase() {
        applyAppStyle(); // the screens as the program draws them
        QVERIFY(files_.isValid());
        demo_ = server_.startSignedIn<ImportDevice>();
        QVERIFY2(demo_, qPrintable(server_.errorString()));
        fundId_ = demo_->fund->id;
    }

    void cleanupTestCase() {
        demo_.reset();
        QVERIFY(server_.stop().finished);
    }

    // Refused files show their text and send nothing.
    void refusedFiles_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("text");
        const QByteArray good = v1Encrypt(v1Database(backupRows()));
        QTest::newRow("cut short") << good.chopped(1) << backuptext::invalidFile;
        QTest::newRow("wrong key") << v1Encrypt(v1Database(backupRows()),
                                                QByteArray::fromHex("ffeeddccbbaa99887766554433221100"))
                                   << backuptext::invalidFile;
        QTest::newRow("5 MiB + 1 byte")
            << v1Encrypt(QByteArray(5 * 1024 * 1024 + 1, 'x')) << backuptext::tooLarge;
    }
    void refusedFiles() {
        QFETCH(QByteArray, file);
        QFETCH(QString, text);
        const QList<qsizetype> before{members().size(), deposits().size(), loans().size()};
        try {
            (void)runTask(demo_->service->convertBackupFile(file));
            QFAIL("converted");
        } catch (const BackupFailure& failure) {
            QCOMPARE(failure.text(), text);
        }
        QCOMPARE((QList<qsizetype>{members().size(), deposits().size(), loans().size()}), before);
    }

    // Without the backup key the import entry opens a page that says why and how the key is given; its
    // "بازگشت" leads back to the settings.
    void withoutAKeyTheEntrySaysWhy() {
        FundScreensDevice user(server_, demo::kManagerMobile);
        QVERIFY(user.signedIn);
        registerImport(user, server_.origin(), std::nullopt);
        FundSettingsScreen* settings = demoFundSettings(user);
        QVERIFY(settings);
        QVERIFY(clickLabel(settings, importEntry));
        QWidget* page = nullptr;
        QVERIFY(spinUntil([&] {
            page = user.kit->topContent();
            return page && page->objectName() == QStringLiteral("importNotSetUpPage");
        }));
        auto* text = page->findChild<QLabel*>(QStringLiteral("importNotSetUpText"));
        QVERIFY(text && reachable(text));
        QVERIFY2(text->text().contains(QStringLiteral("PELVORA_BACKUP_KEY")), qPrintable(text->text()));
        QVERIFY(clickShown(page, kit_texts::back));
        QVERIFY(spinUntil([&] { return user.kit->topContent() == settings; }));
        QVERIFY(shownLabel(settings, importEntry));
    }

    // The road of a treasurer: the entry, another account than the one proposed, the acceptance, the open
    // dialog cancelled (nothing happens), then a file that is no backup (its message, nothing sent), then
    // the backup: the confirmation names the fund, the account and the file; the upload; the screen closes
    // with its message and the entry is gone. The records are in the lists, on the account chosen.
    void importThroughTheScreens() {
        const QList<qsizetype> before = counts();
        const QString junk =
            writeFile(QStringLiteral("یادداشت.plv"), QByteArray("not a backup, only text\n"));
        const QString backup =
            writeFile(QStringLiteral("pelvora-1402.plv"), v1Encrypt(v1Database(backupRows())));
        QVERIFY(!junk.isEmpty() && !backup.isEmpty());

        FundScreensDevice user(server_, demo::kManagerMobile);
        QVERIFY(user.signedIn);
        registerImport(user, server_.origin(), v1TestKey);
        FundSettingsScreen* settings = demoFundSettings(user);
        QVERIFY(settings);
        QVERIFY(clickLabel(settings, importEntry));
        auto* screen = importPageOnTop<ImportV1Screen>(*user.kit);
        QVERIFY(screen);

        // The field proposes an account; the user takes another one.
        AccountDropdownField* field = screen->accountField();
        QVERIFY(spinUntil([&] { return field->isChoosable() && field->selectedId().has_value(); }));
        QVERIFY(field->accounts().size() >= 2);
        const FundAccountRef chosen = field->accounts().back();
        QVERIFY(field->selectedId() != chosen.id);
        QVERIFY(chooseInField(screen, QStringLiteral("حساب"), chosen.title));
        QCOMPARE(field->selectedId(), std::optional<qint64>(chosen.id));
        QVERIFY(!screen->uploadButton()->isEnabled()); // until the conditions are accepted
        QVERIFY(clickNamed(screen, acceptText));
        QVERIFY(clickShown(screen, uploadText));

        // Cancelled: the screen as it was.
        QVERIFY(cancelFileDialog());
        QVERIFY(spinUntil([&] { return !screen->isBusy(); }));
        QCOMPARE(shownMessage(*user.kit), QString());

        // No backup: its message, nothing sent.
        QVERIFY(clickShown(screen, uploadText));
        QVERIFY(answerFileDialog(junk));
        QVERIFY(spinUntil([&] { return shownMessage(*user.kit) == backuptext::invalidFile; }));
        QVERIFY(spinUntil([&] { return !screen->isBusy(); }));
        QCOMPARE(user.kit->topContent(), screen);
        QCOMPARE(counts(), before);

        // The backup.
        QVERIFY(clickShown(screen, uploadText));
        QVERIFY(answerFileDialog(backup));
        ImportConfirmDialog* confirm = onTop<ImportConfirmDialog>(*user.kit);
        QVERIFY(confirm);
        const QString question = confirm->contentLabel()->text();
        QVERIFY2(question.contains(demo::kFundName) && question.contains(chosen.title) &&
                     question.contains(QStringLiteral("pelvora-1402.plv")),
                 qPrintable(question));
        QVERIFY(clickShown(confirm, QStringLiteral("بارگذاری")));
        QVERIFY(spinUntil([&] { return user.kit->topContent() == settings; }, 30000));
        QVERIFY(spinUntil([&] { return shownMessage(*user.kit) == importedText; }));
        QVERIFY(spinUntil([&] { return shownLabel(settings, importEntry) == nullptr; }));

        QCOMPARE(counts(), (QList<qsizetype>{before[0] + 3, before[1] + 10, before[2] + 2, before[3] + 130,
                                             before[4] + 3})); // the two incomes and the loan's fee
        QMap<qint64, qint64> idOfNumber;
        for (const MemberListItem& m : members())
            if (m.membershipNumber >= 901 && m.membershipNumber <= 903) {
                idOfNumber[m.membershipNumber] = m.id;
                if (m.membershipNumber == 901) {
                    QCOMPARE(m.profile->firstName, QStringLiteral("پروین"));
                    QCOMPARE(gregorianOf(m.membershipDate), QStringLiteral("2019-05-01"));
                }
            }
        QCOMPARE(idOfNumber.size(), 3);

        QMap<qint64, QList<qint64>> amountsOf;
        for (const DepositListItem& d : deposits())
            if (d.memberID == idOfNumber[901] || d.memberID == idOfNumber[902]) {
                amountsOf[d.memberID].append(d.amount);
                QCOMPARE(d.fundAccountID, chosen.id);
                if (d.amount == 100000)
                    QCOMPARE(gregorianOf(d.paymentDate), QStringLiteral("2020-01-10"));
            }
        std::sort(amountsOf[idOfNumber[901]].begin(), amountsOf[idOfNumber[901]].end());
        std::sort(amountsOf[idOfNumber[902]].begin(), amountsOf[idOfNumber[902]].end());
        QCOMPARE(amountsOf[idOfNumber[901]], (QList<qint64>{100000, 200000, 300000, 400000, 500000, 600000}));
        QCOMPARE(amountsOf[idOfNumber[902]], (QList<qint64>{700000, 800000, 900000, 1000000}));

        QList<LoanListItem> loaned;
        for (const LoanListItem& l : loans())
            if (l.memberID == idOfNumber[901])
                loaned.append(l);
        std::sort(loaned.begin(), loaned.end(),
                  [](const LoanListItem& a, const LoanListItem& b) { return a.lendingDate < b.lendingDate; });
        QCOMPARE(loaned.size(), 2);
        qint64 first = 0;
        for (int k = 0; k < 120; ++k)
            first += 10000 + k;
        qint64 second = 0;
        for (int k = 120; k < 130; ++k)
            second += 10000 + k;
        QCOMPARE(loaned[0].amount, first);
        QCOMPARE(loaned[0].installmentCount, 120);
        QCOMPARE(gregorianOf(loaned[0].lendingDate), QStringLiteral("2021-01-01"));
        QCOMPARE(loaned[0].description, std::optional<QString>(QStringLiteral("وام مسکن")));
        QCOMPARE(loaned[1].amount, second);
        QCOMPARE(loaned[1].installmentCount, 10);
        // The second loan is lent on the due date of the 120th installment: 119 times 30 days after the
        // first.
        QCOMPARE(gregorianOf(loaned[1].lendingDate), QStringLiteral("2030-11-11"));

        int paid = 0;
        qint64 sum = 0;
        for (const InstallmentListItem& i : installments())
            if (i.loanID == loaned[0].id || i.loanID == loaned[1].id) {
                sum += i.amount;
                paid += i.paymentDate ? 1 : 0;
            }
        QCOMPARE(sum, first + second);
        QCOMPARE(paid, 3);
    }
};

PELVORA_TEST(TestImportIntegration)
#include "tst_import_integration.moc"
