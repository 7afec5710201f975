// The income and expense list and the transfers list with their forms and searches against the development
// server (a child process): an income and an expense booked through the forms are placed with the totals
// following and move their account's figures on the server; the expense chip narrows the list; a title
// search finds the income; deletes take everything back. A transfer between two accounts moves both
// accounts' figures, is found by its tracking code and deleted.
#include "api/funds/fund_account_api.h"
#include "api/ledger/income_expense_api.h"
#include "api/ledger/income_expense_use_cases.h"
#include "api/ledger/transfer_api.h"
#include "api/ledger/transfer_use_cases.h"
#include "api/lists/list_use_cases.h"
#include "api/loans/loan_api.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/ledger/income_expense/income_expense_form_screen.h"
#include "features/ledger/income_expense/income_expense_list_screen.h"
#include "features/ledger/income_expense/income_expense_search_body.h"
#include "features/ledger/transfers/transfer_form_screen.h"
#include "features/ledger/transfers/transfer_list_screen.h"
#include "features/ledger/transfers/transfer_search_body.h"
#include "features/lists/list_action_dialog.h"
#include "support/harness/kit_window.h"
#include "support/harness/spin_until.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/forms/number_fields.h"

#include <QLineEdit>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

class TestLedgerScreensIntegration : public QObject {
    Q_OBJECT

    DevServerFixture server_;
    std::unique_ptr<DevServerDevice> device_;
    std::shared_ptr<IncomeExpenseApi> entries_;
    std::shared_ptr<TransferApi> transfers_;
    std::shared_ptr<LoanApi> loans_;
    std::shared_ptr<FundAccountApi> accounts_;
    std::shared_ptr<SettingsStore> settings_;
    std::shared_ptr<MyFund> fund_;

    FundAccountStatistics figuresOf(qint64 accountId) {
        for (const FundAccount& account : runTask(accounts_->fetchFundAccountStatistics(FundId(fund_->id))))
            if (account.id == accountId && account.statistics)
                return *account.statistics;
        return {};
    }
    SectionPageRequest request(DrawerMenuItem section) const {
        SectionPageRequest r;
        r.section = section;
        r.claim = TokenFundClaim{fund_->id, QString(), fund_->member.id, makeFundPermissions(true)};
        r.fund = fund_;
        return r;
    }
    template <class Screen> static bool settlesAt(Screen* screen, qint64 count, qint64 sum) {
        return spinUntil(
            [&] {
                const std::optional<ListStatistics>& s = screen->statistics()->statistics();
                return s && s->count == count && s->totals.value(0) == sum && screen->model() &&
                       !screen->model()->loading();
            },
            15000);
    }
    template <class Screen> static ListStatistics settled(Screen* screen) {
        spinUntil(
            [&] {
                return screen->model() && !screen->model()->loading() && screen->statistics()->statistics();
            },
            15000);
        return screen->statistics()->statistics().value_or(ListStatistics{});
    }
    template <class Form> static Form* formOnTop(KitWindow& kit) {
        Form* form = nullptr;
        spinUntil([&] {
            form = qobject_cast<Form*>(kit.topContent());
            return form && (form->isNew() || form->isLoaded());
        });
        return form;
    }
    static void confirmOnTop(KitWindow& kit) {
        ListActionDialog* confirm = nullptr;
        QVERIFY(spinUntil([&] { return (confirm = qobject_cast<ListActionDialog*>(kit.topContent())); }));
        confirm->confirmButton()->click();
    }

private slots:
    void initTestCase() {
        QVERIFY2(server_.start(), qPrintable(server_.errorString()));
        device_ = signedInDevice(server_);
        QVERIFY(device_);
        entries_ = std::make_shared<IncomeExpenseApi>(device_->client, device_->prefs);
        transfers_ = std::make_shared<TransferApi>(device_->client, device_->prefs);
        loans_ = std::make_shared<LoanApi>(device_->client, device_->prefs);
        accounts_ = std::make_shared<FundAccountApi>(device_->client, device_->cache, device_->prefs);
        settings_ = std::make_shared<PrefsSettingsStore>(device_->prefs);
        fund_ = device_->fundNamed();
        QVERIFY(fund_);
    }
    void cleanupTestCase() {
        entries_.reset();
        transfers_.reset();
        loans_.reset();
        accounts_.reset();
        device_.reset();
        QVERIFY(server_.stop().clean());
    }

    void incomeAndExpenseThroughTheScreens() {
        KitWindow kit;
        putService(std::make_shared<GetIncomeExpenseUseCase>(entries_));
        putService(std::make_shared<SaveIncomeExpenseUseCase>(entries_));
        putService(std::make_shared<GetCurrencyUseCase>(settings_));
        putService<FundAccountRepository>(accounts_);
        IncomeExpenseListUseCases useCases{
            FetchIncomeExpensePageUseCase(entries_),          GetIncomeExpenseStatisticsUseCase(entries_),
            DeleteIncomeExpenseUseCase(entries_, loans_),     GetIncomeExpenseSortUseCase(entries_),
            SetIncomeExpenseSortUseCase(entries_, settings_), GetCurrencyUseCase(settings_)};
        auto* list = new IncomeExpenseListScreen(useCases, request(DrawerMenuItem::incomeExpenses));
        kit.navigator->pushRoute(list);
        const ListStatistics start = settled(list);
        QVERIFY(start.count > 0);
        const qint64 startSum = start.totals.value(0).value_or(0);

        // An income: placed, the totals and its account's income on the server follow.
        runGuarded(list, list->addEntry(false), QStringLiteral("add income"));
        auto* form = formOnTop<IncomeExpenseFormScreen>(kit);
        QVERIFY(form);
        QVERIFY(spinUntil([&] { return form->account().has_value(); }));
        const qint64 account = form->account()->id;
        const FundAccountStatistics before = figuresOf(account);
        form->titleEdit()->setText(QStringLiteral("درآمد آزمایشی"));
        form->amountField()->setAmount(1'234'000);
        form->saveButton()->click();
        QVERIFY(settlesAt(list, start.count + 1, startSum + 1'234'000));
        QCOMPARE(figuresOf(account).otherIncome, before.otherIncome + 1'234'000);

        // An expense of 250,000: stored negative, the total falls, the account's expense grows.
        runGuarded(list, list->addEntry(true), QStringLiteral("add expense"));
        form = formOnTop<IncomeExpenseFormScreen>(kit);
        QVERIFY(form);
        QVERIFY(spinUntil([&] { return form->account().has_value(); }));
        QCOMPARE(form->account()->id, account);
        form->titleEdit()->setText(QStringLiteral("هزینه آزمایشی"));
        form->amountField()->setAmount(250'000);
        form->saveButton()->click();
        QVERIFY(settlesAt(list, start.count + 2, startSum + 1'234'000 - 250'000));
        QCOMPARE(figuresOf(account).expense, before.expense + 250'000);

        // The expense chip: every row an expense, and the server's count.
        list->toggleType(incomeExpenseExpenseType, true);
        const ListStatistics expenses = settled(list);
        QVERIFY(expenses.count > 0 && expenses.count < start.count + 2);
        for (const IncomeExpenseListItem& row : list->rows())
            QVERIFY(row.amount < 0);
        list->toggleType(incomeExpenseExpenseType, false);

        // A title search finds the income alone.
        IncomeExpenseSearchInput byTitle;
        byTitle.title = QStringLiteral("درآمد آزمایشی");
        list->applySearch(std::get<IncomeExpenseFilter>(buildIncomeExpenseFilter(byTitle, list->filter())));
        QVERIFY(settlesAt(list, 1, 1'234'000));
        QCOMPARE(list->rows().size(), 1);

        // Its delete: gone from the list and from the account's income.
        runGuarded(list, list->deleteEntryAt(0), QStringLiteral("delete income"));
        confirmOnTop(kit);
        QVERIFY(settlesAt(list, 0, 0));
        QCOMPARE(figuresOf(account).otherIncome, before.otherIncome);

        // The expense found by a search on its title, then deleted.
        byTitle.title = QStringLiteral("هزینه آزمایشی");
        list->applySearch(std::get<IncomeExpenseFilter>(buildIncomeExpenseFilter(byTitle, list->filter())));
        QVERIFY(settlesAt(list, 1, -250'000));
        runGuarded(list, list->deleteEntryAt(0), QStringLiteral("delete expense"));
        confirmOnTop(kit);
        QVERIFY(settlesAt(list, 0, 0));
        QCOMPARE(figuresOf(account).expense, before.expense);
    }

    void transfersThroughTheScreens() {
        KitWindow kit;
        putService(std::make_shared<GetTransferUseCase>(transfers_));
        putService(std::make_shared<SaveTransferUseCase>(transfers_));
        putService(std::make_shared<GetCurrencyUseCase>(settings_));
        putService<FundAccountRepository>(accounts_);
        TransferListUseCases useCases{FetchTransferPageUseCase(transfers_),
                                      GetTransferStatisticsUseCase(transfers_),
                                      DeleteTransferUseCase(transfers_),
                                      GetTransferSortUseCase(transfers_),
                                      SetTransferSortUseCase(transfers_, settings_),
                                      GetCurrencyUseCase(settings_)};
        auto* list = new TransferListScreen(useCases, request(DrawerMenuItem::transfers));
        kit.navigator->pushRoute(list);
        const ListStatistics start = settled(list);
        const qint64 startSum = start.totals.value(0).value_or(0);

        runGuarded(list, list->addTransfer(), QStringLiteral("add transfer"));
        auto* form = formOnTop<TransferFormScreen>(kit);
        QVERIFY(form);
        QVERIFY(spinUntil([&] { return form->fromAccount() && form->toField()->accounts().size() >= 2; }));
        const qint64 from = form->fromAccount()->id;
        qint64 to = 0;
        for (const FundAccountRef& ref : form->toField()->accounts())
            if (ref.id != from && to == 0)
                to = ref.id;
        form->toField()->choose(to);
        const FundAccountStatistics fromBefore = figuresOf(from);
        const FundAccountStatistics toBefore = figuresOf(to);
        form->amountField()->setAmount(777'000);
        form->trackingCodeEdit()->setText(QStringLiteral("E2E-T1"));
        form->saveButton()->click();
        QVERIFY(settlesAt(list, start.count + 1, startSum + 777'000));
        QCOMPARE(figuresOf(from).transferFrom, fromBefore.transferFrom + 777'000);
        QCOMPARE(figuresOf(to).transferTo, toBefore.transferTo + 777'000);

        TransferSearchInput byCode;
        byCode.trackingCode = QStringLiteral("E2E-T1");
        list->applySearch(std::get<TransferFilter>(buildTransferFilter(byCode)));
        QVERIFY(settlesAt(list, 1, 777'000));
        QCOMPARE(list->rows().first().fundAccountTo.id, to);

        runGuarded(list, list->deleteTransferAt(0), QStringLiteral("delete transfer"));
        confirmOnTop(kit);
        QVERIFY(settlesAt(list, 0, 0));
        QCOMPARE(figuresOf(from).transferFrom, fromBefore.transferFrom);
        QCOMPARE(figuresOf(to).transferTo, toBefore.transferTo);
    }
};

QTEST_MAIN(TestLedgerScreensIntegration)
#include "tst_ledger_screens_integration.moc"
