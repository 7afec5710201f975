// The installments list over the shared fake repository: the paid chips and the identities they renew,
// payments recorded and removed (reloading, or removing a row that leaves the filter), the questions of a
// payment removal and a delete, an edit through the form placed in place or reloading, the shell's back
// action, and each awaited action with the screen gone while it waits.
#include "core/l10n/money.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/lists/list_action_dialog.h"
#include "features/loans/installments/installment_form_screen.h"
#include "features/loans/installments/installment_list_screen.h"
#include "features/loans/installments/installment_texts.h"
#include "support/fakes/fake_fund_account_repository.h"
#include "support/fakes/fake_installment_repository.h"
#include "support/fakes/test_clock.h"
#include "support/harness/find_widgets.h"
#include "support/harness/fund_access.h"
#include "support/harness/kit_window.h"
#include "support/harness/metatypes.h"
#include "support/harness/screen_lifetime.h"
#include "support/harness/spin_until.h"
#include "ui_kit/dialogs/question_dialog.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/fields/jalali_date_picker_dialog.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/lists/chrome/fab_group.h"

#include <QLineEdit>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

namespace itx = installment_texts;

// Today is 1403/01/01.
InstallmentListItem installmentRow(qint64 id, qint64 amount, std::optional<JalaliDate> paid = std::nullopt,
                                   bool withdrawn = false) {
    // The id also serves as the installment's number and its due day in month 12 of 1402, so it
    // has to be a valid day there. Ids 1 to 3 give 1402/12/01 to 1402/12/03, all before today.
    InstallmentListItem r;
    r.id = id;
    r.loanID = 70;
    r.amount = amount;
    r.number = int(id);
    r.dueDate = JalaliDate(1402, 12, int(id));
    r.paymentDate = paid;
    r.loan->memberID = 5;
    r.loan->installmentCount = 6;
    r.loan->member.membershipNumber = 12;
    r.loan->member.profile = PersonName{QStringLiteral("علی"), QStringLiteral("رحیمی")};
    if (withdrawn)
        r.loan->member.withdrawalDate = JalaliDate(1402, 1, 1);
    return r;
}

// One value for each call that lifetime holds open while the screen goes away.
enum class InstallmentListWaiting { payment, paymentRemoval, deletion };

} // namespace

// Lets the enum travel through QTest's columns. It comes after the anonymous namespace closes,
// since the macro works at global scope only.
Q_DECLARE_METATYPE(InstallmentListWaiting)

class InstallmentListScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestClock> clock_;
    std::unique_ptr<KitWindow> kit_;
    // The same instance is handed to the screen's use cases, so a test can set an error or a hold
    // after opening the screen and read the recorded calls afterwards.
    std::shared_ptr<FakeInstallmentRepository> installments_;
    std::shared_ptr<SettingsStore> settings_;

    // Pushes the screen and lets events settle, but does not wait for the first page: callers that
    // need rows or figures spin on loaded() next. Without narrowedTo the list covers all
    // installments of the fake.
    InstallmentListScreen* open(AccessLevel level, SectionContext narrowedTo = {}) {
        InstallmentListUseCases useCases{
            FetchInstallmentPageUseCase(installments_),
            GetInstallmentStatisticsUseCase(installments_),
            PayInstallmentUseCase(installments_),
            DeleteInstallmentUseCase(installments_),
            GetInstallmentSortUseCase(installments_),
            SetInstallmentSortUseCase(installments_, settings_),
            GetCurrencyUseCase(settings_),
            AccountChipsUseCases::over(std::make_shared<FakeFundAccountRepository>()),
            MemberPickerUseCases{},
            ListExportServices{}};
        SectionPageRequest request;
        request.section = DrawerMenuItem::installments;
        // The access level reaches the screen through the fund claim, so this is where a test
        // decides between reading and writing.
        request.claim = TokenFundClaim{kFundId, QString(), 1, loansAccess(level)};
        request.fund = std::make_shared<MyFund>();
        request.narrowedTo = std::move(narrowedTo);
        auto* screen = new InstallmentListScreen(useCases, request);
        kit_->navigator->pushRoute(screen);
        KitWindow::settle();
        return screen;
    }
    // The list and the figures arrive separately, so both are required. After an action this can
    // still be true of the old data, which is why reload tests also wait for listKey to move.
    static bool loaded(InstallmentListScreen* screen) {
        return screen->model() && !screen->model()->loading() && screen->statistics()->statistics();
    }
    // Dereferences the statistics and the first total without checking, so loaded() must have held
    // before. With the rows from init it gives 1000 + 2000 + 3000 = 6000.
    static qint64 shownSum(InstallmentListScreen* screen) {
        return *screen->statistics()->statistics()->totals[0];
    }
    static qint64 shownCount(InstallmentListScreen* screen) {
        return screen->statistics()->statistics()->count;
    }

    // The installment form's use cases, for the edits opened from the list.
    void registerForm() {
        // The form's dependencies come from the process-wide container, not from the list's use
        // cases, so this has to run before an edit is opened.
        auto& c = DiContainer::instance();
        // Local copies let the factories capture the shared pointers by value. The container
        // outlives a test case, while cleanup resets the members, so capturing this would leave
        // the factories depending on them.
        auto installments = installments_;
        auto settings = settings_;
        c.registerSingleton<GetInstallmentFormDataUseCase>([installments](DiContainer&) {
            return std::make_shared<GetInstallmentFormDataUseCase>(installments, nullptr);
        });
        c.registerSingleton<SaveInstallmentUseCase>(
            [installments](DiContainer&) { return std::make_shared<SaveInstallmentUseCase>(installments); });
        c.registerSingleton<GetCurrencyUseCase>(
            [settings](DiContainer&) { return std::make_shared<GetCurrencyUseCase>(settings); });
        c.registerSingleton<FundAccountRepository>(
            [](DiContainer&) { return std::make_shared<FakeFundAccountRepository>(); });
    }

private slots:
    void init() {
        // Set before the window and any screen, as the date picker starts from today and
        // recordPayment expects 1403/01/01 from it.
        clock_ = std::make_unique<TestClock>(QDateTime(QDate(2024, 3, 20), QTime(8, 0), Qt::UTC));
        kit_ = std::make_unique<KitWindow>();
        // A new repository and an in-memory settings store for each case keep payments, deletions,
        // recorded calls and settings from carrying over.
        installments_ = std::make_shared<FakeInstallmentRepository>();
        settings_ = std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
        // The sums in the tests rest on these rows: 1 is unpaid, 2 is paid at noon on 1402/12/05,
        // and 3 is unpaid with a withdrawn borrower. All three make 6000, the unpaid ones 4000.
        installments_->installments = {installmentRow(1, 1000),
                                       installmentRow(2, 2000, JalaliDate(1402, 12, 5, ClockTime{12, 0, 0})),
                                       installmentRow(3, 3000, std::nullopt, true)};
    }
    void cleanup() {
        // The window goes first, so the screens in it are not left running against a clock that
        // has already been taken away.
        kit_.reset();
        installments_.reset();
        clock_.reset();
    }

    // The first page names the first order.
    void firstPageOrder() {
        InstallmentListScreen* screen = open(AccessLevel::read);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // Reads the first recorded fetch, which exists because loaded() has held; the cursor shows
        // that the order is sent from the very first request.
        QCOMPARE(installments_->fetchPage.calls.first().cursor,
                 firstInstallmentCursor(InstallmentSortItem::unpaidDueDate));
        QCOMPARE(shownSum(screen), qint64(6000));
    }

    // A chip renews both identities and narrows the rows; both chips on show every row again; the chips
    // never mark the search button.
    void paidChips() {
        InstallmentListScreen* screen = open(AccessLevel::readWrite);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // Taken before the toggle, since the keys are counters: list + 1 proves that exactly one
        // renewal happened, where loaded() alone could be satisfied by the page already shown.
        const int list = screen->listKey();
        const int statistics = screen->statisticsKey();
        // The first argument picks the chip by payment state, the second turns it on. Unpaid alone
        // leaves installments 1 and 3, hence two rows and 1000 + 3000 = 4000.
        screen->togglePaid(false, true);
        QVERIFY(spinUntil([&] { return screen->listKey() == list + 1 && loaded(screen); }));
        QCOMPARE(screen->statisticsKey(), statistics + 1);
        QCOMPARE(screen->rows().size(), 2);
        QCOMPARE(shownSum(screen), qint64(4000));
        QVERIFY(screen->isFilterEmpty());
        screen->togglePaid(true, true);
        QVERIFY(spinUntil([&] { return screen->listKey() == list + 2 && loaded(screen); }));
        QCOMPARE(screen->rows().size(), 3);
        // Both states are kept in the filter; it is not emptied when the chips together cover
        // everything.
        QCOMPARE(screen->filter().paid.size(), 2);
    }

    // A recorded payment reloads (the row may move); the call carries the day at 12:00 and no `next`.
    void recordPayment() {
        InstallmentListScreen* screen = open(AccessLevel::readWrite);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        const int list = screen->listKey();
        const int statistics = screen->statisticsKey();
        // The action is started without waiting for its end, because it stays suspended until the
        // test itself answers the dialog below.
        runGuarded(screen, screen->recordPaymentAt(0), QStringLiteral("pay"));
        QVERIFY(spinUntil([&] { return topDialog<JalaliDatePickerDialog>(*kit_) != nullptr; }));
        // Confirmed without picking a day, so the call carries the picker's starting day, today.
        buttonLabelled(kit_->topContent(), kit_texts::record)->click();
        QVERIFY(spinUntil([&] { return screen->listKey() == list + 1 && loaded(screen); }));
        QCOMPARE(screen->statisticsKey(), statistics + 1);
        QCOMPARE(installments_->pay.calls.size(), 1);
        const FakeInstallmentRepository::PayCall call = installments_->pay.calls.first();
        QCOMPARE(call.installmentId, qint64(1));
        QCOMPARE(*call.paymentDate, JalaliDate(1403, 1, 1, ClockTime{12, 0, 0}));
        QVERIFY(!call.next);
        // The fake keeps the payment, and with no chip or search on, the reloaded list still shows
        // the row in first place.
        QVERIFY(screen->rows().at(0).paymentDate.has_value());
        QCOMPARE(screen->backAction(), SectionBack::leaveAndRefreshBelow);
    }

    // A 404 closes the picker, reloads everything and shows the server's message.
    void paymentOfGoneInstallment() {
        InstallmentListScreen* screen = open(AccessLevel::readWrite);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // Set after the first load, and on the pay call alone, so the page and statistics requests
        // of the reload still succeed.
        installments_->pay.error = ApiException(404, QStringLiteral("قسط یافت نشد."));
        const int list = screen->listKey();
        const int statistics = screen->statisticsKey();
        runGuarded(screen, screen->recordPaymentAt(0), QStringLiteral("pay"));
        QVERIFY(spinUntil([&] { return topDialog<JalaliDatePickerDialog>(*kit_) != nullptr; }));
        buttonLabelled(kit_->topContent(), kit_texts::record)->click();
        QVERIFY(spinUntil([&] { return screen->listKey() == list + 1; }));
        QCOMPARE(screen->statisticsKey(), statistics + 1);
        // Waited for separately from the key, so the test does not depend on whether the reload
        // starts before or after the picker closes.
        QVERIFY(spinUntil([&] { return topDialog<JalaliDatePickerDialog>(*kit_) == nullptr; }));
        settleAfterWait();
        // Checked before the next line dereferences it: a missing message then fails the test
        // instead of crashing it.
        QVERIFY(kit_->messages()->current());
        QCOMPARE(kit_->messages()->current()->text, QStringLiteral("قسط یافت نشد."));
    }

    // The removal's question names the amount going back onto the loan; a failure keeps the row, the figures
    // and the dialog. Under a searched payment range the unpaid row leaves the list here, with its amount.
    void removePayment() {
        InstallmentListScreen* screen = open(AccessLevel::readWrite);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // The end carries 23:59:59 so that the last day counts in full. Of the rows from init only
        // installment 2, paid on 12/05 at noon, falls inside, which makes it index 0 for the
        // removal.
        InstallmentFilter range;
        range.paymentDate =
            DateRange{JalaliDate(1402, 12, 1), JalaliDate(1402, 12, 29, ClockTime{23, 59, 59})};
        screen->applySearch(range);
        QVERIFY(spinUntil([&] { return loaded(screen) && screen->rows().size() == 1; }));
        // A searched range counts as a filter, unlike the paid chips, which leave isFilterEmpty()
        // true.
        QVERIFY(!screen->isFilterEmpty());
        // The first attempt fails with 500. Unlike the 404 of a payment, this neither closes the
        // dialog nor reloads, so the user can confirm again.
        installments_->pay.error = ApiException(500, QStringLiteral("خطای سرور"));
        runGuarded(screen, screen->removePaymentAt(0), QStringLiteral("unpay"));
        QVERIFY(spinUntil([&] { return topDialog<ListActionDialog>(*kit_) != nullptr; }));
        auto* dialog = topDialog<ListActionDialog>(*kit_);
        QVERIFY(dialog->contentLabel()->text().contains(formatMoney(Currency::rial, 2000)));
        dialog->confirmButton()->click();
        // Waits until the call is recorded and then settles, so the failure has been handled
        // before the checks that nothing changed; checking at once would pass without proving
        // anything.
        QVERIFY(spinUntil([&] { return installments_->pay.calls.size() == 1; }));
        KitWindow::settle();
        QVERIFY(topDialog<ListActionDialog>(*kit_));
        QCOMPARE(screen->rows().size(), 1);
        // A failed removal is not a change, so the screen below needs no refresh.
        QCOMPARE(screen->backAction(), SectionBack::leave);

        // The same dialog is confirmed again, now with the error cleared, which makes this the
        // second recorded call.
        installments_->pay.error.reset();
        const int list = screen->listKey();
        topDialog<ListActionDialog>(*kit_)->confirmButton()->click();
        QVERIFY(spinUntil([&] { return screen->rows().isEmpty(); }));
        // An unchanged key shows that the row was taken out in place, not by fetching the page
        // again; the figures drop by its count of 1 and its amount of 2000 to zero.
        QCOMPARE(screen->listKey(), list);
        QCOMPARE(shownCount(screen), qint64(0));
        QCOMPARE(shownSum(screen), qint64(0));
        QCOMPARE(installments_->pay.calls.last().installmentId, qint64(2));
        // Removing a payment uses the same call as recording one, with an empty payment date.
        QVERIFY(!installments_->pay.calls.last().paymentDate);
        QCOMPARE(screen->backAction(), SectionBack::leaveAndRefreshBelow);
    }

    // An unpaid installment with an amount gets the plain question; the row leaves with its amount.
    void deleteUnpaid() {
        InstallmentListScreen* screen = open(AccessLevel::readWrite);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        runGuarded(screen, screen->deleteInstallmentAt(0), QStringLiteral("delete"));
        QVERIFY(spinUntil([&] { return topDialog<ListActionDialog>(*kit_) != nullptr; }));
        auto* dialog = topDialog<ListActionDialog>(*kit_);
        // Compared in full, so an extra sentence about a payment or an amount would fail here.
        QCOMPARE(dialog->contentLabel()->text(), QStringLiteral("آیا برای حذف این قسط اطمینان دارید؟"));
        dialog->confirmButton()->click();
        QVERIFY(spinUntil([&] { return screen->rows().size() == 2; }));
        QCOMPARE(installments_->remove.calls, QList<qint64>{1});
        // The deleted row's 1000 comes off the total: 6000 - 1000 = 5000, with two rows left.
        QCOMPARE(shownSum(screen), qint64(5000));
        QCOMPARE(shownCount(screen), qint64(2));
        QCOMPARE(screen->backAction(), SectionBack::leaveAndRefreshBelow);
    }

    // An edit that keeps the dates and changes no other installment replaces the row in place; one that
    // moved its difference onto the next installment reloads.
    void editThroughForm_data() {
        // The answer given to the form's question, which decides between the two ways the list
        // takes up the edit.
        QTest::addColumn<bool>("moveDifference");
        QTest::newRow("\"خیر\": in place") << false;
        QTest::newRow("\"بله\": reload") << true;
    }
    void editThroughForm() {
        QFETCH(bool, moveDifference);
        registerForm();
        InstallmentDetails details;
        // Assigns only the Installment part of the details; the loan is a separate member, so its
        // borrower is set on the next line.
        static_cast<Installment&>(details) = installmentRow(1, 1000);
        details.loan.memberID = 5;
        // A following installment of 2000 gives the form somewhere to move the difference that the
        // edit creates.
        details.nextInstallments = QList<ScheduledInstallment>{{2, 2000, JalaliDate(1402, 12, 2)}};
        installments_->details[1] = details;
        InstallmentListScreen* screen = open(AccessLevel::readWrite);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        const int list = screen->listKey();
        runGuarded(screen, screen->openInstallmentAt(0), QStringLiteral("edit"));
        InstallmentFormScreen* form = nullptr;
        // The cast gives null while something other than the form is on top, so the loop covers
        // both the form's appearance and its loading. The pointer is used only after this has
        // held.
        QVERIFY(spinUntil([&] {
            form = qobject_cast<InstallmentFormScreen*>(kit_->topContent());
            return form && form->isLoaded();
        }));
        // Raising 1000 to 1500 leaves a difference of 500, and saving then asks whether to move
        // it.
        form->amountField()->lineEdit()->setText(formatMoney(Currency::rial, 1500));
        form->saveButton()->click();
        QVERIFY(spinUntil([&] { return topDialog<QuestionDialog>(*kit_) != nullptr; }));
        auto* question = topDialog<QuestionDialog>(*kit_);
        (moveDifference ? question->yesButton() : question->noButton())->click();
        // The save is recorded before the form closes, so the list's own checks wait until the
        // list is on top again.
        QVERIFY(spinUntil([&] { return installments_->saves().size() == 1; }));
        QVERIFY(spinUntil([&] { return kit_->topContent() == screen; }));
        if (moveDifference) {
            QVERIFY(spinUntil([&] { return screen->listKey() == list + 1 && loaded(screen); }));
        } else {
            // The row's new amount is waited for, then the key must be unchanged and the sum must
            // follow the edit: 6000 + 500 = 6500.
            QVERIFY(spinUntil([&] { return screen->rows().at(0).amount == 1500; }));
            QCOMPARE(screen->listKey(), list);
            QCOMPARE(shownSum(screen), qint64(6500));
        }
        // The save names other installments exactly when the difference was moved, which is what
        // makes the list reload: rows besides the edited one may have changed.
        QCOMPARE(installments_->saves().first().others.has_value(), moveDifference);
    }

    // The shell's back action: leave and refresh after a change, except for the installments of a withdrawn
    // borrower.
    void backAction() {
        MemberListItem withdrawn;
        withdrawn.id = 5;
        withdrawn.withdrawalDate = JalaliDate(1402, 1, 1);
        // The first slot of the context narrows the list to a member, the third, used below, to a
        // loan.
        InstallmentListScreen* screen = open(AccessLevel::readWrite, SectionContext{withdrawn, {}, {}});
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        QCOMPARE(screen->backAction(), SectionBack::leave);
        // The argument says whether something changed. hasChanges() turns true, yet the back
        // action stays plain for a withdrawn borrower, so the two must not be treated as the same
        // thing.
        screen->refresh(true);
        QVERIFY(screen->hasChanges());
        QCOMPARE(screen->backAction(), SectionBack::leave);

        LoanListItem loan;
        loan.id = 70;
        InstallmentListScreen* ofLoan = open(AccessLevel::readWrite, SectionContext{{}, {}, loan});
        // The loan's id is in the filter as soon as the screen is open, with no wait for a page.
        QCOMPARE(*ofLoan->filter().loanID, qint64(70));
        // A refresh without a change leaves the back action alone; the same call with true
        // switches it, as this list is not narrowed to a withdrawn member.
        ofLoan->refresh(false);
        QCOMPARE(ofLoan->backAction(), SectionBack::leave);
        ofLoan->refresh(true);
        QCOMPARE(ofLoan->backAction(), SectionBack::leaveAndRefreshBelow);
    }

    void lifetime_data() {
        // Besides the waiting column, the helper has to supply the "end" and "succeeds" columns
        // that lifetime fetches.
        addLifetimeRows<InstallmentListWaiting>("waiting",
                                                {{InstallmentListWaiting::payment, "payment"},
                                                 {InstallmentListWaiting::paymentRemoval, "payment removal"},
                                                 {InstallmentListWaiting::deletion, "deletion"}});
    }
    void lifetime() {
        QFETCH(InstallmentListWaiting, waiting);
        QFETCH(ScreenEnd, end);
        QFETCH(bool, succeeds);
        // Shared between the fake, which waits on it, and the test, which settles it when the
        // screen is ended.
        auto call = std::make_shared<Pending<bool>>();
        InstallmentListScreen* screen = open(AccessLevel::readWrite);
        if (waiting == InstallmentListWaiting::payment) {
            QVERIFY(spinUntil([&] { return loaded(screen); }));
            // Set after the list has loaded and before the action starts, so the dialog's
            // confirmation is what runs into the hold.
            installments_->pay.hold = call;
            runGuarded(screen, screen->recordPaymentAt(0), QStringLiteral("pay"));
            QVERIFY(spinUntil([&] { return topDialog<JalaliDatePickerDialog>(*kit_) != nullptr; }));
            buttonLabelled(kit_->topContent(), kit_texts::record)->click();
        } else if (waiting == InstallmentListWaiting::paymentRemoval ||
                   waiting == InstallmentListWaiting::deletion) {
            QVERIFY(spinUntil([&] { return loaded(screen); }));
            if (waiting == InstallmentListWaiting::deletion) {
                installments_->remove.hold = call;
                runGuarded(screen, screen->deleteInstallmentAt(0), QStringLiteral("delete"));
            } else {
                installments_->pay.hold = call;
                // Index 1, not 0: removing a payment needs a paid row, and the second row from
                // init is the only one.
                runGuarded(screen, screen->removePaymentAt(1), QStringLiteral("unpay"));
            }
            QVERIFY(spinUntil([&] { return topDialog<ListActionDialog>(*kit_) != nullptr; }));
            topDialog<ListActionDialog>(*kit_)->confirmButton()->click();
        }
        // Each action fails in its own way here: 404 takes the payment down the path that closes
        // the picker and reloads, while 500 takes the others down the one that keeps the dialog
        // open.
        const int failure = waiting == InstallmentListWaiting::payment ? 404 : 500;
        QVERIFY(endScreenWhileWaiting(*kit_, screen, end, *call, succeeds,
                                      ApiException(failure, QStringLiteral("خطای سرور"))));
    }
};

PELVORA_TEST(InstallmentListScreenTest)
#include "tst_installment_list_screen.moc"
