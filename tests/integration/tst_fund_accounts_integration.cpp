// The dashboard's accounts tab and the account form against the development server (a child process),
// driven as a user does: the tab's totals agree with the server's own figures (its deposit statistics for
// the whole fund); an account added through the add card, its numbers typed with Persian digits and its
// bank chosen in the drop-down, is stored with Latin digits and its IBAN without "IR"; its edit and its
// delete through the card menu; the delete of an account that holds records is refused with the server's
// message and the card stays; a card tapped out of the selection takes its figures out of the totals, and
// the selection survives a new tab. The dashboard's "چاپ" prints the accounts report through Qt's print
// dialog to a PDF that names the bank of every selected account.
#include "api/funds/bank_api.h"
#include "api/funds/fund_account_api.h"
#include "api/ledger/deposit_api.h"
#include "api/members/member_api.h"
#include "core/base/di_container.h"
#include "features/funds/dashboard/dashboard_screen.h"
#include "features/ledger/accounts/fund_account_form_screen.h"
#include "features/ledger/accounts/fund_account_list_screen.h"
#include "features/ledger/accounts/fund_account_texts.h"
#include "features/lists/list_action_dialog.h"
#include "reports/pdf/accounts_report.h"
#include "reports/viewer/report_viewer_screen.h"
#include "support/harness/fund_account_services.h"
#include "support/harness/kit_window.h"
#include "support/harness/row_menus.h"
#include "support/harness/run_task.h"
#include "support/harness/shown_rows.h"
#include "support/harness/spin_until.h"
#include "support/harness/user_input.h"
#include "support/reports/pdf_tools.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/feedback/future_loader.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/lists/list_texts.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

class TestFundAccountsIntegration : public QObject {
    Q_OBJECT

    DevServerFixture server_;
    std::unique_ptr<DevServerDevice> device_;
    std::shared_ptr<FundAccountApi> accounts_;
    std::shared_ptr<BankApi> banks_;
    std::shared_ptr<DepositApi> deposits_;
    std::shared_ptr<MyFund> fund_;
    std::unique_ptr<PrintReady> ready_;
    TestFunctionsRun ran_;
    bool failed_ = false; // the route coverage is checked only after a full run that passed

    FundAccountListScreen* openTab(KitWindow& kit) {
        TokenFundClaim claim{fund_->id, QString(), fund_->member.id, makeFundPermissions(true)};
        auto* tab = new FundAccountListScreen(FundAccountListUseCases::fromContainer(), claim, fund_->name,
                                              ready_.get(), {});
        kit.navigator->pushRoute(tab);
        return tab;
    }
    static bool loaded(FundAccountListScreen* tab) {
        return spinUntil(
            [&] {
                return tab->accounts() && tab->carousel() &&
                       tab->loader()->state() == FutureLoaderBase::State::shown;
            },
            15000);
    }
    static FundAccountFormScreen* formOnTop(KitWindow& kit) {
        FundAccountFormScreen* form = nullptr;
        spinUntil(
            [&] {
                form = qobject_cast<FundAccountFormScreen*>(kit.topContent());
                return form && (form->isNew() || form->isLoaded());
            },
            15000);
        return form;
    }
    // A tap on a card of another page brings that page (as on any card of the carousel); the card named
    // `name` stands on the current page afterwards.
    static QWidget* cardOnPage(FundAccountListScreen* tab, const QString& name) {
        QPointer<QWidget> card;
        if (!spinUntil([&] { return (card = namedWidget(tab, name)) != nullptr; }))
            return nullptr;
        Carousel* carousel = tab->carousel();
        int slot = 0;
        while (slot < account_cards::slotCount && carousel->card(slot) != card)
            ++slot;
        const int page = slot / std::max(1, carousel->cardsPerPage());
        if (carousel->currentPage() != page) {
            clickThroughWindow(card);
            if (!spinUntil([&] { return carousel->currentPage() == page; }))
                return nullptr;
        }
        return namedWidget(tab, name);
    }
    static FundAccountFormScreen* openNewForm(KitWindow& kit, FundAccountListScreen* tab) {
        if (!cardOnPage(tab, fund_account_texts::addAccount) ||
            !clickNamed(tab, fund_account_texts::addAccount))
            return nullptr;
        return formOnTop(kit);
    }
    // The menu button on the card showing `title`, then the menu's entry.
    static bool chooseOnCard(FundAccountListScreen* tab, const QString& title, const QString& entry) {
        QWidget* card = cardOnPage(tab, title);
        auto* menu = card ? card->findChild<QToolButton*>() : nullptr;
        if (!menu || !reachable(menu))
            return false;
        clickThroughWindow(menu);
        return clickMenuEntry(entry);
    }
    static std::optional<QString> shownMessage(KitWindow& kit) {
        const std::optional<Message> message = kit.messages()->current();
        return message ? std::optional<QString>(message->text) : std::nullopt;
    }

private slots:
    void initTestCase() {
        QVERIFY2(server_.start(), qPrintable(server_.errorString()));
        device_ = signedInDevice(server_);
        QVERIFY(device_);
        fund_ = device_->fundNamed();
        QVERIFY(fund_);
        accounts_ = std::make_shared<FundAccountApi>(device_->client, device_->cache, device_->prefs);
        banks_ = std::make_shared<BankApi>(device_->client, device_->prefs, nullptr);
        deposits_ = std::make_shared<DepositApi>(device_->client, device_->prefs);
        ready_ = std::make_unique<PrintReady>();
    }
    void init() { ran_.markCurrent(); }
    void cleanup() { failed_ = failed_ || QTest::currentTestFailed(); }
    void cleanupTestCase() {
        accounts_.reset();
        banks_.reset();
        deposits_.reset();
        device_.reset();
        const DevServerExit exit = server_.stop();
        QVERIFY(exit.clean());
        if (failed_ || !ran_.all(*this))
            return;
        const QString base = QStringLiteral("/v1/fund/\\d+/account");
        const QStringList calls{"GET " + base + "/statistics", "GET " + base + "/\\d+",    "POST " + base,
                                "PUT " + base + "/\\d+",       "DELETE " + base + "/\\d+", "GET /v1/bank"};
        const QStringList missing = callsNotAnswered(exit.log, calls);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }

    void accountsThroughTheTab() {
        KitWindow kit;
        registerFundAccountServices(accounts_);
        putService<BankRepository>(banks_);
        const FundId fund(fund_->id);
        const QList<Bank> banks = runTask(banks_->getBanks());
        QVERIFY(!banks.isEmpty());

        FundAccountListScreen* tab = openTab(kit);
        QVERIFY(loaded(tab));
        QVERIFY(ready_->value());
        // Nothing stored yet: every account selected; the totals are the server's own figures.
        const QList<FundAccount> onServer = runTask(accounts_->fetchFundAccountStatistics(fund));
        QVERIFY(onServer.size() >= 2);
        QCOMPARE(tab->accounts()->size(), onServer.size());
        QCOMPARE(selectedAccountIds(*tab->accounts()).size(), onServer.size());
        const FundAccountTotals before = tab->totals();
        QCOMPARE(before, computeTotals(onServer));
        const DepositStatistics deposited = runTask(deposits_->fetchDepositStatistics(fund, DepositFilter{}));
        QCOMPARE(before.deposits, deposited.amount);
        QVERIFY(before.deposits > 0);

        // A new account through the add card, its numbers typed with Persian digits, a bank chosen.
        const int count = int(tab->accounts()->size());
        FundAccountFormScreen* form = openNewForm(kit, tab);
        QVERIFY(form);
        QVERIFY(fillField(form, fund_account_texts::title, QStringLiteral("حساب آزمایشی")));
        QVERIFY(chooseInField(form, fund_account_texts::bank, banks.last().name));
        QVERIFY(fillField(form, fund_account_texts::cardNumber, QStringLiteral("۶۰۳۷۹۹۱۲۳۴۵۶۷۸۹۰")));
        QVERIFY(fillField(form, fund_account_texts::accountNumber, QStringLiteral("۰۱۲۳۴۵۶۷")));
        QVERIFY(fillField(form, fund_account_texts::sheba, QStringLiteral("IR۱۲۰۱۷۰۰۰۰۰۰۰۱۲۳۴۵۶۷۸۹۰۱۲")));
        QVERIFY(clickShown(form, list_texts::add));
        QVERIFY(spinUntil([&] { return tab->accounts()->size() == count + 1; }, 15000));
        const FundAccount added = tab->accounts()->last();
        QVERIFY(added.id > 0);
        QVERIFY(added.selected);
        QCOMPARE(tab->totals(), before); // a new account adds nothing
        const FundAccountDetails stored = runTask(accounts_->fetchFundAccount(fund, added.id));
        QCOMPARE(stored.title, QStringLiteral("حساب آزمایشی"));
        QCOMPARE(stored.bankID, std::optional<qint64>(banks.last().id));
        QCOMPARE(stored.bankCardNumber, std::optional<QString>(QStringLiteral("6037991234567890")));
        QCOMPARE(stored.bankAccountNumber, std::optional<QString>(QStringLiteral("01234567")));
        QCOMPARE(stored.bankSheba, std::optional<QString>(QStringLiteral("120170000000123456789012")));

        // Its edit through the card menu: the form loads it, a new title is typed over the old.
        QVERIFY(chooseOnCard(tab, QStringLiteral("حساب آزمایشی"), kit_texts::edit));
        form = formOnTop(kit);
        QVERIFY(form);
        QCOMPARE(form->shebaEdit()->text(), QStringLiteral("IR120170000000123456789012"));
        QVERIFY(fillField(form, fund_account_texts::title, QStringLiteral("حساب آزمایشی خانواده")));
        QVERIFY(clickShown(form, kit_texts::edit));
        QVERIFY(spinUntil([&] { return namedWidget(tab, QStringLiteral("حساب آزمایشی خانواده")); }));
        const FundAccountDetails edited = runTask(accounts_->fetchFundAccount(fund, added.id));
        QCOMPARE(edited.title, QStringLiteral("حساب آزمایشی خانواده"));
        QCOMPARE(edited.bankID, stored.bankID);

        // An account that holds records: its delete is refused with the server's message, the dialog stays
        // open and the card with it.
        const QString used = tab->accounts()->first().title;
        QVERIFY(chooseOnCard(tab, used, kit_texts::remove));
        auto* confirm = onTop<ListActionDialog>(kit);
        QVERIFY(confirm);
        QVERIFY(clickShown(confirm, kit_texts::remove));
        QVERIFY(spinUntil([&] {
            return shownMessage(kit) ==
                   QStringLiteral("این حساب تراکنش دارد و حذف نمی‌شود.");
        }));
        QCOMPARE(topDialog<ListActionDialog>(kit), confirm);
        QVERIFY(clickShown(confirm, kit_texts::cancel));
        QVERIFY(spinUntil([&] { return kit.topContent() == tab; }));
        QCOMPARE(tab->accounts()->size(), count + 1);

        // The new account deleted through its card menu: gone from the tab and from the server.
        QVERIFY(chooseOnCard(tab, QStringLiteral("حساب آزمایشی خانواده"), kit_texts::remove));
        confirm = onTop<ListActionDialog>(kit);
        QVERIFY(confirm);
        QVERIFY(clickShown(confirm, kit_texts::remove));
        QVERIFY(spinUntil([&] { return tab->accounts()->size() == count; }, 15000));
        QVERIFY(!namedWidget(tab, QStringLiteral("حساب آزمایشی خانواده")));
        QCOMPARE(failureStatus(accounts_->fetchFundAccount(fund, added.id)), 404);

        // The first card tapped out of the selection: the totals lose its figures, and the selection
        // survives a new tab.
        QVERIFY(clickNamed(tab, used));
        QVERIFY(spinUntil([&] { return !tab->accounts()->first().selected; }));
        QList<FundAccount> rest = runTask(accounts_->fetchFundAccountStatistics(fund));
        rest.removeFirst();
        for (FundAccount& a : rest)
            a.selected = true;
        QCOMPARE(tab->totals(), computeTotals(rest));
        const QList<qint64> chosen = selectedAccountIds(*tab->accounts());
        kit.navigator->pop();
        KitWindow::settle();
        FundAccountListScreen* again = openTab(kit);
        QVERIFY(loaded(again));
        QCOMPARE(selectedAccountIds(*again->accounts()), chosen);
        QVERIFY(!again->card(0)->isSelected());
        QCOMPARE(again->totals(), computeTotals(rest));
    }

    void accountsReportNamesEveryBank() {
        KitWindow kit;
        registerFundAccountServices(accounts_);
        putService<BankRepository>(banks_);
        putService<MemberRepository>(
            std::make_shared<MemberApi>(device_->client, device_->cache, device_->prefs));
        putService(std::make_shared<AccountsReportEntry>(
            AccountsReportEntry{[](const QString& fundName, const QList<FundAccount>& accounts) {
                return makeAccountsReportPage(AccountsReport{Currency::rial, fundName, accounts});
            }}));
        const QList<Bank> banks = runTask(banks_->getBanks());
        const auto bankName = [&](qint64 id) {
            for (const Bank& bank : banks)
                if (bank.id == id)
                    return bank.name;
            return QString();
        };

        TokenFundClaim claim{fund_->id, QString(), fund_->member.id, fund_->member.permissions};
        auto* screen = new DashboardScreen(DashboardUseCases::fromContainer(), claim, fund_, false, {});
        kit.navigator->pushRoute(screen);
        FundAccountListScreen* tab = nullptr;
        QVERIFY(spinUntil([&] { return (tab = screen->findChild<FundAccountListScreen*>()) != nullptr; }));
        QVERIFY(loaded(tab));
        QStringList expected;
        for (const FundAccount& account : *tab->accounts())
            if (account.selected && account.bankID)
                expected.append(bankName(*account.bankID));
        QVERIFY(!expected.isEmpty());
        QVERIFY(!expected.contains(QString()));

        QVERIFY(clickShown(screen, list_texts::print));
        auto* viewer = waitForShown([&] { return kit.window->findChild<ReportViewerScreen*>(); }, 15000);
        QVERIFY(viewer);
        QVERIFY(spinUntil([&] { return !viewer->busy() && viewer->pageCount() > 0; }, 30000));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pelvora_hesab.pdf"));
        QVERIFY(clickShown(viewer, list_texts::print));
        QVERIFY(answerPrintDialogToFile(path));
        QVERIFY(spinUntil([&] { return !viewer->busy() && QFileInfo(path).size() > 0; }, 30000));
        const QString text = pdfText(readFileBytes(path));
        for (const QString& name : expected)
            QVERIFY2(pdfTextHolds(text, name), qPrintable(name + QStringLiteral(" not in: ") + text));
    }
};

PELVORA_TEST(TestFundAccountsIntegration)
#include "tst_fund_accounts_integration.moc"
