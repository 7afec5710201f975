// The loan-turn list and form against the development server (a child process): a turn for a month, the
// same turn again (the duplicate question, then "ثبت"), an existing loan linked through "انتخاب وام", a
// cancelled turn; after each step the queue on screen is the server's after a reload.
#include "api/loans/loan_api.h"
#include "api/loans/loan_use_cases.h"
#include "api/loans/turns/loan_turn_api.h"
#include "api/loans/turns/loan_turn_use_cases.h"
#include "api/members/member_api.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/lists/list_action_dialog.h"
#include "features/loans/pickers/member_loan_picker.h"
#include "features/loans/turns/loan_turn_form_screen.h"
#include "features/loans/turns/loan_turn_list_screen.h"
#include "features/loans/turns/turn_date_field.h"
#include "features/members/picker/member_select_field.h"
#include "model/loans/loan_words.h"
#include "support/harness/find_widgets.h"
#include "support/harness/kit_window.h"
#include "support/harness/spin_until.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/guarded_runner.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {} // namespace

class TestLoanTurnScreensIntegration : public QObject {
    Q_OBJECT

    DevServerFixture server_;
    std::unique_ptr<DevServerDevice> device_;
    std::shared_ptr<LoanTurnApi> turns_;
    std::shared_ptr<LoanApi> loans_;
    std::shared_ptr<MemberApi> members_;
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
    // A new turn for the applicant in a month through the list's add button and the form.
    void addMonthTurn(KitWindow& kit, LoanTurnListScreen* list, const MemberBrief& applicant,
                      bool duplicate) {
        runGuarded(list, list->addTurn(), QStringLiteral("add turn"));
        LoanTurnFormScreen* form = formOnTop(kit);
        QVERIFY(form);
        form->applicantField()->applyPicked({applicant});
        if (!form->dateField()->isMonthMode())
            form->dateField()->toggleDayMode();
        form->dateField()->applyPickedDate(JalaliDate(1410, 7, 1));
        form->saveButton()->click();
        if (duplicate) {
            QVERIFY(spinUntil([&] { return topDialog<ListActionDialog>(kit) != nullptr; }, 15000));
            ListActionDialog* question = topDialog<ListActionDialog>(kit);
            QCOMPARE(question->type(), DialogType::warning);
            buttonLabelled<AsyncTextButton>(question, QStringLiteral("ثبت"))->click();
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
        settings_ = std::make_shared<PrefsSettingsStore>(device_->prefs);
        fund_ = device_->fundNamed();
        QVERIFY(fund_);
    }
    void cleanupTestCase() {
        turns_.reset();
        loans_.reset();
        members_.reset();
        device_.reset();
        QVERIFY(server_.stop().clean());
    }

    void turnsThroughTheScreens() {
        KitWindow kit;
        putService(std::make_shared<GetLoanTurnUseCase>(turns_));
        putService(std::make_shared<SaveLoanTurnUseCase>(turns_));
        putService(std::make_shared<GetCurrencyUseCase>(settings_));
        putService<LoanTurnRepository>(turns_);
        putService(std::make_shared<FetchMemberLoanPageUseCase>(loans_));
        putService<MemberRepository>(members_);

        LoanTurnListUseCases useCases{FetchLoanTurnPageUseCase(turns_),
                                      GetLoanTurnStatisticsUseCase(turns_),
                                      UpdateLoanTurnStatusUseCase(turns_),
                                      DeleteLoanTurnUseCase(turns_),
                                      GetCurrencyUseCase(settings_),
                                      MemberLoanPickerServices::fromContainer(),
                                      {}};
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
        const MemberBrief applicant =
            makeMemberBrief(cancelled->memberID, cancelled->member.profile.value_or(PersonName{}),
                            {cancelled->member.membershipNumber, std::nullopt});
        addMonthTurn(kit, list, applicant, false);
        QCOMPARE(shownCount(list), start + 1);
        queueMatches(list);

        // The same turn again: the duplicate question, then "ثبت" sends it without the check; the twin is
        // placed after the first.
        addMonthTurn(kit, list, applicant, true);
        QCOMPARE(shownCount(list), start + 2);
        QList<qint64> twins;
        for (const LoanTurnListItem& row : list->rows())
            if (row.memberID == applicant.id && row.status == loanwords::turnWaiting)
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
        runGuarded(list, list->chooseLoanAt(linkable), QStringLiteral("choose loan"));
        QVERIFY(spinUntil(
            [&] {
                auto* picker = topDialog<MemberLoanPicker>(kit);
                return picker && picker->model()->itemCount() > 0;
            },
            15000));
        auto* picker = topDialog<MemberLoanPicker>(kit);
        picker->applySelectedLoan(0);
        picker->confirmButton()->click();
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

        // The second twin cancelled: it joins the past turns.
        runGuarded(list, list->cancelTurnAt(list->indexOfRow(twins[1])), QStringLiteral("cancel"));
        QVERIFY(spinUntil([&] { return topDialog<ListActionDialog>(kit) != nullptr; }, 15000));
        buttonLabelled<AsyncTextButton>(topDialog<ListActionDialog>(kit), QStringLiteral("لغو"))->click();
        QVERIFY(spinUntil(
            [&] {
                const int at = list->indexOfRow(twins[1]);
                return at >= 0 && list->rows().at(at).status == loanwords::turnCancelled;
            },
            15000));
        const LoanTurnDetails stored = runTask(turns_->fetchLoanTurn(FundId(fund_->id), twins[1]));
        QCOMPARE(stored.status, loanwords::turnCancelled);
        QCOMPARE(stored.dateOrder, LoanTurn::monthOrder);
        queueMatches(list);
    }
};

QTEST_MAIN(TestLoanTurnScreensIntegration)
#include "tst_loan_turn_screens_integration.moc"
