// The installments of one loan on screen against the development server (a child process), driven as a
// user does (clicks on the rows' actions buttons, their menus and dialogs, keys typed into the form): a
// payment recorded and removed with the loan's balance following each, an installment raised with the
// difference taken from the following ones, the last one lowered with the rest added as a new installment
// whose due date is picked a month later, and an installment added by hand (borrower and loan picked, amount
// typed, due date picked) and deleted; the server's schedule and balance agree with the list after each step.
#include "api/funds/fund_account_api.h"
#include "api/lists/list_use_cases.h"
#include "api/loans/installment_form_data.h"
#include "api/loans/installments/installment_api.h"
#include "api/loans/installments/installment_use_cases.h"
#include "api/loans/loan_api.h"
#include "api/loans/loan_use_cases.h"
#include "api/members/member_api.h"
#include "core/l10n/jalali_date.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/lists/list_action_dialog.h"
#include "features/loans/installments/installment_form_screen.h"
#include "features/loans/installments/installment_list_screen.h"
#include "features/loans/pickers/member_loan_picker.h"
#include "features/members/picker/member_picker_dialog.h"
#include "support/harness/kit_window.h"
#include "support/harness/list_screen_waits.h"
#include "support/harness/row_menus.h"
#include "support/harness/spin_until.h"
#include "support/harness/user_input.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/dialogs/question_dialog.h"
#include "ui_kit/fields/jalali_date_picker_dialog.h"
#include "ui_kit/lists/paged_rows_view.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

// Drives one long scenario in which later steps build on the state that earlier ones leave, so
// they can't be reordered freely. initTestCase starts the server and builds the API objects over
// one signed-in device; the scenario then works a list screen by clicks and fetches the loan
// afresh through loan() to compare both sides. The paying, editing and adding steps share one
// pattern: read listKey, act, wait in reloaded(), compare. cleanupTestCase lets go of the APIs and
// the device before it stops the server, then looks in the server's log for the calls the scenario
// should have caused.
class TestInstallmentScreensIntegration : public QObject {
    Q_OBJECT

    DevServerFixture server_;
    std::unique_ptr<DevServerDevice> device_;
    std::shared_ptr<InstallmentApi> installments_;
    std::shared_ptr<LoanApi> loans_;
    std::shared_ptr<FundAccountApi> accounts_;
    std::shared_ptr<SettingsStore> settings_;
    std::shared_ptr<MemberApi> members_;
    std::shared_ptr<MyFund> fund_;

    // Asks the server again on each call, so a result held in a variable is a snapshot from before
    // the next step. Needs fund_, which initTestCase sets.
    LoanDetails loan(qint64 id) { return runTask(loans_->fetchLoan(FundId(fund_->id), id)); }
    // The loan's balance as the server computes it, and as its paid installments give it.
    static qint64 balanceOfSchedule(const LoanDetails& details) {
        // A loan of 1,000,000 with paid installments of 300,000 and 200,000 gives 500,000. Should
        // the paid amounts exceed the loan, the result stays at 0 instead of going negative.
        qint64 paid = 0;
        for (const LoanInstallment& i : details.installments)
            paid += i.paid ? i.amount : 0;
        return std::max<qint64>(0, details.amount - paid);
    }
    // Loaded with its statistics, and paged to its end: an installment added to a loan of a full page's
    // installments comes on the next page.
    static bool settled(InstallmentListScreen* screen) {
        // The order matters: paging starts only once the first load has settled, and a failure in
        // either step ends the check before allPagesLoaded() is asked.
        return listSettled(screen) && pageListToEnd(screen) && screen->allPagesLoaded();
    }
    // The key must be read before the action that triggers the reload. Read afterwards, it might
    // already be the new one, and the wait for a greater key would run out.
    static bool reloaded(InstallmentListScreen* screen, int key) {
        return spinUntil([&] { return screen->listKey() > key; }, 15000) && settled(screen);
    }
    static PagedRowsView* rowsOf(InstallmentListScreen* screen) { return screen->list()->listView(); }
    // The row's menu entry "ویرایش", the amount retyped, "ویرایش" pressed and the adjustment answered "بله".
    static bool editAmountWithYes(KitWindow& kit, InstallmentListScreen* list, qint64 id, qint64 amount) {
        // The row is looked up by id at the moment of the click, because a reload may have moved
        // it since the caller last saw it.
        if (!chooseRowAction(rowsOf(list), list->indexOfRow(id), QStringLiteral("ویرایش")))
            return false;
        InstallmentFormScreen* form = nullptr;
        // The cast gives null while another screen is on top, so the wait covers both the form's
        // arrival and the end of its loading.
        if (!spinUntil(
                [&] {
                    form = qobject_cast<InstallmentFormScreen*>(kit.topContent());
                    return form && form->isLoaded();
                },
                15000))
            return false;
        // The button is pressed only if the amount could be typed; otherwise the helper stops here
        // and nothing is submitted.
        if (!fillField(form, QStringLiteral("مبلغ قسط"), QString::number(amount)) ||
            !clickShown(form, QStringLiteral("ویرایش")))
            return false;
        // Returns as soon as the answer is clicked, without waiting for a save. What follows
        // differs by case: a middle installment leads straight to the list's reload, the last one
        // to a date picker first, so the wait is left to the caller.
        auto* question = onTop<QuestionDialog>(kit);
        return question && clickShown(question, QStringLiteral("بله"));
    }

private slots:
    void initTestCase() {
        // Comes first because the signed-in device needs a running server. A failed check leaves
        // the function at once, and the members below it stay null.
        QVERIFY2(server_.start(), qPrintable(server_.errorString()));
        device_ = signedInDevice(server_);
        QVERIFY(device_);
        // The APIs share the device's client and prefs, so they act as the same signed-in user.
        installments_ = std::make_shared<InstallmentApi>(device_->client, device_->prefs);
        loans_ = std::make_shared<LoanApi>(device_->client, device_->prefs);
        accounts_ = std::make_shared<FundAccountApi>(device_->client, device_->cache, device_->prefs);
        members_ = std::make_shared<MemberApi>(device_->client, device_->cache, device_->prefs);
        settings_ = std::make_shared<PrefsSettingsStore>(device_->prefs);
        fund_ = device_->fundNamed();
        QVERIFY(fund_);
    }
    void cleanupTestCase() {
        // The APIs were built on the device's client, so they go before the device, and the device
        // goes before the server it talks to.
        installments_.reset();
        loans_.reset();
        accounts_.reset();
        members_.reset();
        device_.reset();
        const DevServerExit exit = server_.stop();
        QVERIFY(exit.clean());
        // These patterns list the calls that the clicks should have caused. A screen that showed
        // the right values without asking the server would still be caught here.
        const QStringList calls = {
            "GET /v1/fund/\\d+/loan/installment",         "GET /v1/fund/\\d+/loan/installment/statistics",
            "GET /v1/fund/\\d+/loan/installment/\\d+",    "POST /v1/fund/\\d+/loan/installment",
            "PUT /v1/fund/\\d+/loan/installment/\\d+",    "PUT /v1/fund/\\d+/loan/installment/\\d+/payment",
            "DELETE /v1/fund/\\d+/loan/installment/\\d+", "GET /v1/fund/\\d+/member/\\d+/loan"};
        const QStringList missing = callsNotAnswered(exit.log, calls);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }

    void installmentsOfOneLoan() {
        KitWindow kit;
        // The list screen receives its use cases through its constructor. These are registered as
        // services instead, since the test never constructs the form or the pickers itself and has
        // nowhere to pass them.
        putService(std::make_shared<GetInstallmentFormDataUseCase>(installments_, loans_));
        putService(std::make_shared<SaveInstallmentUseCase>(installments_));
        putService(std::make_shared<GetCurrencyUseCase>(settings_));
        putService(std::make_shared<FetchMemberLoanPageUseCase>(loans_));
        // The explicit template argument registers the object under its repository interface
        // rather than under the concrete API type that would otherwise be deduced; the next line
        // does the same.
        putService<FundAccountRepository>(accounts_);
        putService<MemberRepository>(members_);

        // A loan still owing with at least three unpaid installments after a first one.
        const QList<LoanListItem> all =
            allRows([&](LoanCursor c) { return runTask(loans_->fetchLoanPage(FundId(fund_->id), {}, c)); },
                    firstLoanCursor(LoanSortItem::lastLending));
        std::optional<LoanListItem> chosen;
        for (const LoanListItem& row : all) {
            // A settled loan has nothing left to pay, and the member must still be one that the
            // form's borrower picker can be asked for later on.
            if (row.balance == 0 || row.member.withdrawalDate)
                continue;
            int unpaid = 0;
            // Naming a data member of the returned temporary keeps the whole LoanDetails alive for
            // the loop. Before C++23, an accessor returning a reference would leave the loop
            // reading a destroyed object.
            for (const LoanInstallment& i : loan(row.id).installments)
                unpaid += !i.paid && i.amount > 0 ? 1 : 0;
            // Three leave room for the separate roles below: one is paid, unpaid and raised, the
            // next gives up the difference, and the last is lowered.
            if (unpaid >= 3) {
                chosen = row;
                break;
            }
        }
        QVERIFY(chosen);
        // The baseline for the rest of the scenario: removing the payment, moving amounts between
        // installments and deleting the added one must each bring the balance back to this value.
        const LoanDetails before = loan(chosen->id);
        // Checks that the local sum and the server agree before anything changes, so a later
        // mismatch points at the step and not at the starting data.
        QCOMPARE(before.balance, balanceOfSchedule(before));

        InstallmentListUseCases useCases{FetchInstallmentPageUseCase(installments_),
                                         GetInstallmentStatisticsUseCase(installments_),
                                         PayInstallmentUseCase(installments_),
                                         DeleteInstallmentUseCase(installments_),
                                         GetInstallmentSortUseCase(installments_),
                                         SetInstallmentSortUseCase(installments_, settings_),
                                         GetCurrencyUseCase(settings_),
                                         AccountChipsUseCases::over(accounts_),
                                         MemberPickerUseCases::over(members_),
                                         ListExportServices{}};
        SectionPageRequest request;
        request.section = DrawerMenuItem::installments;
        request.claim = TokenFundClaim{fund_->id, QString(), fund_->member.id, makeFundPermissions(true)};
        request.fund = fund_;
        // Narrows the list to the chosen loan, which is why its row count can be compared with
        // that loan's schedule directly.
        request.narrowedTo.loan = *chosen;
        auto* list = new InstallmentListScreen(useCases, request);
        kit.navigator->pushRoute(list);
        QVERIFY(settled(list));
        QCOMPARE(list->rows().size(), before.installments.size());
        for (const InstallmentListItem& row : list->rows())
            QCOMPARE(row.loanID, chosen->id);

        // Pay the first unpaid installment on today ("ثبت پرداخت", then "ثبت" in the date picker), then
        // remove the payment ("حذف پرداخت", "حذف"): the balance follows both.
        const auto firstUnpaid = [&] {
            for (int i = 0; i < list->rows().size(); ++i)
                if (!list->rows().at(i).paymentDate && list->rows().at(i).amount > 0)
                    return i;
            return -1;
        };
        const int at = firstUnpaid();
        QVERIFY(at >= 0);
        // Copied by value, since the reloads below refill the rows. Its id and original amount are
        // needed until the raise has been checked.
        const InstallmentListItem paying = list->rows().at(at);
        int key = list->listKey();
        QVERIFY(chooseRowAction(rowsOf(list), at, QStringLiteral("ثبت پرداخت")));
        auto* payDate = onTop<JalaliDatePickerDialog>(kit);
        QVERIFY(payDate);
        // The date is confirmed as the picker offers it; the check against today further down
        // therefore also covers the picker's initial choice.
        QVERIFY(clickShown(payDate, QStringLiteral("ثبت")));
        QVERIFY(reloaded(list, key));
        LoanDetails now = loan(chosen->id);
        // With a balance of 5,000,000 and an installment of 400,000, the server must now report
        // 4,600,000.
        QCOMPARE(now.balance, before.balance - paying.amount);
        QCOMPARE(now.balance, balanceOfSchedule(now));
        const InstallmentListItem paid = list->rows().at(list->indexOfRow(paying.id));
        QVERIFY(paid.paymentDate);
        // Only the day is compared, because the payment may carry a time of day.
        QCOMPARE(paid.paymentDate->withoutTime(), jalaliToday().withoutTime());

        key = list->listKey();
        QVERIFY(chooseRowAction(rowsOf(list), list->indexOfRow(paying.id), QStringLiteral("حذف پرداخت")));
        auto* unpay = onTop<ListActionDialog>(kit);
        QVERIFY(unpay);
        QVERIFY(clickShown(unpay, QStringLiteral("حذف")));
        QVERIFY(reloaded(list, key));
        QCOMPARE(loan(chosen->id).balance, before.balance);
        QVERIFY(!list->rows().at(list->indexOfRow(paying.id)).paymentDate);

        // Raise that installment by 100,000 and take it from the following ones ("بله").
        const LoanDetails schedule = loan(chosen->id);
        // An index into the server's schedule, not into the list on screen. It stays usable after
        // the raise, which changes amounts but adds no installment.
        int position = -1;
        for (int i = 0; i < schedule.installments.size(); ++i)
            if (schedule.installments[i].id == paying.id)
                position = i;
        QVERIFY(position >= 0 && position + 1 < schedule.installments.size());
        const qint64 nextBefore = schedule.installments[position + 1].amount;
        // The next installment has to cover the whole 100,000 by itself, or the exact check on it
        // below would not hold. Two installments of 400,000 become 500,000 and 300,000.
        QVERIFY(nextBefore >= 100000);
        key = list->listKey();
        QVERIFY(editAmountWithYes(kit, list, paying.id, paying.amount + 100000));
        QVERIFY(reloaded(list, key));
        // The form must have closed by itself and left the list on top, or the next row click
        // would go to a covered screen.
        QCOMPARE(kit.topContent(), list);
        now = loan(chosen->id);
        QCOMPARE(now.installments[position].amount, paying.amount + 100000);
        QCOMPARE(now.installments[position + 1].amount, nextBefore - 100000);
        QCOMPARE(now.balance, before.balance); // the schedule moved, the debt did not
        QCOMPARE(list->rows().at(list->indexOfRow(paying.id)).amount, paying.amount + 100000);

        // Lower the last installment by 50,000: the rest becomes a new installment a month after it.
        const LoanInstallment last = now.installments.last();
        // The due date is dereferenced below, and the amount must cover the 50,000 taken off. A
        // last installment of 300,000 becomes 250,000, followed by a new one of 50,000.
        QVERIFY(!last.paid && last.amount >= 50000 && last.dueDate);
        key = list->listKey();
        QVERIFY(editAmountWithYes(kit, list, last.id, last.amount - 50000));
        // Answering the question does not finish this edit: the new installment's due date has to
        // be confirmed first. The key was read before both dialogs, so one wait covers the whole
        // exchange.
        auto* nextDue = onTop<JalaliDatePickerDialog>(kit);
        QVERIFY(nextDue);
        QCOMPARE(nextDue->picker()->chosen().withoutTime(), last.dueDate->addMonths(1).withoutTime());
        QVERIFY(clickShown(nextDue, QStringLiteral("تاییـد")));
        QVERIFY(reloaded(list, key));
        now = loan(chosen->id);
        QCOMPARE(now.installments.size(), schedule.installments.size() + 1);
        QCOMPARE(now.installments.last().amount, qint64(50000));
        QCOMPARE(*now.installments.last().dueDate, last.dueDate->addMonths(1).withoutTime());
        QCOMPARE(now.balance, before.balance);
        QCOMPARE(list->rows().size(), now.installments.size());
        QCOMPARE(list->rows().at(list->indexOfRow(now.installments.last().id)).amount, qint64(50000));
        QCOMPARE(list->rows().at(list->indexOfRow(last.id)).amount, last.amount - 50000);
        QCOMPARE(list->statistics()->statistics()->count, qint64(now.installments.size()));

        // An installment added by hand through the add button: the borrower and the loan picked by their
        // rows, the amount typed, today's due date picked; the list (narrowed to the loan) reloads with it.
        const int countBefore = int(now.installments.size());
        key = list->listKey();
        QVERIFY(clickAddButton(list));
        InstallmentFormScreen* form = nullptr;
        QVERIFY(spinUntil([&] { return (form = qobject_cast<InstallmentFormScreen*>(kit.topContent())); }));
        QVERIFY(tapField(form, QStringLiteral("وام‌گیرنده")));
        auto* members = onTop<MemberPickerDialog>(kit);
        QVERIFY(members);
        // The picker must have finished its first load before the search text is typed.
        QVERIFY(spinUntil([&] { return members->picker()->state().done(); }, 15000));
        // typeText names no target widget, so the click first puts the focus in the search field.
        clickWidget(members->picker()->searchField());
        typeText(chosen->member.profile.value_or(PersonName{}).lastName);
        // A last name may match several members; the membership number singles out the borrower's
        // row.
        QVERIFY(clickRow(members, QStringLiteral("شماره عضویت: %1").arg(chosen->member.membershipNumber)));
        QVERIFY(clickShown(members, QStringLiteral("تاییـد")));
        // Waits for the dialog to be gone and for the field to show the borrower before the loan
        // field is tapped.
        QVERIFY(spinUntil([&] {
            return kit.topContent() == form &&
                   !shownFieldText(form, QStringLiteral("وام‌گیرنده")).isEmpty();
        }));
        QVERIFY(tapField(form, QStringLiteral("وام")));
        auto* loans = onTop<MemberLoanPickerDialog>(kit);
        QVERIFY(loans);
        int loanRow = -1;
        // The model is read again on each try and skipped while loading, so the index comes from a
        // finished list and can be clicked as a row.
        QVERIFY(spinUntil(
            [&] {
                const MemberLoanListModel* offered = loans->picker()->model();
                for (int i = 0; !offered->loading() && i < offered->itemCount(); ++i)
                    if (offered->items().at(i).id == chosen->id)
                        loanRow = i;
                return loanRow >= 0;
            },
            15000));
        QVERIFY(clickRowAt(loans->picker()->list()->listView(), loanRow));
        QVERIFY(clickShown(loans, QStringLiteral("تاییـد")));
        QVERIFY(spinUntil([&] {
            return kit.topContent() == form && !shownFieldText(form, QStringLiteral("وام")).isEmpty();
        }));
        QVERIFY(fillField(form, QStringLiteral("مبلغ قسط"), QStringLiteral("250000")));
        QVERIFY(tapField(form, QStringLiteral("سررسید قسط")));
        auto* due = onTop<JalaliDatePickerDialog>(kit);
        QVERIFY(due);
        QVERIFY(clickShown(due, QStringLiteral("تاییـد")));
        QVERIFY(spinUntil([&] {
            return kit.topContent() == form && !shownFieldText(form, QStringLiteral("سررسید قسط")).isEmpty();
        }));
        QVERIFY(clickShown(form, QStringLiteral("افزودن")));
        QVERIFY(reloaded(list, key));
        now = loan(chosen->id);
        QCOMPARE(now.installments.size(), countBefore + 1);
        // The 50,000 installment from the split is also missing from the older schedule, so a new
        // id alone would not do; the amount of 250,000 tells the two apart.
        std::optional<LoanInstallment> added;
        for (const LoanInstallment& i : now.installments)
            if (!idsOf(schedule.installments).contains(i.id) && i.amount == 250000)
                added = i;
        QVERIFY(added);
        QCOMPARE(added->dueDate->withoutTime(), jalaliToday().withoutTime());
        QVERIFY(!added->paid);
        QVERIFY(list->indexOfRow(added->id) >= 0);
        QCOMPARE(list->statistics()->statistics()->count, qint64(countBefore + 1));

        // That installment deleted from its row's menu ("حذف", then "حذف" in the danger dialog).
        QVERIFY(chooseRowAction(rowsOf(list), list->indexOfRow(added->id), QStringLiteral("حذف")));
        auto* removal = onTop<ListActionDialog>(kit);
        QVERIFY(removal);
        QVERIFY(clickShown(removal, QStringLiteral("حذف")));
        // Waits for the row itself to vanish rather than for a new listKey, so it holds whether
        // the list reloads or just drops the row.
        QVERIFY(spinUntil([&] { return list->indexOfRow(added->id) < 0; }, 15000));
        QCOMPARE(loan(chosen->id).installments.size(), countBefore);
        QCOMPARE(list->statistics()->statistics()->count, qint64(countBefore));
        // The deleted installment was never paid, so the balance ends where it began, although the
        // split-off installment stays in the schedule.
        QCOMPARE(loan(chosen->id).balance, before.balance);
    }
};

// Q_OBJECT is used inside a .cpp here, so the .moc include has to follow the class definition for
// its meta-object code to be built.
PELVORA_TEST(TestInstallmentScreensIntegration)
#include "tst_installment_screens_integration.moc"
