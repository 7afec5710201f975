// The deposits list, its form and its search against the development server (a child process): a deposit
// for two members with months reloads the list with both rows, a withdrawal for one is placed with the sum
// falling, its edit moves the sum by the difference, a tracking-code and a payment-date search, a delete,
// and the member's deposit figure on the server following every step.
#include "api/funds/fund_account_api.h"
#include "api/funds/fund_use_cases.h"
#include "api/ledger/deposit_api.h"
#include "api/ledger/deposit_use_cases.h"
#include "api/lists/list_use_cases.h"
#include "api/members/member_api.h"
#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/ledger/deposits/deposit_form_screen.h"
#include "features/ledger/deposits/deposit_list_screen.h"
#include "features/ledger/deposits/deposit_search_body.h"
#include "features/lists/list_action_dialog.h"
#include "features/members/picker/member_select_field.h"
#include "support/harness/kit_window.h"
#include "support/harness/spin_until.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/fields/month_range_picker.h"
#include "ui_kit/forms/number_fields.h"

#include <QLineEdit>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {} // namespace

class TestDepositScreensIntegration : public QObject {
    Q_OBJECT

    DevServerFixture server_;
    std::unique_ptr<DevServerDevice> device_;
    std::shared_ptr<DepositApi> deposits_;
    std::shared_ptr<MemberApi> members_;
    std::shared_ptr<FundAccountApi> accounts_;
    std::shared_ptr<SettingsStore> settings_;
    std::shared_ptr<MyFund> fund_;

    qint64 memberDeposit(qint64 memberId) {
        return runTask(members_->fetchMemberStatistics(FundId(fund_->id), memberId)).depositBalance();
    }
    static bool settled(DepositListScreen* screen) {
        return spinUntil(
            [&] {
                return screen->model() && !screen->model()->loading() && screen->statistics()->statistics();
            },
            15000);
    }
    static ListStatistics shown(DepositListScreen* screen) { return *screen->statistics()->statistics(); }
    // The form the list pushed, once it is on top (and loaded when it edits).
    static DepositFormScreen* formOnTop(KitWindow& kit) {
        DepositFormScreen* form = nullptr;
        spinUntil([&] {
            form = qobject_cast<DepositFormScreen*>(kit.topContent());
            return form && (form->isNew() || form->isLoaded()) && form->account();
        });
        return form;
    }
    static void save(DepositFormScreen* form) { form->saveButton()->click(); }
    static bool sumSettlesAt(DepositListScreen* screen, qint64 count, qint64 sum) {
        return spinUntil(
            [&] {
                const std::optional<ListStatistics>& s = screen->statistics()->statistics();
                return s && s->count == count && s->totals.value(0) == sum && screen->model() &&
                       !screen->model()->loading();
            },
            15000);
    }

private slots:
    void initTestCase() {
        QVERIFY2(server_.start(), qPrintable(server_.errorString()));
        device_ = signedInDevice(server_);
        QVERIFY(device_);
        deposits_ = std::make_shared<DepositApi>(device_->client, device_->prefs);
        members_ = std::make_shared<MemberApi>(device_->client, device_->cache, device_->prefs);
        accounts_ = std::make_shared<FundAccountApi>(device_->client, device_->cache, device_->prefs);
        settings_ = std::make_shared<PrefsSettingsStore>(device_->prefs);
        fund_ = device_->fundNamed();
        QVERIFY(fund_);
    }
    void cleanupTestCase() {
        deposits_.reset();
        members_.reset();
        accounts_.reset();
        device_.reset();
        QVERIFY(server_.stop().clean());
    }

    void depositsThroughTheScreens() {
        KitWindow kit;
        putService(std::make_shared<GetDepositUseCase>(deposits_));
        putService(std::make_shared<SaveDepositUseCase>(deposits_));
        putService(std::make_shared<GetCurrencyUseCase>(settings_));
        putService<FundAccountRepository>(accounts_);
        putService<MemberRepository>(members_);

        DepositListUseCases useCases{FetchDepositPageUseCase(deposits_),
                                     GetDepositStatisticsUseCase(deposits_),
                                     DeleteDepositUseCase(deposits_),
                                     GetDepositSortUseCase(deposits_),
                                     SetDepositSortUseCase(deposits_, settings_),
                                     GetCurrencyUseCase(settings_)};
        SectionPageRequest request;
        request.section = DrawerMenuItem::deposits;
        request.claim = TokenFundClaim{fund_->id, QString(), fund_->member.id, makeFundPermissions(true)};
        request.fund = fund_;
        auto* list = new DepositListScreen(useCases, request);
        kit.navigator->pushRoute(list);
        QVERIFY(settled(list));
        const ListStatistics start = shown(list);
        const qint64 startSum = start.totals.value(0).value_or(0);

        // Two members of the seeded rows.
        QList<MemberBrief> two;
        for (const DepositListItem& row : list->rows()) {
            if (!row.member || row.member->withdrawalDate || two.contains(makeMemberBrief(row.memberID, {})))
                continue;
            MemberBrief brief = makeMemberBrief(
                row.memberID, row.member->profile.value_or(PersonName{}),
                {.membershipNumber = row.member->membershipNumber, .withdrawalDate = std::nullopt});
            two.append(brief);
            if (two.size() == 2)
                break;
        }
        QCOMPARE(two.size(), 2);
        const qint64 firstBefore = memberDeposit(two[0].id);

        // A deposit for both, "فروردین تا خرداد": the list reloads with both rows.
        runGuarded(list, list->addEntry(false), QStringLiteral("add deposit"));
        DepositFormScreen* form = formOnTop(kit);
        QVERIFY(form);
        const int year = jalaliToday().year();
        form->memberField()->applyPicked(two);
        form->amountField()->setAmount(100000);
        form->monthsField()->setRange({JalaliDate(year, 1, 1), JalaliDate(year, 3, 31)});
        form->trackingCodeEdit()->setText(QStringLiteral("E2E-TWO"));
        QCOMPARE(form->totalEdit()->text(), formatMoney(Currency::rial, 200000));
        save(form);
        QVERIFY(sumSettlesAt(list, start.count + 2, startSum + 200000));
        int both = 0;
        for (const DepositListItem& row : list->rows())
            if (row.trackingCode == QStringLiteral("E2E-TWO"))
                ++both;
        QCOMPARE(both, 2);
        QCOMPARE(memberDeposit(two[0].id), firstBefore + 100000);

        // A withdrawal for one: placed, red, the sum falls.
        runGuarded(list, list->addEntry(true), QStringLiteral("add withdrawal"));
        form = formOnTop(kit);
        QVERIFY(form);
        QVERIFY(!form->monthsField());
        form->memberField()->applyPicked({two[0]});
        form->amountField()->setAmount(30000);
        form->trackingCodeEdit()->setText(QStringLiteral("E2E-OUT"));
        const int listKey = list->listKey();
        save(form);
        QVERIFY(sumSettlesAt(list, start.count + 3, startSum + 170000));
        QCOMPARE(list->listKey(), listKey); // placed, not reloaded
        int out = -1;
        QVERIFY(spinUntil([&] {
            for (int i = 0; i < list->rows().size(); ++i)
                if (list->rows().at(i).trackingCode == QStringLiteral("E2E-OUT"))
                    out = i;
            return out >= 0;
        }));
        QCOMPARE(list->rows().at(out).amount, -30000);
        QCOMPARE(memberDeposit(two[0].id), firstBefore + 70000);

        // Its amount edited: the sum moves by the difference.
        runGuarded(list, list->openDepositAt(out), QStringLiteral("edit withdrawal"));
        form = formOnTop(kit);
        QVERIFY(form);
        QCOMPARE(form->amountField()->amount(), std::optional<qint64>(30000));
        form->amountField()->setAmount(50000);
        save(form);
        QVERIFY(sumSettlesAt(list, start.count + 3, startSum + 150000));
        QCOMPARE(memberDeposit(two[0].id), firstBefore + 50000);

        // Searches: the tracking code, then today's payment dates.
        DepositSearchInput byCode;
        byCode.trackingCode = QStringLiteral("E2E-TWO");
        list->applySearch(std::get<DepositFilter>(buildDepositFilter(byCode, list->filter(), true)));
        QVERIFY(sumSettlesAt(list, 2, 200000));
        DepositSearchInput byDate;
        byDate.paymentDateFrom = jalaliDateText(jalaliToday(), false);
        byDate.paymentDateTo = byDate.paymentDateFrom;
        list->applySearch(std::get<DepositFilter>(buildDepositFilter(byDate, list->filter(), true)));
        QVERIFY(spinUntil([&] {
            const std::optional<ListStatistics>& s = list->statistics()->statistics();
            return s && s->count >= 3 && list->model() && !list->model()->loading();
        }));

        // A delete: the withdrawal goes, and with it its effect on the member.
        int at = -1;
        for (int i = 0; i < list->rows().size(); ++i)
            if (list->rows().at(i).trackingCode == QStringLiteral("E2E-OUT"))
                at = i;
        QVERIFY(at >= 0);
        const qint64 dayCount = shown(list).count;
        runGuarded(list, list->deleteDepositAt(at), QStringLiteral("delete"));
        ListActionDialog* confirm = nullptr;
        QVERIFY(spinUntil([&] { return (confirm = qobject_cast<ListActionDialog*>(kit.topContent())); }));
        confirm->confirmButton()->click();
        QVERIFY(spinUntil([&] { return shown(list).count == dayCount - 1; }, 15000));
        QCOMPARE(memberDeposit(two[0].id), firstBefore + 100000);
    }
};

QTEST_MAIN(TestDepositScreensIntegration)
#include "tst_deposit_screens_integration.moc"
