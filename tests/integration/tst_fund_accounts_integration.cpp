// The dashboard's accounts tab and the account form against the development server (a child process): the
// tab's totals agree with the server's own figures (its deposit statistics for the whole fund), an account
// added through the add card with Persian digits is stored with Latin digits and its IBAN without "IR", an
// edit through the card menu, and the selection surviving a reload and a new tab.
#include "api/funds/bank_api.h"
#include "api/funds/fund_account_api.h"
#include "api/ledger/deposit_api.h"
#include "core/base/di_container.h"
#include "features/ledger/accounts/fund_account_form_screen.h"
#include "features/ledger/accounts/fund_account_list_screen.h"
#include "features/ledger/accounts/fund_account_texts.h"
#include "support/harness/fund_account_services.h"
#include "support/harness/kit_window.h"
#include "support/harness/run_task.h"
#include "support/harness/spin_until.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/dialogs/menu_dialog.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/future_loader.h"

#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    edit->insert(text);
}

} // namespace

class TestFundAccountsIntegration : public QObject {
    Q_OBJECT

    DevServerFixture server_;
    std::unique_ptr<DevServerDevice> device_;
    std::shared_ptr<FundAccountApi> accounts_;
    std::shared_ptr<BankApi> banks_;
    std::shared_ptr<DepositApi> deposits_;
    std::shared_ptr<MyFund> fund_;
    std::unique_ptr<PrintReady> ready_;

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
    static bool choose(KitWindow& kit, FundAccountListScreen* tab, int slot, const QString& title) {
        tab->card(slot)->menuButton()->click();
        KitWindow::settle();
        QWidget* top = kit.topContent();
        auto* menu = top ? (qobject_cast<MenuDialog*>(top) ? qobject_cast<MenuDialog*>(top)
                                                           : top->findChild<MenuDialog*>())
                         : nullptr;
        if (!menu)
            return false;
        for (int i = 0; i < 8; ++i)
            if (QAbstractButton* row = menu->row(i); row && row->text().contains(title)) {
                menu->activate(i);
                KitWindow::settle();
                return true;
            }
        return false;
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
    void cleanupTestCase() {
        accounts_.reset();
        banks_.reset();
        deposits_.reset();
        device_.reset();
        QVERIFY(server_.stop().clean());
    }

    void accountsThroughTheTab() {
        KitWindow kit;
        registerFundAccountServices(accounts_);
        putService<BankRepository>(banks_);
        const FundId fund(fund_->id);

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

        // A new account through the add card, typed with Persian digits.
        const int count = int(tab->accounts()->size());
        QVERIFY(tab->carousel()->card(count));
        QTest::mouseClick(tab->carousel()->card(count), Qt::LeftButton);
        FundAccountFormScreen* form = formOnTop(kit);
        QVERIFY(form);
        typeInto(form->titleEdit(), QStringLiteral("حساب پس‌انداز"));
        typeInto(form->cardNumberEdit(), QStringLiteral("۶۰۳۷۹۹۱۲۳۴۵۶۷۸۹۰"));
        typeInto(form->shebaEdit(), QStringLiteral("IR۱۲۰۱۷۰۰۰۰۰۰۰۱۲۳۴۵۶۷۸۹۰۱۲"));
        form->saveButton()->click();
        QVERIFY(spinUntil([&] { return tab->accounts()->size() == count + 1; }, 15000));
        const FundAccount added = tab->accounts()->last();
        QVERIFY(added.id > 0);
        QVERIFY(added.selected);
        QCOMPARE(tab->totals(), before); // a new account adds nothing
        const FundAccountDetails stored = runTask(accounts_->fetchFundAccount(fund, added.id));
        QCOMPARE(stored.title, QStringLiteral("حساب پس‌انداز"));
        QCOMPARE(stored.bankCardNumber, std::optional<QString>(QStringLiteral("6037991234567890")));
        QCOMPARE(stored.bankSheba, std::optional<QString>(QStringLiteral("120170000000123456789012")));
        QVERIFY(!stored.bankID);

        // Its edit through the card menu.
        QVERIFY(choose(kit, tab, count, fund_account_texts::edit));
        form = formOnTop(kit);
        QVERIFY(form);
        QCOMPARE(form->shebaEdit()->text(), QStringLiteral("IR120170000000123456789012"));
        typeInto(form->titleEdit(), QStringLiteral("حساب پس‌انداز خانواده"));
        form->saveButton()->click();
        QVERIFY(spinUntil(
            [&] {
                return tab->card(count) && tab->card(count)->title() ==
                                               QStringLiteral("حساب پس‌انداز خانواده");
            },
            15000));
        QCOMPARE(runTask(accounts_->fetchFundAccount(fund, added.id)).title,
                 QStringLiteral("حساب پس‌انداز خانواده"));

        // The first account left out: the totals lose its figures, and the selection survives a reload and a
        // new tab.
        QTest::mouseClick(tab->card(0), Qt::LeftButton);
        QList<FundAccount> rest = runTask(accounts_->fetchFundAccountStatistics(fund));
        rest.removeFirst();
        for (FundAccount& a : rest)
            a.selected = true;
        QCOMPARE(tab->totals(), computeTotals(rest));
        const QList<qint64> chosen = selectedAccountIds(*tab->accounts());
        tab->reload();
        QVERIFY(loaded(tab));
        QCOMPARE(selectedAccountIds(*tab->accounts()), chosen);
        kit.navigator->pop();
        KitWindow::settle();
        FundAccountListScreen* again = openTab(kit);
        QVERIFY(loaded(again));
        QCOMPARE(selectedAccountIds(*again->accounts()), chosen);
        QVERIFY(!again->card(0)->isSelected());
        QCOMPARE(again->totals(), computeTotals(rest));
    }
};

QTEST_MAIN(TestFundAccountsIntegration)
#include "tst_fund_accounts_integration.moc"
