#include <QTest>

#include "api/lists/list_use_cases.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "support/harness/run_task.h"

using namespace pelvora;

namespace {

// A list's preferences with its use cases, over one in-memory store.
struct PreferencesFixture {
    std::shared_ptr<MemoryPreferences> prefs = std::make_shared<MemoryPreferences>();
    std::shared_ptr<ListPreferences> lists = std::make_shared<ListPreferences>(prefs);
    std::shared_ptr<SettingsStore> settings = std::make_shared<PrefsSettingsStore>(prefs);

    template <SortedList L> typename L::Sort sort() const {
        return GetSortUseCase<L>(std::make_shared<PrefsSortOrderStore<L>>(lists))();
    }
    template <SortedList L> void setSort(typename L::Sort order) {
        SetSortUseCase<L> useCase(std::make_shared<PrefsSortOrderStore<L>>(lists), settings);
        test::runTask(useCase(order));
    }
    template <ColumnsList L> QStringList columns() const {
        return GetColumnsUseCase<L>(std::make_shared<PrefsColumnsStore<L>>(lists))();
    }
    template <ColumnsList L> void setColumns(QStringList titles) {
        SetColumnsUseCase<L> useCase(std::make_shared<PrefsColumnsStore<L>>(lists));
        test::runTask(useCase(std::move(titles)));
    }
    void saveSort(bool on) { test::runTask(settings->saveSaveSortFlag(on)); }
};

template <SortedList L> int position(const PreferencesFixture& f) {
    return int(f.sort<L>());
}

const QChar zwnj(0x200C);

} // namespace

class TestListPreferences : public QObject {
    Q_OBJECT
private slots:
    void emptyStoreGivesEachListsDefaultOrder() {
        PreferencesFixture f;
        QCOMPARE(f.sort<DepositList>(), DepositSortItem::newest);
        QCOMPARE(f.sort<IncomeExpenseList>(), IncomeExpenseSortItem::newest);
        QCOMPARE(f.sort<InstallmentList>(), InstallmentSortItem::unpaidDueDate);
        QCOMPARE(f.sort<LoanList>(), LoanSortItem::lastLending);
        QCOMPARE(f.sort<MemberList>(), MemberSortItem::lastName);
        QCOMPARE(f.sort<WithdrawnMemberList>(), WithdrawnMemberSortItem::withdrawalDate);
        QCOMPARE(f.sort<FundNotificationList>(), NotificationSortItem::newest);
        QCOMPARE(f.sort<RequestList>(), RequestSortItem::newest);
        QCOMPARE(f.sort<TransferList>(), TransferSortItem::newest);
    }

    void saveSortSwitchDecidesWhetherAnOrderIsStored() {
        PreferencesFixture f;
        f.setSort<DepositList>(DepositSortItem::oldest);
        QVERIFY(!f.prefs->contains(QStringLiteral("sortDeposit")));
        QCOMPARE(f.sort<DepositList>(), DepositSortItem::newest);

        f.saveSort(true);
        f.setSort<DepositList>(DepositSortItem::oldest);
        QCOMPARE(f.prefs->getInt(QStringLiteral("sortDeposit")), std::optional<qint64>(1));

        // Turning the switch off keeps what was stored, and stores nothing new.
        f.saveSort(false);
        f.setSort<DepositList>(DepositSortItem::newest);
        QCOMPARE(f.sort<DepositList>(), DepositSortItem::oldest);
    }

    void ordersAreStoredAsTheirPositionUnderTheListsKey() {
        PreferencesFixture f;
        f.saveSort(true);
        f.setSort<MemberList>(MemberSortItem::maxLoanBalance);
        f.setSort<WithdrawnMemberList>(WithdrawnMemberSortItem::withdrawalDate);
        f.setSort<InstallmentList>(InstallmentSortItem::number);
        f.setSort<LoanList>(LoanSortItem::lastSettlement);
        f.setSort<IncomeExpenseList>(IncomeExpenseSortItem::oldest);
        f.setSort<FundNotificationList>(NotificationSortItem::oldest);
        f.setSort<RequestList>(RequestSortItem::oldest);
        f.setSort<TransferList>(TransferSortItem::oldest);
        const QList<std::pair<QString, qint64>> expected = {
            {"sortMember", 6},  {"sortWithdrawnMember", 4}, {"sortInstallment", 2},
            {"sortLoan", 2},    {"sortIncomeExpense", 1},   {"sortFundNotification", 1},
            {"sortRequest", 1}, {"sortTransfer", 1}};
        for (const auto& [key, value] : expected)
            QCOMPARE(f.prefs->getInt(key), std::optional<qint64>(value));
        QCOMPARE(f.prefs->values().size(), expected.size() + 1); // and "saveSort"
        QCOMPARE(f.sort<MemberList>(), MemberSortItem::maxLoanBalance);
    }

    void storedPositionOutOfRangeGivesTheDefault_data() {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<int>("read");
        QTest::newRow("first") << qint64(0) << 0;
        QTest::newRow("last") << qint64(6) << 6;
        QTest::newRow("past the end") << qint64(7) << int(MemberSortItem::lastName);
        QTest::newRow("negative") << qint64(-1) << int(MemberSortItem::lastName);
    }
    void storedPositionOutOfRangeGivesTheDefault() {
        QFETCH(qint64, stored);
        QFETCH(int, read);
        PreferencesFixture f;
        test::runTask(f.prefs->setInt(QStringLiteral("sortMember"), stored));
        QCOMPARE(position<MemberList>(f), read);
    }

    void emptyStoreGivesEachListsDefaultColumns() {
        PreferencesFixture f;
        QCOMPARE(f.columns<TransferList>(), (QStringList{"مبلغ", "از حساب", "به حساب", "تاریخ"}));
        QCOMPARE(f.columns<DepositList>(),
                 (QStringList{"مبلغ", "واریز / برداشت کننده", "تاریخ", "بابت ماه"}));
        QCOMPARE(
            f.columns<IncomeExpenseList>(),
            (QStringList{"مبلغ", QStringLiteral("عنوان / وام") + zwnj + QStringLiteral("گیرنده"), "تاریخ"}));
        QCOMPARE(f.columns<InstallmentList>(),
                 (QStringList{"مبلغ", QStringLiteral("وام") + zwnj + QStringLiteral("گیرنده"), "سررسید قسط",
                              "تاریخ پرداخت"}));
        QCOMPARE(f.columns<LoanList>(),
                 (QStringList{"مبلغ وام", "نوع", QStringLiteral("وام") + zwnj + QStringLiteral("گیرنده"),
                              "تاریخ اعطا", "مانده وام / تاریخ تسویه"}));
        QCOMPARE(f.columns<LoanTurnList>(), (QStringList{"متقاضی", "تاریخ نوبت", "وضعیت"}));
        QCOMPARE(f.columns<MemberList>(), (QStringList{"نام", "نام خانوادگی", "سپرده", "مانده وام"}));
        QCOMPARE(f.columns<WithdrawnMemberList>(),
                 (QStringList{"نام", "نام خانوادگی", "تاریخ عضویت", "تاریخ انصراف"}));
        // Only the borrower titles carry a zero-width non-joiner.
        QVERIFY(!f.columns<DepositList>().join(QString()).contains(zwnj));
    }

    void columnsAreStoredExactlyAndAlways() {
        PreferencesFixture f; // the save-sort switch is off: it does not concern columns
        const QStringList chosen{"تاریخ", "مبلغ"};
        f.setColumns<TransferList>(chosen);
        QCOMPARE(f.prefs->getStringList(QStringLiteral("columnsTransfer")),
                 std::optional<QStringList>(chosen));
        QCOMPARE(f.columns<TransferList>(), chosen);
        QCOMPARE(f.columns<DepositList>(), defaultColumns<DepositList>());

        f.setColumns<LoanTurnList>({});
        QCOMPARE(f.columns<LoanTurnList>(), QStringList());
        QVERIFY(f.prefs->contains(QStringLiteral("columnsLoanTurn")));
    }

    void everyListHasItsOwnKeys() {
        PreferencesFixture f;
        f.saveSort(true);
        f.setSort<FundNotificationList>(NotificationSortItem::oldest);
        QCOMPARE(f.sort<RequestList>(), RequestSortItem::newest);
        f.setColumns<MemberList>({"نام"});
        QCOMPARE(f.columns<WithdrawnMemberList>(), defaultColumns<WithdrawnMemberList>());
    }
};

PELVORA_GUILESS_TEST(TestListPreferences)
#include "tst_list_preferences.moc"
