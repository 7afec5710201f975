// The deposits list, its form and its search against the development server (a child process), driven as a
// user does: a deposit for two members picked in the member picker, with its account chosen in the
// drop-down and the current month, reloads the list with both rows; a withdrawal for one is placed with the
// sum falling; its edit through the row menu moves the sum by the difference; the placed figures agree with
// a reload; a tracking-code search by Enter and a payment-date search through the date pickers; a delete
// through the row menu and its confirmation; the member's deposit figure on the server following every step.
#include "api/funds/fund_account_api.h"
#include "api/funds/fund_use_cases.h"
#include "api/ledger/deposit_api.h"
#include "api/ledger/deposit_use_cases.h"
#include "api/lists/list_use_cases.h"
#include "api/members/member_api.h"
#include "core/l10n/money.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/ledger/deposits/deposit_form_screen.h"
#include "features/ledger/deposits/deposit_list_screen.h"
#include "features/ledger/deposits/deposit_search_dialog.h"
#include "features/ledger/ledger_texts.h"
#include "features/lists/list_action_dialog.h"
#include "features/members/picker/member_picker_dialog.h"
#include "features/members/picker/member_picker_state.h"
#include "features/members/picker/member_select_field.h"
#include "support/harness/kit_window.h"
#include "support/harness/list_screen_waits.h"
#include "support/harness/row_menus.h"
#include "support/harness/shown_rows.h"
#include "support/harness/spin_until.h"
#include "support/harness/user_input.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/fields/jalali_date_picker_dialog.h"
#include "ui_kit/fields/month_range_picker.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/lists/list_texts.h"

#include <QLineEdit>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

class TestDepositScreensIntegration : public QObject {
    Q_OBJECT

    DevServerFixture server_;
    std::unique_ptr<DevServerDevice> device_;
    std::shared_ptr<DepositApi> deposits_;
    std::shared_ptr<MemberApi> members_;
    std::shared_ptr<FundAccountApi> accounts_;
    std::shared_ptr<SettingsStore> settings_;
    std::shared_ptr<MyFund> fund_;
    TestFunctionsRun ran_;
    bool failed_ = false; // the route coverage is checked only after a full run that passed

    qint64 memberDeposit(qint64 memberId) {
        return runTask(members_->fetchMemberStatistics(FundId(fund_->id), memberId)).depositBalance();
    }
    static QString money(qint64 rials) { return formatMoney(Currency::rial, rials); }
    DepositListScreen* openList(KitWindow& kit) {
        DepositListUseCases useCases{FetchDepositPageUseCase(deposits_),
                                     GetDepositStatisticsUseCase(deposits_),
                                     DeleteDepositUseCase(deposits_),
                                     GetDepositSortUseCase(deposits_),
                                     SetDepositSortUseCase(deposits_, settings_),
                                     GetCurrencyUseCase(settings_),
                                     AccountChipsUseCases::over(accounts_),
                                     MemberPickerUseCases::over(members_)};
        SectionPageRequest request;
        request.section = DrawerMenuItem::deposits;
        request.claim = TokenFundClaim{fund_->id, QString(), fund_->member.id, makeFundPermissions(true)};
        request.fund = fund_;
        auto* list = new DepositListScreen(useCases, request);
        kit.navigator->pushRoute(list);
        return list;
    }
    // The form the list pushed, once it is on top, loaded when it edits, with its accounts there.
    static DepositFormScreen* formOnTop(KitWindow& kit) {
        DepositFormScreen* form = nullptr;
        spinUntil([&] {
            form = qobject_cast<DepositFormScreen*>(kit.topContent());
            return form && (form->isNew() || form->isLoaded()) && form->accountField()->isChoosable();
        });
        return form;
    }
    // A tap on the member field, each name typed into the picker's search and the row of that member (by
    // its membership number: names repeat) ticked, then "تاییـد"; true once the picker has closed.
    static bool pickMembers(KitWindow& kit, DepositFormScreen* form, const QList<MemberBrief>& members) {
        clickThroughWindow(form->memberField()->lineEdit());
        QPointer<MemberPicker> picker = onTop<MemberPicker>(kit);
        if (!picker)
            return false;
        for (const MemberBrief& member : members) {
            clickThroughWindow(picker->searchField());
            retypeText(memberFullName(member));
            if (!clickRow(picker, member_picker_texts::membershipNumber + QLatin1Char(' ') +
                                      QString::number(member.membershipNumber)))
                return false;
        }
        return clickShown(picker->window(), kit_texts::confirm) &&
               spinUntil([&] { return form->members().size() == members.size(); });
    }
    static bool sumSettlesAt(DepositListScreen* screen, qint64 count, qint64 sum) {
        return spinUntil(
            [&] {
                const std::optional<ListStatistics>& s = screen->statistics()->statistics();
                return s && s->count == count && s->totals.value(0) == sum && screen->model() &&
                       !screen->model()->loading();
            },
            15000);
    }
    // The rows of the list now whose amount cell shows `rials`.
    static int rowsShowing(DepositListScreen* list, qint64 rials) {
        int n = 0;
        for (const QStringList& row : shownRowTexts(list))
            n += row.contains(money(rials)) ? 1 : 0;
        return n;
    }

private slots:
    void initTestCase() {
        device_ = server_.startSignedIn();
        QVERIFY2(device_, qPrintable(server_.errorString()));
        deposits_ = std::make_shared<DepositApi>(device_->client, device_->prefs);
        members_ = std::make_shared<MemberApi>(device_->client, device_->cache, device_->prefs);
        accounts_ = std::make_shared<FundAccountApi>(device_->client, device_->cache, device_->prefs);
        settings_ = std::make_shared<PrefsSettingsStore>(device_->prefs);
        fund_ = device_->fund;
        QVERIFY(fund_);
    }
    void init() { ran_.markCurrent(); }
    void cleanup() { failed_ = failed_ || QTest::currentTestFailed(); }
    void cleanupTestCase() {
        deposits_.reset();
        members_.reset();
        accounts_.reset();
        device_.reset();
        const DevServerExit exit = server_.stop();
        QVERIFY(exit.clean());
        if (failed_ || !ran_.all(*this))
            return;
        const QString base = QStringLiteral("/v1/fund/\\d+/deposit");
        const QStringList calls{"GET " + base,
                                "GET " + base + "/statistics",
                                "GET " + base + "/\\d+",
                                "POST " + base,
                                "PUT " + base + "/\\d+",
                                "DELETE " + base + "/\\d+",
                                "GET /v1/fund/\\d+/account",
                                "GET /v1/fund/\\d+/member/summary"};
        const QStringList missing = callsNotAnswered(exit.log, calls);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }

    void depositsThroughTheScreens() {
        KitWindow kit;
        putService(std::make_shared<GetDepositUseCase>(deposits_));
        putService(std::make_shared<SaveDepositUseCase>(deposits_));
        putService(std::make_shared<GetCurrencyUseCase>(settings_));
        putService<FundAccountRepository>(accounts_);
        putService<MemberRepository>(members_);
        DepositListScreen* list = openList(kit);
        QVERIFY(listSettled(list));
        const ListStatistics start = *list->statistics()->statistics();
        const qint64 startSum = start.totals.value(0).value_or(0);

        // Two members of the seeded rows.
        QList<MemberBrief> two;
        for (const DepositListItem& row : list->rows()) {
            if (!row.member || row.member->withdrawalDate || two.contains(makeMemberBrief(row.memberID, {})))
                continue;
            two.append(makeMemberBrief(
                row.memberID, row.member->profile.value_or(PersonName{}),
                {.membershipNumber = row.member->membershipNumber, .withdrawalDate = std::nullopt}));
            if (two.size() == 2)
                break;
        }
        QCOMPARE(two.size(), 2);
        const qint64 firstBefore = memberDeposit(two[0].id);

        // A deposit of 100,000 for both into the second account, for the current month: the total shows
        // 200,000, and the list reloads with both rows.
        QVERIFY(clickFabEntry(list, ledger_texts::registerDeposit));
        DepositFormScreen* form = formOnTop(kit);
        QVERIFY(form);
        QVERIFY(pickMembers(kit, form, two));
        QCOMPARE(form->members().size(), 2);
        QVERIFY(fillField(form, kit_texts::amount, QStringLiteral("100000")));
        QCOMPARE(form->totalEdit()->text(), money(200000));
        QVERIFY(form->totalField()->isVisible());
        const QList<FundAccountRef> choices = form->accountField()->accounts();
        QVERIFY(choices.size() >= 2);
        QVERIFY(chooseInField(form, ledger_texts::account, choices[1].title));
        QCOMPARE(form->account()->id, choices[1].id);
        QVERIFY(tapField(form, picker_texts::monthRangeLabel));
        auto* months = onTop<MonthRangePickerDialog>(kit);
        QVERIFY(months);
        QVERIFY(clickShown(months, picker_texts::thisMonth));
        QVERIFY(clickShown(months, kit_texts::confirm));
        QVERIFY(spinUntil([&] { return form->monthsField()->range().size() == 2; }));
        QVERIFY(fillField(form, kit_texts::trackingCode, QStringLiteral("E2E-TWO")));
        QVERIFY(clickShown(form, QStringLiteral("ثبت")));
        QVERIFY(sumSettlesAt(list, start.count + 2, startSum + 200000));
        QCOMPARE(memberDeposit(two[0].id), firstBefore + 100000);
        DepositFilter byCode;
        byCode.trackingCode = QStringLiteral("E2E-TWO");
        const DepositPage made = runTask(deposits_->fetchDepositPage(
            FundId(fund_->id), byCode, firstDepositCursor(DepositSortItem::newest)));
        QCOMPARE(made.items.size(), 2);
        for (const DepositListItem& row : made.items) {
            QCOMPARE(row.fundAccountID, choices[1].id);
            QVERIFY(row.forDate);
            QCOMPARE(row.forDate->first.month(), jalaliToday().month());
        }

        // A withdrawal of 31,700 for the first: placed, not reloaded, the sum falls.
        QVERIFY(clickFabEntry(list, ledger_texts::registerWithdrawal));
        form = formOnTop(kit);
        QVERIFY(form);
        QVERIFY(!form->monthsField());
        QVERIFY(pickMembers(kit, form, {two[0]}));
        QVERIFY(fillField(form, kit_texts::amount, QStringLiteral("31700")));
        QVERIFY(fillField(form, kit_texts::trackingCode, QStringLiteral("E2E-OUT")));
        const int listKey = list->listKey();
        QVERIFY(clickShown(form, QStringLiteral("ثبت")));
        QVERIFY(sumSettlesAt(list, start.count + 3, startSum + 200000 - 31700));
        QCOMPARE(list->listKey(), listKey);
        QVERIFY(spinUntil([&] { return rowsShowing(list, -31700) == 1; }));
        QCOMPARE(memberDeposit(two[0].id), firstBefore + 100000 - 31700);

        // Its amount edited through the row menu: the form loads it, and the sum moves by the difference.
        QVERIFY(chooseRowAction(list, money(-31700), QStringLiteral("ویرایش")));
        form = formOnTop(kit);
        QVERIFY(form);
        QCOMPARE(form->amountField()->amount(), std::optional<qint64>(31700));
        QVERIFY(fillField(form, kit_texts::amount, QStringLiteral("52300")));
        QVERIFY(clickShown(form, QStringLiteral("ویرایش")));
        QVERIFY(sumSettlesAt(list, start.count + 3, startSum + 200000 - 52300));
        QCOMPARE(rowsShowing(list, -52300), 1);
        QCOMPARE(memberDeposit(two[0].id), firstBefore + 100000 - 52300);

        // The placed figures agree with a reload: the deposits chip on and off again reloads twice.
        const ListStatistics placed = *list->statistics()->statistics();
        QVERIFY(clickShown(list, ledger_texts::depositsChip));
        QVERIFY(spinUntil([&] { return list->kinds() == DepositKinds::depositsOnly; }));
        QVERIFY(listSettled(list));
        QVERIFY(clickShown(list, ledger_texts::depositsChip));
        QVERIFY(spinUntil([&] { return list->listKey() > listKey + 1; }));
        QVERIFY(sumSettlesAt(list, placed.count, *placed.totals.value(0)));

        // A search by the tracking code, typed and sent with Enter.
        QVERIFY(clickShown(list, list_texts::search));
        auto* search = onTop<SearchDialogBase>(kit);
        QVERIFY(search);
        QVERIFY(fillField(search, kit_texts::trackingCode, QStringLiteral("E2E-TWO")));
        pressKey(Qt::Key_Return);
        QVERIFY(sumSettlesAt(list, 2, 200000));
        QCOMPARE(rowsShowing(list, 100000), 2);

        // Today's payments, through both date pickers' "امروز", the code typed away: the three entries are
        // among them.
        QVERIFY(clickShown(list, list_texts::search));
        search = onTop<SearchDialogBase>(kit);
        QVERIFY(search);
        QVERIFY(fillField(search, kit_texts::trackingCode, QString()));
        for (const QString& label : {QStringLiteral("تاریخ از"), QStringLiteral("تاریخ تا")}) {
            QVERIFY(tapField(search, label));
            auto* picker = onTop<JalaliDatePickerDialog>(kit);
            QVERIFY(picker);
            QVERIFY(clickShown(picker, picker_texts::today));
            QVERIFY(clickShown(picker, kit_texts::confirm));
            QVERIFY(spinUntil([&] {
                return !qobject_cast<QLineEdit*>(textEditorOf(shownField(search, label)))->text().isEmpty();
            }));
        }
        QVERIFY(clickShown(search, list_texts::search));
        QVERIFY(spinUntil([&] {
            const std::optional<ListStatistics>& s = list->statistics()->statistics();
            return list->filter().paymentDate && s && s->count >= 3 && !list->model()->loading();
        }));
        QVERIFY(!list->filter().trackingCode);
        QCOMPARE(rowsShowing(list, -52300), 1);

        // A delete through the row menu and its confirmation: the withdrawal goes, and with it its effect on
        // the member.
        const qint64 dayCount = list->statistics()->statistics()->count;
        QVERIFY(chooseRowAction(list, money(-52300), kit_texts::remove));
        auto* confirm = onTop<ListActionDialog>(kit);
        QVERIFY(confirm);
        QVERIFY(clickShown(confirm, kit_texts::remove));
        QVERIFY(spinUntil([&] { return list->statistics()->statistics()->count == dayCount - 1; }));
        QVERIFY(spinUntil([&] { return rowsShowing(list, -52300) == 0; }));
        QCOMPARE(memberDeposit(two[0].id), firstBefore + 100000);
    }
};

PELVORA_TEST(TestDepositScreensIntegration)
#include "tst_deposit_screens_integration.moc"
