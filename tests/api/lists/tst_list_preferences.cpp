/*
 * Checks how the lists' sort orders and column titles are kept in a preferences store.
 * PreferencesFixture puts the sort and column use cases over one in-memory store, so a test can
 * write through one use case, then read through another or look at the raw key. Orders depend on
 * the save-sort switch, which has to be on before an order is set if it is to be stored; columns
 * do not depend on it. The table-driven tests cover lists of different types by wrapping the typed
 * work in probes, which run only when a row is tested.
 */
#include <QTest>

#include "api/lists/list_use_cases.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "support/harness/run_task.h"

#include <functional>

using namespace pelvora;

namespace {

// A list's preferences with its use cases, over one in-memory store.
struct PreferencesFixture {
    // The other two members are built from this pointer, so it has to be declared first. Sharing
    // it lets a test see in the raw store what a use case wrote, and lets the use cases see a
    // value stored by hand.
    std::shared_ptr<MemoryPreferences> prefs = std::make_shared<MemoryPreferences>();
    std::shared_ptr<ListPreferences> lists = std::make_shared<ListPreferences>(prefs);
    std::shared_ptr<SettingsStore> settings = std::make_shared<PrefsSettingsStore>(prefs);

    // The use case and its store adapter are built anew on each call, so an order set earlier can
    // only reach this read through the fixture's shared objects.
    template <SortedList L> typename L::Sort sort() const {
        return GetSortUseCase<L>(std::make_shared<PrefsSortOrderStore<L>>(lists))();
    }
    // Setting takes the settings as well as the order store, because the save-sort switch decides
    // whether the order is written. The task is run to its end here, so the caller can check the
    // store on the next line.
    template <SortedList L> void setSort(typename L::Sort order) {
        SetSortUseCase<L> useCase(std::make_shared<PrefsSortOrderStore<L>>(lists), settings);
        test::runTask(useCase(order));
    }
    template <ColumnsList L> QStringList columns() const {
        return GetColumnsUseCase<L>(std::make_shared<PrefsColumnsStore<L>>(lists))();
    }
    // No settings are passed, unlike in setSort, so the save-sort switch has no way to affect
    // columns.
    template <ColumnsList L> void setColumns(QStringList titles) {
        SetColumnsUseCase<L> useCase(std::make_shared<PrefsColumnsStore<L>>(lists));
        test::runTask(useCase(std::move(titles)));
    }
    void saveSort(bool on) { test::runTask(settings->saveSaveSortFlag(on)); }
};

// Gives the order as a plain int so that a data table can hold the expected value in an int column
// instead of one of the list's enum type.
template <SortedList L> int position(const PreferencesFixture& f) {
    return int(f.sort<L>());
}

// What a list's preferences make of one of its orders: the order's text in the sort menu, the value stored
// for it with the save-sort switch on, and whether that value reads back as the order.
struct StoredOrder {
    QString label;
    // Empty when nothing was stored. That has to stay distinct from 0, which is the stored value
    // of a real order, such as newest for deposits.
    std::optional<qint64> stored;
    bool readBack = false;
};
using OrderProbe = std::function<StoredOrder()>;

// The list type is fixed here at compile time and hidden behind one function type, so rows for
// different lists fit in one column. The order is captured by value because the probe runs long
// after this function has returned. The fixture is created inside the probe, so one row's stored
// values can't leak into another.
template <SortedList L> OrderProbe storedOrderOf(typename L::Sort order) {
    return [order] {
        PreferencesFixture f;
        // This must come before setSort. With the switch off nothing would be stored, and the read
        // would give the list's default whatever order was asked for.
        f.saveSort(true);
        f.setSort<L>(order);
        return StoredOrder{sortChoice<L>(order).label.toString(), f.prefs->getInt(QString(L::sortKey)),
                           f.sort<L>() == order};
    };
}

// The menu text of the order read from a value stored by hand under the list's key.
using StoredValueProbe = std::function<QString(qint64 stored)>;
// Returns the order as menu text, since the enum types differ from list to list while the text has
// one type that a table column can hold.
template <SortedList L> StoredValueProbe orderReadFrom() {
    return [](qint64 stored) {
        PreferencesFixture f;
        // Writing straight to the store skips the sort use case. This allows values that belong to
        // no order, such as -1, and needs no save-sort switch.
        test::runTask(f.prefs->setInt(QString(L::sortKey), stored));
        return sortChoice<L>(f.sort<L>()).label.toString();
    };
}

// The zero-width non-joiner can't be seen in an editor, so the expected texts join it in by name
// instead of hiding it inside a literal.
const QChar zwnj(0x200C);
const QString oldestLabel = QStringLiteral("قدیمی") + zwnj + QStringLiteral("ترین");

} // namespace

// QTest data columns hold their values through Qt's metatype system, which these declarations make
// the probe types known to. The macro has to be used outside any namespace, so it stands after the
// unnamed one is closed.
Q_DECLARE_METATYPE(OrderProbe)
Q_DECLARE_METATYPE(StoredValueProbe)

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
        // This default is not the order at position 0: withdrawalDate is stored as 4. A fallback
        // that simply took the first order would give lastName here.
        QCOMPARE(f.sort<WithdrawnMemberList>(), WithdrawnMemberSortItem::withdrawalDate);
        QCOMPARE(f.sort<FundNotificationList>(), NotificationSortItem::newest);
        QCOMPARE(f.sort<RequestList>(), RequestSortItem::newest);
        QCOMPARE(f.sort<TransferList>(), TransferSortItem::newest);
    }

    // Goes through off, on and off again over one store, so each step relies on what the step
    // before left behind.
    void saveSortSwitchDecidesWhetherAnOrderIsStored() {
        PreferencesFixture f;
        f.setSort<DepositList>(DepositSortItem::oldest);
        // Looks at the key itself, because a read that gives the default can't tell a missing
        // value from a stored default.
        QVERIFY(!f.prefs->contains(QStringLiteral("sortDeposit")));
        QCOMPARE(f.sort<DepositList>(), DepositSortItem::newest);

        f.saveSort(true);
        f.setSort<DepositList>(DepositSortItem::oldest);
        QCOMPARE(f.prefs->getInt(QStringLiteral("sortDeposit")), std::optional<qint64>(1));

        // Turning the switch off keeps what was stored, and stores nothing new.
        f.saveSort(false);
        // The order set here differs from the stored one. If it were written, the stored 1 would
        // become 0 and the read below would give newest.
        f.setSort<DepositList>(DepositSortItem::newest);
        QCOMPARE(f.sort<DepositList>(), DepositSortItem::oldest);
    }

    void ordersAreStoredAsTheirPositionUnderTheListsKey() {
        PreferencesFixture f;
        f.saveSort(true);
        f.setSort<MemberList>(MemberSortItem::maxLoanBalance);
        // This is the list's default order, and it is still expected in the store as 4. Choosing
        // the default is stored like any other choice, not treated as nothing to save.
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
        // Eight sort keys and the switch make nine entries. A value written under an unexpected
        // extra key would pass the loop above but fail this count.
        QCOMPARE(f.prefs->values().size(), expected.size() + 1); // and "saveSort"
        QCOMPARE(f.sort<MemberList>(), MemberSortItem::maxLoanBalance);
    }

    // Members have seven orders, at positions 0 to 6, so the rows test both ends of the range and
    // the first value outside each end.
    void storedPositionOutOfRangeGivesTheDefault_data() {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<int>("read");
        QTest::newRow("first") << qint64(0) << 0;
        // The default, lastName, is itself position 0, so this is the row that shows a valid
        // stored value is really read and not replaced by the default.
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

    // Each order of each list: its menu text and the value stored for it, as they have always been (a stored
    // value keeps its meaning across versions).
    void eachOrderKeepsItsTextAndStoredValue_data() {
        QTest::addColumn<OrderProbe>("probe");
        QTest::addColumn<QString>("label");
        QTest::addColumn<qint64>("stored");
        // The typed parameters turn a literal such as 0 into a qint64 before it is streamed. QTest
        // expects the type of each streamed value to match its column, and a bare 0 would be an
        // int.
        const auto row = [](const char* name, OrderProbe probe, const QString& label, qint64 stored) {
            QTest::newRow(name) << std::move(probe) << label << stored;
        };
        const QString newest = QStringLiteral("جدیدترین");
        row("deposits newest", storedOrderOf<DepositList>(DepositSortItem::newest), newest, 0);
        row("deposits oldest", storedOrderOf<DepositList>(DepositSortItem::oldest), oldestLabel, 1);
        row("income newest", storedOrderOf<IncomeExpenseList>(IncomeExpenseSortItem::newest), newest, 0);
        row("income oldest", storedOrderOf<IncomeExpenseList>(IncomeExpenseSortItem::oldest), oldestLabel, 1);
        row("installments unpaidDueDate", storedOrderOf<InstallmentList>(InstallmentSortItem::unpaidDueDate),
            QStringLiteral("سررسید پرداخت") + zwnj + QStringLiteral("نشده"), 0);
        row("installments lastPayment", storedOrderOf<InstallmentList>(InstallmentSortItem::lastPayment),
            QStringLiteral("آخرین پرداخت"), 1);
        row("installments number", storedOrderOf<InstallmentList>(InstallmentSortItem::number),
            QStringLiteral("شماره قسط"), 2);
        row("loans lastLending", storedOrderOf<LoanList>(LoanSortItem::lastLending),
            QStringLiteral("آخرین اعطا"), 0);
        // The expected text has a tatweel, the letter-stretching character, inside its first word.
        // It is part of the comparison, so typing the word again without it makes the row fail.
        row("loans firstLending", storedOrderOf<LoanList>(LoanSortItem::firstLending),
            QStringLiteral("اولیـن اعطا"), 1);
        row("loans lastSettlement", storedOrderOf<LoanList>(LoanSortItem::lastSettlement),
            QStringLiteral("آخرین تسویه"), 2);
        row("members lastName", storedOrderOf<MemberList>(MemberSortItem::lastName),
            QStringLiteral("نام خانوادگی"), 0);
        row("members firstName", storedOrderOf<MemberList>(MemberSortItem::firstName), QStringLiteral("نام"),
            1);
        row("members membershipNumber", storedOrderOf<MemberList>(MemberSortItem::membershipNumber),
            QStringLiteral("شماره عضویت"), 2);
        row("members membershipDate", storedOrderOf<MemberList>(MemberSortItem::membershipDate),
            QStringLiteral("آخرین عضویت"), 3);
        row("members minDeposit", storedOrderOf<MemberList>(MemberSortItem::minDeposit),
            QStringLiteral("کمترین سپرده"), 4);
        row("members maxDeposit", storedOrderOf<MemberList>(MemberSortItem::maxDeposit),
            QStringLiteral("بیشترین سپرده"), 5);
        row("members maxLoanBalance", storedOrderOf<MemberList>(MemberSortItem::maxLoanBalance),
            QStringLiteral("بیشترین مانده وام"), 6);
        // Position 0 is not this list's default, so reading it back shows that a stored 0 counts
        // as a value and not as nothing stored.
        row("withdrawn lastName", storedOrderOf<WithdrawnMemberList>(WithdrawnMemberSortItem::lastName),
            QStringLiteral("نام خانوادگی"), 0);
        row("withdrawn firstName", storedOrderOf<WithdrawnMemberList>(WithdrawnMemberSortItem::firstName),
            QStringLiteral("نام"), 1);
        row("withdrawn membershipNumber",
            storedOrderOf<WithdrawnMemberList>(WithdrawnMemberSortItem::membershipNumber),
            QStringLiteral("شماره عضویت"), 2);
        row("withdrawn membershipDate",
            storedOrderOf<WithdrawnMemberList>(WithdrawnMemberSortItem::membershipDate),
            QStringLiteral("آخرین عضویت"), 3);
        row("withdrawn withdrawalDate",
            storedOrderOf<WithdrawnMemberList>(WithdrawnMemberSortItem::withdrawalDate),
            QStringLiteral("آخرین انصراف"), 4);
        row("notifications newest", storedOrderOf<FundNotificationList>(NotificationSortItem::newest), newest,
            0);
        row("notifications oldest", storedOrderOf<FundNotificationList>(NotificationSortItem::oldest),
            oldestLabel, 1);
        row("requests newest", storedOrderOf<RequestList>(RequestSortItem::newest), newest, 0);
        row("requests oldest", storedOrderOf<RequestList>(RequestSortItem::oldest), oldestLabel, 1);
        row("transfers newest", storedOrderOf<TransferList>(TransferSortItem::newest), newest, 0);
        row("transfers oldest", storedOrderOf<TransferList>(TransferSortItem::oldest), oldestLabel, 1);
    }
    void eachOrderKeepsItsTextAndStoredValue() {
        QFETCH(OrderProbe, probe);
        QFETCH(QString, label);
        QFETCH(qint64, stored);
        // The probe does its work here and not while the table is built, so the fixture lives only
        // within the row being tested.
        const StoredOrder seen = probe();
        QCOMPARE(seen.label, label);
        QCOMPARE(seen.stored, std::optional<qint64>(stored));
        QVERIFY(seen.readBack);
    }

    // Each list reads its last stored value as its last order, and a value past it, or below 0, as its
    // default order.
    void valuesPastTheOrdersReadAsTheDefault_data() {
        QTest::addColumn<StoredValueProbe>("probe");
        QTest::addColumn<qint64>("last");
        QTest::addColumn<QString>("lastLabel");
        QTest::addColumn<QString>("defaultLabel");
        const QString newest = QStringLiteral("جدیدترین");
        QTest::newRow("deposits") << orderReadFrom<DepositList>() << qint64(1) << oldestLabel << newest;
        QTest::newRow("income") << orderReadFrom<IncomeExpenseList>() << qint64(1) << oldestLabel << newest;
        QTest::newRow("installments")
            << orderReadFrom<InstallmentList>() << qint64(2) << QStringLiteral("شماره قسط")
            << QStringLiteral("سررسید پرداخت") + zwnj + QStringLiteral("نشده");
        QTest::newRow("loans") << orderReadFrom<LoanList>() << qint64(2) << QStringLiteral("آخرین تسویه")
                               << QStringLiteral("آخرین اعطا");
        QTest::newRow("members") << orderReadFrom<MemberList>() << qint64(6)
                                 << QStringLiteral("بیشترین مانده وام") << QStringLiteral("نام خانوادگی");
        // The last order, 4, is also the default. The same text is therefore expected for 4, which
        // is read as stored, and for 5 and -1, which fall back.
        QTest::newRow("withdrawn") << orderReadFrom<WithdrawnMemberList>() << qint64(4)
                                   << QStringLiteral("آخرین انصراف") << QStringLiteral("آخرین انصراف");
        QTest::newRow("notifications")
            << orderReadFrom<FundNotificationList>() << qint64(1) << oldestLabel << newest;
        QTest::newRow("requests") << orderReadFrom<RequestList>() << qint64(1) << oldestLabel << newest;
        QTest::newRow("transfers") << orderReadFrom<TransferList>() << qint64(1) << oldestLabel << newest;
    }
    void valuesPastTheOrdersReadAsTheDefault() {
        QFETCH(StoredValueProbe, probe);
        QFETCH(qint64, last);
        QFETCH(QString, lastLabel);
        QFETCH(QString, defaultLabel);
        // For members the three probes store 6, 7 and -1: the first gives the last order's text,
        // the other two the default's.
        QCOMPARE(probe(last), lastLabel);
        QCOMPARE(probe(last + 1), defaultLabel);
        QCOMPARE(probe(-1), defaultLabel);
    }

    void emptyStoreGivesEachListsDefaultColumns() {
        PreferencesFixture f;
        QCOMPARE(f.columns<TransferList>(), (QStringList{"مبلغ", "از حساب", "به حساب", "تاریخ"}));
        QCOMPARE(f.columns<DepositList>(),
                 (QStringList{"مبلغ", "واریز / برداشت کننده", "تاریخ", "بابت ماه"}));
        // The title is joined from parts because of its zero-width non-joiner. A plain space or
        // nothing in that place would be a different string and fail the comparison.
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
        // Two of the four default titles, in the opposite order: by default the amount comes first
        // and the date last. Reading them back unchanged shows that nothing is sorted or filled up
        // from the defaults.
        const QStringList chosen{"تاریخ", "مبلغ"};
        f.setColumns<TransferList>(chosen);
        QCOMPARE(f.prefs->getStringList(QStringLiteral("columnsTransfer")),
                 std::optional<QStringList>(chosen));
        QCOMPARE(f.columns<TransferList>(), chosen);
        QCOMPARE(f.columns<DepositList>(), defaultColumns<DepositList>());

        // An empty list is a choice of its own. It is stored under its key and read back as empty,
        // where a list with no stored key would give its three default titles.
        f.setColumns<LoanTurnList>({});
        QCOMPARE(f.columns<LoanTurnList>(), QStringList());
        QVERIFY(f.prefs->contains(QStringLiteral("columnsLoanTurn")));
    }

    // Uses pairs of lists that are easy to mix up. Notifications and requests both store oldest as
    // 1, so with a shared key the request list would read oldest too.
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
