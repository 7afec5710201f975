// The loan-turn list and form against the development server (a child process), driven as a user does
// (the add button, the rows' actions buttons and menus, the pickers' rows and wheels, keys typed into the
// forms): a turn for a month, the same turn again (the duplicate question, then "ثبت"), an existing loan
// linked through "انتخاب وام", a loan granted from a turn through "ثبت وام" (the turn paid and linked, the
// loan and the borrower's figures on the server), a turn edited to a day with another amount and a
// description, then cancelled and deleted; after each step the queue on screen is the server's after a
// reload.
#include "api/funds/fund_account_api.h"
#include "api/loans/loan_api.h"
#include "api/loans/loan_use_cases.h"
#include "api/loans/turns/loan_turn_api.h"
#include "api/loans/turns/loan_turn_use_cases.h"
#include "api/members/member_api.h"
#include "core/l10n/money.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/lists/list_action_dialog.h"
#include "features/loans/loans/loan_form_screen.h"
#include "features/loans/pickers/member_loan_picker.h"
#include "features/loans/turns/loan_turn_form_screen.h"
#include "features/loans/turns/loan_turn_list_screen.h"
#include "features/loans/turns/turn_date_field.h"
#include "features/members/picker/member_picker_dialog.h"
#include "features/members/picker/member_select_field.h"
#include "model/loans/loan_words.h"
#include "support/harness/kit_window.h"
#include "support/harness/row_menus.h"
#include "support/harness/spin_until.h"
#include "support/harness/user_input.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/fields/jalali_date_picker_dialog.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

class TestLoanTurnScreensIntegration : public QObject {
    Q_OBJECT

    DevServerFixture server_;
    std::unique_ptr<DevServerDevice> device_;
    std::shared_ptr<LoanTurnApi> turns_;
    std::shared_ptr<LoanApi> loans_;
    std::shared_ptr<MemberApi> members_;
    std::shared_ptr<FundAccountApi> accounts_;
    std::shared_ptr<SettingsStore> settings_;
    std::shared_ptr<MyFund> fund_;

    static bool settled(LoanTurnListScreen* screen) {
        return spinUntil(
            [&] {
                return screen->model() && !screen->model()->loading() && screen->statistics()->statistics();
            },
            15000);
    }
    static qint64 shownCount(LoanTurnListScreen* screen) { return screen->statistics()->statistics()->count; }
    // The server's queue, every page.
    QList<qint64> serverQueue() {
        QList<qint64> ids;
        LoanTurnCursor cursor = firstLoanTurnCursor();
        for (int page = 0; page < 50; ++page) {
            const LoanTurnPage got = runTask(turns_->fetchLoanTurnPage(FundId(fund_->id), {}, cursor));
            ids += idsOf(got.items);
            if (!got.nextCursor)
                break;
            cursor = *got.nextCursor;
        }
        return ids;
    }
    // The rows on screen match the server's queue, and again after a full reload.
    void queueMatches(LoanTurnListScreen* screen) {
        const QList<qint64> server = serverQueue();
        QCOMPARE(idsOf(screen->rows()), server);
        QCOMPARE(shownCount(screen), qint64(server.size()));
        screen->refresh(std::nullopt);
        QVERIFY(settled(screen));
        QCOMPARE(idsOf(screen->rows()), server);
    }
    static LoanTurnFormScreen* formOnTop(KitWindow& kit) {
        LoanTurnFormScreen* form = nullptr;
        spinUntil([&] {
            form = qobject_cast<LoanTurnFormScreen*>(kit.topContent());
            return form != nullptr;
        });
        return form;
    }
    static PagedRowsView* rowsOf(LoanTurnListScreen* screen) { return screen->list()->listView(); }
    // Picks the member numbered `number` in the member picker that a tap on the field labelled `label` opens.
    static bool pickMember(KitWindow& kit, QWidget* form, const QString& label, int number) {
        if (!tapField(form, label))
            return false;
        auto* picker = onTop<MemberPickerDialog>(kit);
        return picker && clickRow(picker, QStringLiteral("شماره عضویت: %1").arg(number)) &&
               clickShown(picker, QStringLiteral("تاییـد")) &&
               spinUntil([&] { return kit.topContent() == form && !shownFieldText(form, label).isEmpty(); });
    }
    // A new turn for the applicant in Mehr 1410 through the list's add button and the form: the applicant
    // picked, the month turned on the picker's wheels, "ثبت" (and "ثبت" again on the duplicate question).
    void addMonthTurn(KitWindow& kit, LoanTurnListScreen* list, const LoanTurnListItem& applicant,
                      bool duplicate) {
        QVERIFY(clickAddButton(list));
        LoanTurnFormScreen* form = formOnTop(kit);
        QVERIFY(form);
        QVERIFY(pickMember(kit, form, QStringLiteral("متقاضی"), applicant.member.membershipNumber));
        // A new form starts in the mode of the last saved turn (a day at first): "روز" unticked for a month.
        QCOMPARE(form->dateField()->isMonthMode(), !turns_->readTurnHasDay());
        if (!form->dateField()->isMonthMode())
            QVERIFY(clickNamed(form, QStringLiteral("روز")));
        QVERIFY(form->dateField()->isMonthMode());
        QVERIFY(tapField(form, QStringLiteral("تاریخ نوبت")));
        auto* date = onTop<JalaliDatePickerDialog>(kit);
        QVERIFY(date);
        QVERIFY(!date->picker()->dayWheel()); // a month, no day
        QVERIFY(turnWheelTo(date->picker()->yearWheel(), 1410));
        QVERIFY(turnWheelTo(date->picker()->monthWheel(), 7));
        QVERIFY(clickShown(date, QStringLiteral("تاییـد")));
        // The picker's route leaves first; the field takes the date when the opener resumes after it.
        QVERIFY(spinUntil([&] { return kit.topContent() == form && !form->dateField()->text().isEmpty(); }));
        QCOMPARE(form->dateField()->text(), QStringLiteral("مهر 1410"));
        QVERIFY(clickShown(form, QStringLiteral("ثبت")));
        if (duplicate) {
            ListActionDialog* question = onTop<ListActionDialog>(kit);
            QVERIFY(question);
            QCOMPARE(question->type(), DialogType::warning);
            QVERIFY(clickShown(question, QStringLiteral("ثبت")));
        }
        QVERIFY(spinUntil([&] { return kit.topContent() == list; }, 15000));
        KitWindow::settle();
    }

private slots:
    void initTestCase() {
        QVERIFY2(server_.start(), qPrintable(server_.errorString()));
        device_ = signedInDevice(server_);
        QVERIFY(device_);
        turns_ = std::make_shared<LoanTurnApi>(device_->client, device_->prefs);
        loans_ = std::make_shared<LoanApi>(device_->client, device_->prefs);
        members_ = std::make_shared<MemberApi>(device_->client, device_->cache, device_->prefs);
        accounts_ = std::make_shared<FundAccountApi>(device_->client, device_->cache, device_->prefs);
        settings_ = std::make_shared<PrefsSettingsStore>(device_->prefs);
        fund_ = device_->fundNamed();
        QVERIFY(fund_);
    }
    void cleanupTestCase() {
        turns_.reset();
        loans_.reset();
        members_.reset();
        accounts_.reset();
        device_.reset();
        const DevServerExit exit = server_.stop();
        QVERIFY(exit.clean());
        const QStringList calls = {"GET /v1/fund/\\d+/loan/turn",
                                   "GET /v1/fund/\\d+/loan/turn/statistics",
                                   "GET /v1/fund/\\d+/loan/turn/\\d+",
                                   "POST /v1/fund/\\d+/loan/turn",
                                   "PUT /v1/fund/\\d+/loan/turn/\\d+",
                                   "PUT /v1/fund/\\d+/loan/turn/\\d+/status",
                                   "DELETE /v1/fund/\\d+/loan/turn/\\d+",
                                   "GET /v1/fund/\\d+/member/\\d+/loan",
                                   "POST /v1/fund/\\d+/loan"};
        const QStringList missing = callsNotAnswered(exit.log, calls);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }

    void turnsThroughTheScreens() {
        KitWindow kit;
        putService(std::make_shared<GetLoanTurnUseCase>(turns_));
        putService(std::make_shared<SaveLoanTurnUseCase>(turns_));
        putService(std::make_shared<GetCurrencyUseCase>(settings_));
        putService<LoanTurnRepository>(turns_);
        putService(std::make_shared<FetchMemberLoanPageUseCase>(loans_));
        putService<MemberRepository>(members_);
        putService(std::make_shared<GetLoanUseCase>(loans_));
        putService(std::make_shared<SaveLoanUseCase>(loans_));
        putService<FundAccountRepository>(accounts_);

        LoanTurnListUseCases useCases{
            FetchLoanTurnPageUseCase(turns_),     GetLoanTurnStatisticsUseCase(turns_),
            UpdateLoanTurnStatusUseCase(turns_),  DeleteLoanTurnUseCase(turns_),
            GetCurrencyUseCase(settings_),        MemberLoanPickerServices::fromContainer(),
            MemberPickerUseCases::over(members_), {}};
        SectionPageRequest request;
        request.section = DrawerMenuItem::loanTurns;
        request.claim = TokenFundClaim{fund_->id, QString(), fund_->member.id, makeFundPermissions(true)};
        request.fund = fund_;
        auto* list = new LoanTurnListScreen(useCases, request);
        kit.navigator->pushRoute(list);
        QVERIFY(settled(list));
        queueMatches(list);
        const qint64 start = shownCount(list);

        // The applicant of the cancelled turn has no pending one: its first turn goes in at once.
        std::optional<LoanTurnListItem> cancelled;
        for (const LoanTurnListItem& row : list->rows())
            if (row.status == loanwords::turnCancelled && !row.member.withdrawalDate)
                cancelled = row;
        QVERIFY(cancelled);
        const LoanTurnListItem applicant = *cancelled;
        addMonthTurn(kit, list, applicant, false);
        QCOMPARE(shownCount(list), start + 1);
        queueMatches(list);

        // The same turn again: the duplicate question, then "ثبت" sends it without the check; the twin is
        // placed after the first.
        addMonthTurn(kit, list, applicant, true);
        QCOMPARE(shownCount(list), start + 2);
        QList<qint64> twins;
        for (const LoanTurnListItem& row : list->rows())
            if (row.memberID == applicant.memberID && row.status == loanwords::turnWaiting)
                twins << row.id;
        QCOMPARE(twins.size(), 2);
        QVERIFY(twins[0] < twins[1]);
        QVERIFY(!turns_->readTurnHasDay()); // the next new form starts in month mode
        queueMatches(list);

        // "انتخاب وام" on a pending turn whose applicant has a loan without a turn.
        int linkable = -1;
        qint64 linkedLoan = 0;
        for (int i = 0; i < list->rows().size() && linkable < 0; ++i) {
            const LoanTurnListItem& row = list->rows().at(i);
            if (row.status != loanwords::turnWaiting)
                continue;
            MemberLoanFilter filter;
            filter.noTurn = true;
            const MemberLoanPage page = runTask(loans_->fetchMemberLoanPage(FundId(fund_->id), row.memberID,
                                                                            filter, firstMemberLoanCursor()));
            if (!page.items.isEmpty()) {
                linkable = i;
                linkedLoan = page.items.first().id;
            }
        }
        QVERIFY(linkable >= 0);
        const qint64 linkedTurn = list->rows().at(linkable).id;
        QVERIFY(chooseRowAction(rowsOf(list), linkable, QStringLiteral("انتخاب وام")));
        auto* picker = onTop<MemberLoanPickerDialog>(kit);
        QVERIFY(picker);
        QVERIFY(spinUntil([&] {
            return !picker->picker()->model()->loading() && picker->picker()->model()->itemCount() > 0;
        }));
        QCOMPARE(picker->picker()->model()->items().first().id, linkedLoan);
        QVERIFY(clickRowAt(picker->picker()->list()->listView(), 0));
        QVERIFY(clickShown(picker, QStringLiteral("تاییـد")));
        QVERIFY(spinUntil([&] { return kit.topContent() == list; }, 15000));
        // The picker closes before the status call answers: the row turns paid when it does.
        QVERIFY(spinUntil(
            [&] {
                const int at = list->indexOfRow(linkedTurn);
                return at >= 0 && list->rows().at(at).status == loanwords::turnPaid;
            },
            15000));
        const int linkedAt = list->indexOfRow(linkedTurn);
        QCOMPARE(list->rows().at(linkedAt).loanID, std::optional<qint64>(linkedLoan));
        queueMatches(list);

        // "ثبت وام" on the first twin: the loan form for the turn with its applicant locked; once saved the
        // turn is paid and linked to the new loan, which the loans list has, and the borrower owes it.
        const FundId fund(fund_->id);
        const MemberStatistics owedBefore =
            runTask(members_->fetchMemberStatistics(fund, applicant.memberID));
        const LoanStatistics loansBefore = runTask(loans_->fetchLoanStatistics(fund, {}));
        QVERIFY(chooseRowAction(rowsOf(list), list->indexOfRow(twins[0]), QStringLiteral("ثبت وام")));
        LoanFormScreen* form = nullptr;
        QVERIFY(spinUntil(
            [&] {
                form = qobject_cast<LoanFormScreen*>(kit.topContent());
                return form && form->installmentsAccountField()->selectedId();
            },
            15000));
        QCOMPARE(form->args().loanTurnId, std::optional<qint64>(twins[0]));
        QCOMPARE(form->memberField()->selection().size(), 1);
        QCOMPARE(form->memberField()->selection().first().id, applicant.memberID);
        QVERIFY(!form->memberField()->labelText().endsWith(QStringLiteral(" *"))); // locked
        constexpr qint64 lent = 30'000'000;
        QVERIFY(fillField(form, QStringLiteral("مبلغ وام"), QString::number(lent)));
        QVERIFY(fillField(form, QStringLiteral("تعداد اقساط"), QStringLiteral("6")));
        QVERIFY(clickShown(form, QStringLiteral("ثبت")));
        QVERIFY(spinUntil([&] { return kit.topContent() == list; }, 15000));
        // The list places the turn once the form's result reaches it, after the form's close.
        QVERIFY(spinUntil(
            [&] {
                const int at = list->indexOfRow(twins[0]);
                return at >= 0 && list->rows().at(at).status == loanwords::turnPaid;
            },
            15000));
        const int grantedAt = list->indexOfRow(twins[0]);
        QVERIFY(list->rows().at(grantedAt).loanID);
        const qint64 granted = *list->rows().at(grantedAt).loanID;
        const LoanTurnDetails grantedTurn = runTask(turns_->fetchLoanTurn(fund, twins[0]));
        QCOMPARE(grantedTurn.status, loanwords::turnPaid);
        QCOMPARE(grantedTurn.loanID, std::optional<qint64>(granted));
        const LoanDetails loan = runTask(loans_->fetchLoan(fund, granted));
        QCOMPARE(loan.memberID, applicant.memberID);
        QCOMPARE(loan.amount, lent);
        QCOMPARE(loan.installments.size(), 6);
        const QList<LoanListItem> lastLent =
            runTask(loans_->fetchLoanPage(fund, {}, firstLoanCursor(LoanSortItem::lastLending))).items;
        QVERIFY(std::any_of(lastLent.begin(), lastLent.end(),
                            [&](const LoanListItem& row) { return row.id == granted; }));
        const LoanStatistics loansAfter = runTask(loans_->fetchLoanStatistics(fund, {}));
        QCOMPARE(loansAfter.count, loansBefore.count + 1);
        QCOMPARE(loansAfter.amount, loansBefore.amount + lent);
        QCOMPARE(loansAfter.balance, loansBefore.balance + lent);
        const MemberStatistics owed = runTask(members_->fetchMemberStatistics(fund, applicant.memberID));
        QCOMPARE(owed.ordinaryLoan.count, owedBefore.ordinaryLoan.count + 1);
        QCOMPARE(owed.ordinaryLoan.balance, owedBefore.ordinaryLoan.balance + lent);
        queueMatches(list);

        // The second twin edited: a day instead of the month (the box "روز", the picker's day wheel), another
        // amount and a description, all typed; the row shows them and the server has them.
        QVERIFY(chooseRowAction(rowsOf(list), list->indexOfRow(twins[1]), QStringLiteral("ویرایش")));
        LoanTurnFormScreen* edit = nullptr;
        QVERIFY(spinUntil([&] { return (edit = formOnTop(kit)) && edit->isLoaded(); }, 15000));
        QCOMPARE(edit->dateField()->text(), QStringLiteral("مهر 1410"));
        QVERIFY(clickNamed(edit, QStringLiteral("روز")));
        QVERIFY(!edit->dateField()->isMonthMode());
        QVERIFY(tapField(edit, QStringLiteral("تاریخ نوبت")));
        auto* day = onTop<JalaliDatePickerDialog>(kit);
        QVERIFY(day && day->picker()->dayWheel());
        QVERIFY(turnWheelTo(day->picker()->dayWheel(), 15));
        QVERIFY(clickShown(day, QStringLiteral("تاییـد")));
        QVERIFY(spinUntil(
            [&] { return kit.topContent() == edit && edit->dateField()->pickedDate()->day() == 15; }));
        QCOMPARE(edit->dateField()->text(), QStringLiteral("1410/07/15"));
        QVERIFY(fillField(edit, QStringLiteral("مبلغ"), QStringLiteral("12000000")));
        QVERIFY(fillField(edit, QStringLiteral("توضیحات"), QStringLiteral("نوبت دوم")));
        QVERIFY(clickShown(edit, QStringLiteral("ویرایش")));
        QVERIFY(spinUntil([&] { return kit.topContent() == list; }, 15000));
        QVERIFY(spinUntil([&] {
            const int at = list->indexOfRow(twins[1]);
            return at >= 0 && list->rows().at(at).amount == std::optional<qint64>(12'000'000);
        }));
        LoanTurnDetails stored = runTask(turns_->fetchLoanTurn(fund, twins[1]));
        QVERIFY(stored.hasDay());
        QCOMPARE(stored.date.withoutTime(), JalaliDate(1410, 7, 15));
        QCOMPARE(stored.amount, std::optional<qint64>(12'000'000));
        QCOMPARE(stored.description, std::optional<QString>(QStringLiteral("نوبت دوم")));
        QCOMPARE(stored.status, loanwords::turnWaiting);
        queueMatches(list);

        // Then cancelled ("لغو", "لغو"): it joins the past turns.
        QVERIFY(chooseRowAction(rowsOf(list), list->indexOfRow(twins[1]), QStringLiteral("لغو")));
        auto* cancelling = onTop<ListActionDialog>(kit);
        QVERIFY(cancelling);
        QVERIFY(clickShown(cancelling, QStringLiteral("لغو")));
        QVERIFY(spinUntil(
            [&] {
                const int at = list->indexOfRow(twins[1]);
                return at >= 0 && list->rows().at(at).status == loanwords::turnCancelled;
            },
            15000));
        stored = runTask(turns_->fetchLoanTurn(fund, twins[1]));
        QCOMPARE(stored.status, loanwords::turnCancelled);
        queueMatches(list);

        // And deleted ("حذف", "حذف"): gone from the list and from the server.
        QVERIFY(chooseRowAction(rowsOf(list), list->indexOfRow(twins[1]), QStringLiteral("حذف")));
        auto* removal = onTop<ListActionDialog>(kit);
        QVERIFY(removal);
        QCOMPARE(removal->type(), DialogType::danger);
        QVERIFY(clickShown(removal, QStringLiteral("حذف")));
        QVERIFY(spinUntil([&] { return list->indexOfRow(twins[1]) < 0; }, 15000));
        QCOMPARE(failureStatus(turns_->fetchLoanTurn(fund, twins[1])), 404);
        QCOMPARE(shownCount(list), start + 1);
        queueMatches(list);
    }
};

PELVORA_TEST(TestLoanTurnScreensIntegration)
#include "tst_loan_turn_screens_integration.moc"
