// The income and expense list and the transfers list with their forms and searches against the development
// server (a child process), driven as a user does: an income and an expense typed into their forms are
// placed with the totals following and move their account's figures on the server; the expense's edit
// through the row menu moves them by the difference; the expense chip narrows the list; a title search sent
// with Enter finds the income; deletes through the row menus take everything back. A transfer between two
// accounts chosen in the drop-downs moves both accounts' figures; its details open under its row; its edit
// through the row menu loads it and moves the figures to a third account; a transfer from an account to
// itself is refused with a message and nothing sent; a description typed on two lines is stored and loaded
// back with its line break; a tracking-code search by Enter finds it, and a delete
// takes it back. A loan fee's "وام مربوطه" turns the fund home to its loans, narrowed to that loan.
#include "api/account/session_use_cases.h"
#include "api/funds/forget_cached_fund_list.h"
#include "api/funds/fund_account_api.h"
#include "api/ledger/income_expense_api.h"
#include "api/ledger/income_expense_use_cases.h"
#include "api/ledger/transfer_api.h"
#include "api/ledger/transfer_use_cases.h"
#include "api/lists/list_use_cases.h"
#include "api/loans/installments/installment_api.h"
#include "api/loans/installments/installment_use_cases.h"
#include "api/loans/loan_api.h"
#include "api/loans/loan_use_cases.h"
#include "api/members/member_api.h"
#include "core/l10n/money.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/funds/shell/fund_home_shell.h"
#include "features/ledger/income_expense/income_expense_form_screen.h"
#include "features/ledger/income_expense/income_expense_list_rows.h"
#include "features/ledger/income_expense/income_expense_list_screen.h"
#include "features/ledger/ledger_texts.h"
#include "features/ledger/transfers/transfer_form_screen.h"
#include "features/ledger/transfers/transfer_list_screen.h"
#include "features/lists/list_action_dialog.h"
#include "features/loans/loans/loan_list_screen.h"
#include "support/harness/kit_window.h"
#include "support/harness/list_screen_waits.h"
#include "support/harness/row_menus.h"
#include "support/harness/shown_rows.h"
#include "support/harness/spin_until.h"
#include "support/harness/user_input.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/lists/list_texts.h"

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
    TestFunctionsRun ran_;
    bool failed_ = false; // the route coverage is checked only after a full run that passed

    FundAccountStatistics figuresOf(qint64 accountId) {
        for (const FundAccount& account : runTask(accounts_->fetchFundAccountStatistics(FundId(fund_->id))))
            if (account.id == accountId && account.statistics)
                return *account.statistics;
        return {};
    }
    static QString money(qint64 rials) { return formatMoney(Currency::rial, rials); }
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
    // The form on top once its account drop-downs can be used (and, editing, once it has loaded).
    template <class Form> static Form* formOnTop(KitWindow& kit) {
        Form* form = nullptr;
        spinUntil([&] {
            form = qobject_cast<Form*>(kit.topContent());
            if (!form || !(form->isNew() || form->isLoaded()))
                return false;
            for (AccountDropdownField* field : form->template findChildren<AccountDropdownField*>())
                if (!field->isChoosable())
                    return false;
            return true;
        });
        return form;
    }
    // The row menu's "حذف" of the row showing `rowText`, then the danger dialog's "حذف".
    static bool deleteRow(KitWindow& kit, QWidget* list, const QString& rowText) {
        if (!chooseRowAction(list, rowText, kit_texts::remove))
            return false;
        auto* confirm = onTop<ListActionDialog>(kit);
        return confirm && clickShown(confirm, kit_texts::remove);
    }
    static bool searchFor(KitWindow& kit, QWidget* list, const QString& label, const QString& text) {
        if (!clickShown(list, list_texts::search) || !fillField(kit.window.get(), label, text))
            return false;
        pressKey(Qt::Key_Return);
        return true;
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
    void init() { ran_.markCurrent(); }
    void cleanup() { failed_ = failed_ || QTest::currentTestFailed(); }
    void cleanupTestCase() {
        entries_.reset();
        transfers_.reset();
        loans_.reset();
        accounts_.reset();
        device_.reset();
        const DevServerExit exit = server_.stop();
        QVERIFY(exit.clean());
        if (failed_ || !ran_.all(*this))
            return;
        QStringList calls;
        for (const char* resource : {"incomeexpense", "transfer"}) {
            const QString base = QStringLiteral("/v1/fund/\\d+/") + QString::fromLatin1(resource);
            calls << "GET " + base << "GET " + base + "/statistics"
                  << "GET " + base + "/\\d+"
                  << "POST " + base << "PUT " + base + "/\\d+"
                  << "DELETE " + base + "/\\d+";
        }
        const QStringList missing = callsNotAnswered(exit.log, calls);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }

    void incomeAndExpenseThroughTheScreens() {
        KitWindow kit;
        putService(std::make_shared<GetIncomeExpenseUseCase>(entries_));
        putService(std::make_shared<SaveIncomeExpenseUseCase>(entries_));
        putService(std::make_shared<GetCurrencyUseCase>(settings_));
        putService<FundAccountRepository>(accounts_);
        IncomeExpenseListUseCases useCases{FetchIncomeExpensePageUseCase(entries_),
                                           GetIncomeExpenseStatisticsUseCase(entries_),
                                           DeleteIncomeExpenseUseCase(entries_, loans_),
                                           GetIncomeExpenseSortUseCase(entries_),
                                           SetIncomeExpenseSortUseCase(entries_, settings_),
                                           GetCurrencyUseCase(settings_),
                                           AccountChipsUseCases::over(accounts_)};
        auto* list = new IncomeExpenseListScreen(useCases, request(DrawerMenuItem::incomeExpenses));
        kit.navigator->pushRoute(list);
        QVERIFY(listSettled(list));
        const ListStatistics start = *list->statistics()->statistics();
        QVERIFY(start.count > 0);
        const qint64 startSum = start.totals.value(0).value_or(0);

        // An income of 1,234,000: placed, the totals and its account's income on the server follow.
        QVERIFY(clickFabEntry(list, ledger_texts::registerIncome));
        auto* form = formOnTop<IncomeExpenseFormScreen>(kit);
        QVERIFY(form);
        QVERIFY(form->account());
        const qint64 account = form->account()->id;
        const FundAccountStatistics before = figuresOf(account);
        QVERIFY(fillField(form, ledger_texts::title, QStringLiteral("درآمد آزمایشی")));
        QVERIFY(fillField(form, kit_texts::amount, QStringLiteral("1234000")));
        QVERIFY(clickShown(form, QStringLiteral("ثبت")));
        QVERIFY(settlesAt(list, start.count + 1, startSum + 1'234'000));
        QVERIFY(shownRow(list, money(1'234'000)));
        QCOMPARE(figuresOf(account).otherIncome, before.otherIncome + 1'234'000);

        // An expense of 250,000 into the same account (remembered): stored negative, the total falls, the
        // account's expense grows.
        QVERIFY(clickFabEntry(list, ledger_texts::registerExpense));
        form = formOnTop<IncomeExpenseFormScreen>(kit);
        QVERIFY(form);
        QVERIFY(form->account());
        QCOMPARE(form->account()->id, account);
        QVERIFY(fillField(form, ledger_texts::title, QStringLiteral("هزینه آزمایشی")));
        QVERIFY(fillField(form, kit_texts::amount, QStringLiteral("250000")));
        QVERIFY(clickShown(form, QStringLiteral("ثبت")));
        QVERIFY(settlesAt(list, start.count + 2, startSum + 1'234'000 - 250'000));
        QCOMPARE(figuresOf(account).expense, before.expense + 250'000);

        // Its edit through the row menu: the form loads it, 270,000 is typed over the amount.
        QVERIFY(chooseRowAction(list, money(-250'000), QStringLiteral("ویرایش")));
        form = formOnTop<IncomeExpenseFormScreen>(kit);
        QVERIFY(form);
        QCOMPARE(form->amountField()->amount(), std::optional<qint64>(250'000));
        QVERIFY(fillField(form, kit_texts::amount, QStringLiteral("270000")));
        QVERIFY(clickShown(form, QStringLiteral("ویرایش")));
        QVERIFY(settlesAt(list, start.count + 2, startSum + 1'234'000 - 270'000));
        QVERIFY(spinUntil([&] { return bool(shownRow(list, money(-270'000))); }));
        QCOMPARE(figuresOf(account).expense, before.expense + 270'000);

        // The expense chip: every row an expense, and the server's count.
        QVERIFY(clickShown(list, ledger_texts::expensesChip));
        QVERIFY(spinUntil([&] {
            return list->filter().type == QStringList{incomeExpenseExpenseType} &&
                   !list->model()->loading() && list->statistics()->statistics();
        }));
        const ListStatistics expenses = *list->statistics()->statistics();
        QVERIFY(expenses.count > 0 && expenses.count < start.count + 2);
        for (const IncomeExpenseListItem& row : list->rows())
            QVERIFY(row.amount < 0);
        QVERIFY(clickShown(list, ledger_texts::expensesChip));
        QVERIFY(settlesAt(list, start.count + 2, startSum + 1'234'000 - 270'000));

        // A title search sent with Enter finds the income alone; its delete takes it from the list and from
        // the account's income.
        QVERIFY(searchFor(kit, list, ledger_texts::title, QStringLiteral("درآمد آزمایشی")));
        QVERIFY(settlesAt(list, 1, 1'234'000));
        QCOMPARE(list->rows().size(), 1);
        QVERIFY(deleteRow(kit, list, money(1'234'000)));
        QVERIFY(settlesAt(list, 0, 0));
        QCOMPARE(figuresOf(account).otherIncome, before.otherIncome);

        // The expense found by its title, then deleted.
        QVERIFY(searchFor(kit, list, ledger_texts::title, QStringLiteral("هزینه آزمایشی")));
        QVERIFY(settlesAt(list, 1, -270'000));
        QVERIFY(deleteRow(kit, list, money(-270'000)));
        QVERIFY(settlesAt(list, 0, 0));
        QCOMPARE(figuresOf(account).expense, before.expense);
    }

    // "وام مربوطه" in a loan fee's row menu: the fund home turns to its loans, narrowed to the fee's loan,
    // over the income and expense page it came from.
    void loanOfAFeeThroughTheShell() {
        KitWindow kit;
        putService(std::make_shared<FetchIncomeExpensePageUseCase>(entries_));
        putService(std::make_shared<GetIncomeExpenseStatisticsUseCase>(entries_));
        putService(std::make_shared<DeleteIncomeExpenseUseCase>(entries_, loans_));
        putService(std::make_shared<GetIncomeExpenseSortUseCase>(entries_));
        putService(std::make_shared<SetIncomeExpenseSortUseCase>(entries_, settings_));
        putService(std::make_shared<GetCurrencyUseCase>(settings_));
        putService(std::make_shared<FetchLoanPageUseCase>(loans_));
        putService(std::make_shared<GetLoanStatisticsUseCase>(loans_));
        putService(std::make_shared<DeleteLoanUseCase>(loans_));
        putService(std::make_shared<SettleLoanUseCase>(loans_));
        putService(std::make_shared<PayInstallmentUseCase>(
            std::make_shared<InstallmentApi>(device_->client, device_->prefs)));
        putService(std::make_shared<GetLoanSortUseCase>(loans_));
        putService(std::make_shared<SetLoanSortUseCase>(loans_, settings_));
        putService<MemberRepository>(
            std::make_shared<MemberApi>(device_->client, device_->cache, device_->prefs));
        putService<FundAccountRepository>(accounts_);
        putService(device_->logout);
        kit.navigator->pushRoute(new QWidget);
        auto* shell =
            new FundHomeShell(FundHomeShellUseCases{.watchClaims = WatchFundClaimsUseCase(device_->session),
                                                    .forgetFundList = ForgetCachedFundListUseCase(
                                                        device_->cache, device_->apiBase)},
                              fund_);
        kit.navigator->pushRoute(shell);
        QVERIFY(spinUntil([&] { return shell->claim().has_value(); }, 10000));
        shell->switchSection(DrawerMenuItem::incomeExpenses);
        KitWindow::settle();
        const auto shownPage = [&]<class Screen>(Screen*, const char* name) {
            for (auto* page : shell->findChildren<Screen*>(QString::fromLatin1(name)))
                if (page->isVisible())
                    return page;
            return static_cast<Screen*>(nullptr);
        };
        IncomeExpenseListScreen* entries = nullptr;
        QVERIFY(
            spinUntil([&] { return (entries = shownPage(entries, "incomeExpenseListScreen")) != nullptr; }));
        QVERIFY(clickShown(entries, ledger_texts::loanFeesChip));
        QVERIFY(spinUntil([&] { return isLoanFeesOnly(entries->filter()); }));
        QVERIFY(listSettled(entries));
        QVERIFY(!entries->rows().isEmpty());
        const IncomeExpenseListItem fee = entries->rows().first();
        QVERIFY(isLoanFeeRow(fee) && fee.loan);

        QVERIFY(chooseRowAction(entries->list()->listView(), 0, ledger_texts::relatedLoan));
        LoanListScreen* loans = nullptr;
        QVERIFY(spinUntil([&] { return (loans = shownPage(loans, "loanListScreen")) != nullptr; }));
        QVERIFY(listSettled(loans));
        QCOMPARE(loans->rows().size(), 1);
        QCOMPARE(loans->rows().first().id, fee.loan->id);
        QCOMPARE(loans->statistics()->statistics()->count, 1);
        QCOMPARE(kit.topContent(), shell);                                // no form over the shell
        QCOMPARE(shownPage(entries, "incomeExpenseListScreen"), nullptr); // below, inert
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
                                      GetCurrencyUseCase(settings_),
                                      AccountChipsUseCases::over(accounts_)};
        auto* list = new TransferListScreen(useCases, request(DrawerMenuItem::transfers));
        kit.navigator->pushRoute(list);
        QVERIFY(listSettled(list));
        const ListStatistics start = *list->statistics()->statistics();
        const qint64 startSum = start.totals.value(0).value_or(0);

        // From the proposed source to another account chosen in "به حساب".
        QVERIFY(clickAddButton(list));
        auto* form = formOnTop<TransferFormScreen>(kit);
        QVERIFY(form);
        const QList<FundAccountRef> accounts = form->toField()->accounts();
        QVERIFY(accounts.size() >= 3);
        QVERIFY(form->fromAccount());
        const FundAccountRef from = *form->fromAccount();
        QList<FundAccountRef> others;
        for (const FundAccountRef& ref : accounts)
            if (ref.id != from.id)
                others.append(ref);
        const FundAccountRef to = others[0];
        const FundAccountRef third = others[1];
        QVERIFY(chooseInField(form, ledger_texts::toAccount, to.title));
        const FundAccountStatistics fromBefore = figuresOf(from.id);
        const FundAccountStatistics toBefore = figuresOf(to.id);
        const FundAccountStatistics thirdBefore = figuresOf(third.id);
        QVERIFY(fillField(form, kit_texts::amount, QStringLiteral("777000")));
        QVERIFY(fillField(form, kit_texts::trackingCode, QStringLiteral("E2E-T1")));
        // A description of two lines: Enter in the field breaks the line and does not save.
        const QString twoLines = QStringLiteral("انتقال آزمایشی\nبرای خط دوم");
        QVERIFY(clickField(form, kit_texts::description));
        typeText(QStringLiteral("انتقال آزمایشی"));
        pressKey(Qt::Key_Return);
        typeText(QStringLiteral("برای خط دوم"));
        QCOMPARE(kit.topContent(), form);
        QCOMPARE(shownFieldText(form, kit_texts::description), twoLines);
        QVERIFY(clickShown(form, QStringLiteral("ثبت")));
        QVERIFY(settlesAt(list, start.count + 1, startSum + 777'000));
        qint64 madeId = 0;
        for (const TransferListItem& row : list->rows())
            if (row.trackingCode == QStringLiteral("E2E-T1"))
                madeId = row.id;
        QVERIFY(madeId > 0);
        QCOMPARE(runTask(transfers_->fetchTransfer(FundId(fund_->id), madeId)).description,
                 std::optional<QString>(twoLines));
        QCOMPARE(figuresOf(from.id).transferFrom, fromBefore.transferFrom + 777'000);
        QCOMPARE(figuresOf(to.id).transferTo, toBefore.transferTo + 777'000);

        // A tap on its row opens its details, with its tracking code.
        QVERIFY(clickRow(list, money(777'000)));
        const int at = shownRow(list, money(777'000)).row;
        QVERIFY(spinUntil(
            [&] { return list->list()->rowDelegate()->isExpanded(list->model()->rowContent(at).key); }));
        bool codeShown = false;
        for (const ListRowDetail& detail : list->model()->rowContent(at).details)
            codeShown = codeShown || detail.value == QStringLiteral("E2E-T1");
        QVERIFY(codeShown);

        // Its edit through the row menu: the form loads it; 888,000 into the third account.
        QVERIFY(chooseRowAction(list, money(777'000), QStringLiteral("ویرایش")));
        form = formOnTop<TransferFormScreen>(kit);
        QVERIFY(form);
        QCOMPARE(form->amountField()->amount(), std::optional<qint64>(777'000));
        QCOMPARE(form->toField()->selectedId(), std::optional<qint64>(to.id));
        QCOMPARE(shownFieldText(form, kit_texts::description), twoLines);
        QVERIFY(chooseInField(form, ledger_texts::toAccount, third.title));
        QVERIFY(fillField(form, kit_texts::amount, QStringLiteral("888000")));
        QVERIFY(clickShown(form, QStringLiteral("ویرایش")));
        QVERIFY(settlesAt(list, start.count + 1, startSum + 888'000));
        QCOMPARE(figuresOf(from.id).transferFrom, fromBefore.transferFrom + 888'000);
        QCOMPARE(figuresOf(to.id).transferTo, toBefore.transferTo);
        QCOMPARE(figuresOf(third.id).transferTo, thirdBefore.transferTo + 888'000);

        // A transfer from an account to itself: the message, nothing sent, the form stays with its input.
        QVERIFY(clickAddButton(list));
        form = formOnTop<TransferFormScreen>(kit);
        QVERIFY(form);
        QVERIFY(chooseInField(form, ledger_texts::toAccount, form->fromAccount()->title));
        QVERIFY(fillField(form, kit_texts::amount, QStringLiteral("5000")));
        QVERIFY(clickShown(form, QStringLiteral("ثبت")));
        QVERIFY(spinUntil([&] {
            const std::optional<Message> shown = kit.messages()->current();
            return shown && shown->text ==
                                QStringLiteral(
                                    "حساب مبدا و مقصد نمی‌تواند یکسان باشد.");
        }));
        QCOMPARE(kit.topContent(), form);
        QCOMPARE(form->amountField()->amount(), std::optional<qint64>(5000));
        QVERIFY(clickShown(form, kit_texts::back));
        QVERIFY(spinUntil([&] { return kit.topContent() == list; }));
        QCOMPARE(list->statistics()->statistics()->count, start.count + 1);

        // Found by its tracking code, typed and sent with Enter, then deleted.
        QVERIFY(searchFor(kit, list, kit_texts::trackingCode, QStringLiteral("E2E-T1")));
        QVERIFY(settlesAt(list, 1, 888'000));
        QCOMPARE(list->rows().first().fundAccountTo.id, third.id);
        QVERIFY(deleteRow(kit, list, money(888'000)));
        QVERIFY(settlesAt(list, 0, 0));
        QCOMPARE(figuresOf(from.id).transferFrom, fromBefore.transferFrom);
        QCOMPARE(figuresOf(third.id).transferTo, thirdBefore.transferTo);
    }
};

PELVORA_TEST(TestLedgerScreensIntegration)
#include "tst_ledger_screens_integration.moc"
