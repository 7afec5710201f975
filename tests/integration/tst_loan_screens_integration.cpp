// The loans list and the loan form against the development server (a child process), driven as a user
// does: a loan of 120,000,000 in 12 monthly installments made by typing alone (the borrower picked by its
// row, the amount and the count typed, the suggested installment taken as it stands, the accounts chosen in
// their drop-downs, a fee of 2,000,000 typed, "ثبت"), its schedule, row, statistics and fee income checked;
// the next installment paid from the row's menu ("1 از 12", then "2 از 12" in the next question); the loan
// settled; a second loan's amount retyped and sent with Enter (the question names the change, the schedule
// keeps its ids); the first loan deleted through both dialogs. Every step keeps the rows and the statistics
// right without a reload, and a reload agrees.
#include "api/funds/fund_account_api.h"
#include "api/ledger/income_expense_api.h"
#include "api/lists/list_use_cases.h"
#include "api/loans/installments/installment_api.h"
#include "api/loans/loan_api.h"
#include "api/members/member_api.h"
#include "core/l10n/money.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/lists/list_action_dialog.h"
#include "features/loans/loan_texts.h"
#include "features/loans/loans/loan_form_screen.h"
#include "features/loans/loans/loan_list_screen.h"
#include "features/members/picker/member_picker_dialog.h"
#include "model/loans/installment_plan.h"
#include "support/harness/find_widgets.h"
#include "support/harness/kit_window.h"
#include "support/harness/row_menus.h"
#include "support/harness/spin_until.h"
#include "support/harness/user_input.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/fields/jalali_date_picker_dialog.h"
#include "ui_kit/forms/number_fields.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Looks through the QLabels below `root` for one containing `text`, so a phrase is found inside a
// longer sentence; text held by other kinds of widgets does not count. A null root, as when
// nothing is on top, gives false.
bool showsText(QWidget* root, const QString& text) {
    if (!root)
        return false;
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->text().contains(text))
            return true;
    return false;
}

// The ids in schedule order, so comparing two of these lists also notices installments that
// changed places.
QList<qint64> installmentIds(const LoanDetails& loan) {
    QList<qint64> ids;
    for (const LoanInstallment& i : loan.installments)
        ids << i.id;
    return ids;
}

} // namespace

// One long test function over one server: its steps build on each other, the loan made first being
// the one that is paid, settled and at last deleted.
class TestLoanScreensIntegration : public QObject {
    Q_OBJECT

    DevServerFixture server_;
    // The signed-in client, cache and preferences the APIs below are built on; released before the
    // server stops.
    std::unique_ptr<DevServerDevice> device_;
    std::shared_ptr<LoanApi> loans_;
    std::shared_ptr<InstallmentApi> installments_;
    // Reads the fee's own income record, which a loan refers to by its `contributionID`.
    std::shared_ptr<IncomeExpenseApi> incomes_;
    std::shared_ptr<MemberApi> members_;
    std::shared_ptr<FundAccountApi> accounts_;
    std::shared_ptr<SettingsStore> settings_;
    std::shared_ptr<MyFund> fund_;

    FundId fund() const { return FundId(fund_->id); }
    // Waits until the rows have stopped loading and the statistics are there; `shown` may be
    // called only after this, as it dereferences them.
    static bool settled(LoanListScreen* screen) {
        return spinUntil(
            [&] {
                return screen->model() && !screen->model()->loading() && screen->statistics()->statistics();
            },
            15000);
    }
    // Needs statistics on screen: the optional is dereferenced unchecked.
    static ListStatistics shown(LoanListScreen* screen) { return *screen->statistics()->statistics(); }
    // The statistics on screen are those the server gives for the list's filter.
    bool agreesWithServer(LoanListScreen* screen) {
        // Asked with the screen's own filter, so a narrowed list would be compared with equally
        // narrowed figures.
        const LoanStatistics server = runTask(loans_->fetchLoanStatistics(fund(), screen->filter()));
        const ListStatistics s = shown(screen);
        // Both sides are logged here because the caller's QVERIFY would report no more than a
        // false. Total 0 is the sum of the amounts, total 3 the sum of the balances.
        if (s.count != server.count || s.totals.value(0) != server.amount ||
            s.totals.value(3) != server.balance)
            qWarning() << "screen" << s.count << *s.totals.value(0) << *s.totals.value(3) << "server"
                       << server.count << server.amount << server.balance;
        // The totals are optionals: one that is missing compares unequal to the server's number
        // and fails the check.
        return s.count == server.count && s.totals.value(0) == server.amount &&
               s.totals.value(3) == server.balance;
    }
    // The form the list pushed, once on top, loaded when it edits, with its accounts to choose from.
    static LoanFormScreen* formOnTop(KitWindow& kit) {
        LoanFormScreen* form = nullptr;
        // The result of the wait is not passed on: after a timeout the caller gets null if another
        // screen is on top, or the form as it then stands. That is why the edit step asks for
        // `isLoaded()` once more.
        spinUntil(
            [&] {
                form = qobject_cast<LoanFormScreen*>(kit.topContent());
                // A new form has nothing to load, so `isLoaded` is asked only of an editing one;
                // both account drop-downs must be usable before a test chooses in them.
                return form && (form->isNew() || form->isLoaded()) &&
                       form->loanAccountField()->isChoosable() &&
                       form->installmentsAccountField()->isChoosable();
            },
            15000);
        return form;
    }
    // The question's "ادامه", then the date picker's "ثبت".
    static bool confirmBothDialogs(KitWindow& kit) {
        auto* question = onTop<ListActionDialog>(kit);
        if (!question || !clickShown(question, loan_texts::proceed))
            return false;
        // The date is recorded as the picker proposes it; no day is chosen here.
        auto* picker = onTop<JalaliDatePickerDialog>(kit);
        return picker && clickShown(picker, kit_texts::record);
    }
    // A tap on the borrower field, the member's last name typed into the picker's search, its row, "تاییـد".
    static bool pickBorrower(KitWindow& kit, LoanFormScreen* form, const MemberBrief& member) {
        if (!tapField(form, loan_texts::borrower))
            return false;
        auto* picker = onTop<MemberPicker>(kit);
        // The picker's members must have arrived before the search is typed and a row looked for.
        if (!picker || !spinUntil([&] { return picker->state().done(); }, 15000))
            return false;
        clickWidget(picker->searchField());
        typeText(member.profile.lastName);
        // The last name only narrows the list; the row is picked by its membership number, since
        // members may share a last name.
        if (!clickRow(picker, member_picker_texts::membershipNumber + QLatin1Char(' ') +
                                  QString::number(member.membershipNumber)))
            return false;
        // The form back on top is the sign that the picker has closed; without this wait the next
        // typing could go to the picker.
        return clickShown(kit.topContent(), kit_texts::confirm) &&
               spinUntil([&] { return kit.topContent() == form; });
    }
    // The titles a drop-down field of the form offers, as shown.
    static QStringList offered(LoanFormScreen* form, const QString& label) {
        QStringList titles;
        // Entries without a positive id in their data are left out: `toLongLong` gives 0 for data
        // that is no number. A field that is not found gives an empty list, which the callers
        // check for.
        if (QComboBox* combo = shownComboBox(form, label))
            for (int i = 0; i < combo->count(); ++i)
                if (combo->itemData(i).toLongLong() > 0)
                    titles << combo->itemText(i);
        return titles;
    }
    // An empty string when the field is absent or its editor is no QLineEdit, so a comparison with
    // an expected amount fails instead of dereferencing null.
    static QString shownText(LoanFormScreen* form, const QString& label) {
        FormField* field = shownField(form, label);
        auto* edit = field ? qobject_cast<QLineEdit*>(textEditorOf(field)) : nullptr;
        return edit ? edit->text() : QString();
    }

private slots:
    void initTestCase() {
        // The server comes first, as the device signs in to it. A failed check here makes Qt Test
        // skip the test function, so that one can rely on these members being set.
        QVERIFY2(server_.start(), qPrintable(server_.errorString()));
        device_ = signedInDevice(server_);
        QVERIFY(device_);
        loans_ = std::make_shared<LoanApi>(device_->client, device_->prefs);
        installments_ = std::make_shared<InstallmentApi>(device_->client, device_->prefs);
        incomes_ = std::make_shared<IncomeExpenseApi>(device_->client, device_->prefs);
        members_ = std::make_shared<MemberApi>(device_->client, device_->cache, device_->prefs);
        accounts_ = std::make_shared<FundAccountApi>(device_->client, device_->cache, device_->prefs);
        settings_ = std::make_shared<PrefsSettingsStore>(device_->prefs);
        fund_ = device_->fundNamed();
        QVERIFY(fund_);
    }
    void cleanupTestCase() {
        // Released from the outside in: the APIs, then the device whose client they use, then the
        // server, whose exit is checked last.
        loans_.reset();
        installments_.reset();
        incomes_.reset();
        members_.reset();
        accounts_.reset();
        device_.reset();
        QVERIFY(server_.stop().clean());
    }

    void loansThroughTheScreens() {
        KitWindow kit;
        // The list gets its use cases through its constructor; these services are registered for
        // what it opens itself, such as the loan form, and so must be in place before the first
        // form.
        putService(std::make_shared<GetLoanUseCase>(loans_));
        putService(std::make_shared<SaveLoanUseCase>(loans_));
        putService(std::make_shared<GetCurrencyUseCase>(settings_));
        putService<FundAccountRepository>(accounts_);
        putService<MemberRepository>(members_);

        // Filled by position, so the order here has to follow the struct's members; the last one
        // is left at its default.
        LoanListUseCases useCases{FetchLoanPageUseCase(loans_),
                                  GetLoanStatisticsUseCase(loans_),
                                  DeleteLoanUseCase(loans_),
                                  SettleLoanUseCase(loans_),
                                  PayInstallmentUseCase(installments_),
                                  GetLoanSortUseCase(loans_),
                                  SetLoanSortUseCase(loans_, settings_),
                                  GetCurrencyUseCase(settings_),
                                  AccountChipsUseCases::over(accounts_),
                                  MemberPickerUseCases::over(members_),
                                  {}};
        // The list is pushed without the fund home around it, so the section, claim and fund are
        // filled in by hand.
        SectionPageRequest request;
        request.section = DrawerMenuItem::loans;
        request.claim = TokenFundClaim{fund_->id, QString(), fund_->member.id, makeFundPermissions(true)};
        request.fund = fund_;
        auto* list = new LoanListScreen(useCases, request);
        kit.navigator->pushRoute(list);
        QVERIFY(settled(list));
        QVERIFY(!list->rows().isEmpty());
        QVERIFY(agreesWithServer(list));
        // The figures before any change. Later expectations are differences from these, so they do
        // not depend on how many loans the server starts with.
        const ListStatistics start = shown(list);

        // The borrower: the member of a seeded loan who has not withdrawn.
        std::optional<MemberBrief> borrower;
        for (const LoanListItem& row : list->rows())
            if (!row.member.withdrawalDate && row.member.profile) {
                borrower = makeMemberBrief(
                    row.memberID, *row.member.profile,
                    {.membershipNumber = row.member.membershipNumber, .withdrawalDate = std::nullopt});
                break;
            }
        QVERIFY(borrower);

        // Granted by typing alone: 120,000,000 in 12 monthly installments, a fee of 2,000,000 on another
        // account.
        QVERIFY(clickAddButton(list));
        LoanFormScreen* form = formOnTop(kit);
        QVERIFY(form);
        QVERIFY(pickBorrower(kit, form, *borrower));
        QVERIFY(clickField(form, loan_texts::loanAmount));
        // `typeText` writes to whatever has the focus, hence the click before it. Plain digits go
        // in, and the field is expected to show them as formatted money.
        typeText(QStringLiteral("120000000"));
        QCOMPARE(shownText(form, loan_texts::loanAmount), formatMoney(Currency::rial, 120'000'000));
        QVERIFY(clickField(form, QStringLiteral("تعداد اقساط")));
        typeText(QStringLiteral("12"));
        // The installment is suggested, can be edited, and Tab goes on to it: taken as it stands.
        FormField* regular = shownField(form, QStringLiteral("مبلغ هر قسط"));
        QVERIFY(regular && regular->editor()->isEnabled());
        // 120,000,000 / 12 = 10,000,000, worked out by the form from the two typed values.
        QCOMPARE(shownText(form, QStringLiteral("مبلغ هر قسط")), formatMoney(Currency::rial, 10'000'000));
        pressKey(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), regular->editor());
        const QStringList loanAccounts = offered(form, QStringLiteral("حساب وام"));
        QVERIFY(!loanAccounts.isEmpty());
        QVERIFY(chooseInField(form, QStringLiteral("حساب وام"), loanAccounts.first()));
        const QStringList installmentAccounts = offered(form, QStringLiteral("حساب اقساط"));
        QVERIFY(!installmentAccounts.isEmpty());
        QVERIFY(chooseInField(form, QStringLiteral("حساب اقساط"), installmentAccounts.first()));
        QVERIFY(fillField(form, loan_texts::fee, QStringLiteral("2000000")));
        // Two accounts are needed at least, so that one differs from the loan's account. The wait
        // allows the field to fill after the fee is typed.
        QVERIFY(spinUntil([&] { return offered(form, QStringLiteral("حساب کارمزد")).size() >= 2; }));
        QString feeTitle;
        // With no break the last differing title wins; any of them would do, as the id actually
        // chosen is read from the field below.
        for (const QString& title : offered(form, QStringLiteral("حساب کارمزد")))
            if (title != loanAccounts.first())
                feeTitle = title;
        QVERIFY(chooseInField(form, QStringLiteral("حساب کارمزد"), feeTitle));
        // The ids are read before "ثبت", because the form leaves the screen once the loan is
        // saved.
        const qint64 loanAccount = *form->loanAccountField()->selectedId();
        const qint64 feeAccount = *form->feeAccountField()->selectedId();
        QVERIFY(clickShown(form, kit_texts::record));
        // Either sign ends the wait: the rows come in pages and may number fewer than the whole
        // count, so the statistics may be the ones to pass it.
        QVERIFY(spinUntil(
            [&] { return list->rows().size() > start.count || shown(list).count > start.count; }, 15000));
        QVERIFY(spinUntil([&] { return dynamic_cast<LoanListScreen*>(kit.topContent()) == list; }));
        // The form does not hand back the new loan's id, so its row is recognised by amount,
        // borrower and the presence of a fee; -1 means it is not among the loaded rows.
        int at = -1;
        for (int i = 0; i < list->rows().size(); ++i)
            if (list->rows().at(i).amount == 120'000'000 && list->rows().at(i).memberID == borrower->id &&
                list->rows().at(i).contribution)
                at = i;
        QVERIFY(at >= 0);
        // From here on the loan is followed by its id, and its index is looked up anew for each
        // step, since rows can move.
        const qint64 granted = list->rows().at(at).id;
        QCOMPARE(shown(list).count, start.count + 1);
        // Checked apart from `agreesWithServer`, which would also hold if neither side had counted
        // the new loan.
        QCOMPARE(*shown(list).totals.value(0), *start.totals.value(0) + 120'000'000);
        QVERIFY(agreesWithServer(list));
        const LoanDetails grantedLoan = runTask(loans_->fetchLoan(fund(), granted));
        // The plan: twelve of 10,000,000, a month apart from the lending day, into the chosen accounts.
        QCOMPARE(grantedLoan.amount, qint64(120'000'000));
        QCOMPARE(grantedLoan.fundAccountID, loanAccount);
        QCOMPARE(grantedLoan.installments.size(), 12);
        // No date was entered, so the form's own lending date is expected to be today; times are
        // dropped, as only the day matters.
        const JalaliDate lent = grantedLoan.lendingDate.withoutTime();
        QCOMPARE(lent, jalaliToday().withoutTime());
        for (int i = 0; i < 12; ++i) {
            const LoanInstallment& installment = grantedLoan.installments.at(i);
            QCOMPARE(installment.amount, qint64(10'000'000));
            QVERIFY(installment.dueDate);
            // Counted from the lending day: installment 0 falls one month after it, installment 11
            // twelve months after.
            QCOMPARE(installment.dueDate->withoutTime(), lent.addMonths(i + 1).withoutTime());
            QVERIFY(!installment.paid);
        }
        // Must hold before the id is dereferenced, here and again after the delete.
        QVERIFY(grantedLoan.contributionID);
        const IncomeExpenseDetails fee =
            runTask(incomes_->fetchIncomeExpense(fund(), *grantedLoan.contributionID));
        QCOMPARE(fee.amount, qint64(2'000'000));
        QCOMPARE(fee.fundAccountID, feeAccount);
        QCOMPARE(fee.type, incomeExpenseLoanFeeType);

        // The next installment from the row's menu: "1 از 12", then "2 از 12" in the next question.
        QVERIFY(chooseRowAction(list->list()->listView(), list->indexOfRow(granted), loan_texts::payNext));
        QVERIFY(spinUntil([&] { return topDialog<ListActionDialog>(kit) != nullptr; }));
        // Read before the dialogs are confirmed, while the question is still on top.
        QVERIFY(showsText(kit.topContent(), QStringLiteral("1 از 12")));
        QVERIFY(confirmBothDialogs(kit));
        QVERIFY(spinUntil(
            [&] {
                // The index can be negative while the row is not in the list, so it is tested
                // before the row is read.
                const int i = list->indexOfRow(granted);
                return i >= 0 && list->rows().at(i).paidInstallmentCount == 1;
            },
            15000));
        // 120,000,000 - 10,000,000 = 110,000,000; the fee of 2,000,000 is no part of the balance.
        QCOMPARE(list->rows().at(list->indexOfRow(granted)).balance, qint64(110'000'000));
        QVERIFY(agreesWithServer(list));
        QVERIFY(chooseRowAction(list->list()->listView(), list->indexOfRow(granted), loan_texts::payNext));
        QVERIFY(spinUntil([&] { return topDialog<ListActionDialog>(kit) != nullptr; }));
        QVERIFY(showsText(kit.topContent(), QStringLiteral("2 از 12")));
        // Only the number in the question was wanted: Escape leaves without paying, so one
        // installment is paid when the loan is settled.
        pressKey(Qt::Key_Escape);
        QVERIFY(spinUntil([&] { return kit.topContent() == list; }));

        // Settled from the menu: no balance, every installment paid.
        QVERIFY(chooseRowAction(list->list()->listView(), list->indexOfRow(granted), loan_texts::settle));
        QVERIFY(confirmBothDialogs(kit));
        QVERIFY(spinUntil(
            [&] {
                const int i = list->indexOfRow(granted);
                return i >= 0 && list->rows().at(i).balance == 0;
            },
            15000));
        const LoanListItem settledRow = list->rows().at(list->indexOfRow(granted));
        QCOMPARE(settledRow.paidInstallmentCount, settledRow.installmentCount);
        QVERIFY(agreesWithServer(list));

        // A second loan's amount retyped and sent with Enter: the question names the change, the schedule
        // keeps its ids.
        std::optional<qint64> other;
        for (const LoanListItem& row : list->rows()) {
            // The loan to edit must be another one, of a member who has not withdrawn, with a
            // balance left and a schedule of at least two installments.
            if (row.id == granted || row.member.withdrawalDate || row.installmentCount < 2 ||
                row.balance == 0)
                continue;
            // Fetched one by one because the plan is inferred from the installments themselves;
            // the first loan whose plan has no `regularVariable` is taken.
            const LoanDetails d = runTask(loans_->fetchLoan(fund(), row.id));
            if (!inferLoanPlan(d.amount, d.lendingDate, d.installments).regularVariable) {
                other = row.id;
                break;
            }
        }
        QVERIFY(other);
        const LoanDetails before = runTask(loans_->fetchLoan(fund(), *other));
        QVERIFY(chooseRowAction(list->list()->listView(), list->indexOfRow(*other), kit_texts::edit));
        form = formOnTop(kit);
        QVERIFY(form && form->isLoaded());
        // Relative to the loan's own amount, so it is a real change whichever loan was found.
        const qint64 newAmount = before.amount + 1'200'000;
        QVERIFY(fillField(form, loan_texts::loanAmount, QString::number(newAmount)));
        pressKey(Qt::Key_Return);
        QVERIFY(spinUntil([&] { return topDialog<ListActionDialog>(kit) != nullptr; }));
        QVERIFY(showsText(kit.topContent(), QStringLiteral("ویرایش مبلغ اقساط")));
        // The question is on top now, so this presses its "edit" button and not the form's.
        QVERIFY(clickShown(kit.topContent(), kit_texts::edit));
        QVERIFY(spinUntil(
            [&] {
                const int i = list->indexOfRow(*other);
                return i >= 0 && list->rows().at(i).amount == newAmount;
            },
            15000));
        const LoanDetails after = runTask(loans_->fetchLoan(fund(), *other));
        QCOMPARE(after.amount, newAmount);
        // The same ids in the same order: the installments were changed in place, not deleted and
        // made again.
        QCOMPARE(installmentIds(after), installmentIds(before));
        // The expected balance comes from the server, as it depends on what the chosen loan had
        // already paid.
        QCOMPARE(list->rows().at(list->indexOfRow(*other)).balance, after.balance);
        QVERIFY(agreesWithServer(list));

        // The granted loan, with installments and a fee, deleted from its menu through both dialogs.
        QVERIFY(chooseRowAction(list->list()->listView(), list->indexOfRow(granted), kit_texts::remove));
        QVERIFY(spinUntil([&] { return topDialog<ListActionDialog>(kit) != nullptr; }));
        QVERIFY(clickShown(kit.topContent(), kit_texts::remove));
        // Both dialogs have a button with the same label, so the second one's text is awaited
        // first; otherwise the next click could land on the first dialog again.
        QVERIFY(
            spinUntil([&] { return showsText(kit.topContent(), QStringLiteral("حذف اقساط و کارمزد وام")); }));
        QVERIFY(clickShown(kit.topContent(), kit_texts::remove));
        QVERIFY(spinUntil([&] { return list->indexOfRow(granted) < 0; }, 15000));
        // One loan added and one deleted brings the count back. The sum of amounts is not compared
        // with the start, as the second loan's raise of 1,200,000 remains in it.
        QCOMPARE(shown(list).count, start.count);
        QVERIFY(agreesWithServer(list));
        QCOMPARE(failureStatus(loans_->fetchLoan(fund(), granted)), 404);
        // The fee's income record has to go with its loan; its id comes from the details fetched
        // before the delete.
        QCOMPARE(failureStatus(incomes_->fetchIncomeExpense(fund(), *grantedLoan.contributionID)), 404);

        // A reload shows the same rows and figures.
        const QList<qint64> shownIds = idsOf(list->rows());
        list->refresh(std::nullopt);
        QVERIFY(settled(list));
        // The first five ids are compared in order, or as many as there are: `mid` stops at the
        // end of a shorter list.
        QCOMPARE(idsOf(list->rows()).mid(0, 5), shownIds.mid(0, 5));
        QVERIFY(agreesWithServer(list));
    }
};

PELVORA_TEST(TestLoanScreensIntegration)
#include "tst_loan_screens_integration.moc"
