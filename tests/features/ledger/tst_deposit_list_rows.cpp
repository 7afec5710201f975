// The deposit list without widgets: the chips' kinds and headings, the rows by sign, member and access, the
// delete texts, the search highlight, and where new and edited rows go in both orders.
#include "features/ledger/deposits/deposit_list_rows.h"
#include "features/ledger/ledger_texts.h"
#include "features/lists/list_rules.h"
#include "model/lists/list_placement.h"
#include "support/harness/row_texts.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/style/theme.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

namespace ltx = ledger_texts;

// Builds the plain row that the tests then vary: member 5 with membership number 12, account 3
// with no bank set, and no tracking code, months or withdrawal date. A test changes one field on
// its own copy, so a new pill, tint or label can be traced to that field. The default payment date
// has no clock time; the placement tests pass one at noon.
DepositListItem deposit(qint64 id, qint64 amount, JalaliDate paid = JalaliDate(1403, 2, 10)) {
    DepositListItem row;
    row.id = id;
    row.memberID = 5;
    row.amount = amount;
    row.paymentDate = paid;
    MemberRef member;
    member.membershipNumber = 12;
    member.profile = PersonName{QStringLiteral("مریم"), QStringLiteral("احمدی")};
    row.member = member;
    row.fundAccount = FundAccountRef(3, QStringLiteral("ملت"));
    return row;
}

// "id@day" in list order, every day of 1403/02 at noon.
QList<DepositListItem> rowsOf(const QString& text) {
    QList<DepositListItem> rows;
    // SkipEmptyParts turns "" into an empty list. Without it the split would give one empty part,
    // and pair[1] would be out of range.
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList pair = part.split(QLatin1Char('@'));
        // Each row gets the amount 100, and the expected statistics further down count on it. The
        // shared noon time means that two rows with the same day tie fully, so the id has to
        // decide their order.
        rows << deposit(pair[0].toLongLong(), 100, JalaliDate(1403, 2, pair[1].toInt(), ClockTime{12, 0, 0}));
    }
    return rows;
}

} // namespace

// Calls the row, heading and placement functions directly, with no window or repository. Qt Test
// runs a slot once for each row added by the slot of the same name ending in _data.
class TestDepositListRows : public QObject {
    Q_OBJECT
private slots:
    // The four rows cover each combination of the two flags. Both off and both on expect the same
    // neutral headings, because neither narrows the list to one kind.
    void chipsChooseKindsAndHeadings_data() {
        QTest::addColumn<bool>("deposits");
        QTest::addColumn<bool>("withdrawals");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("date");
        QTest::newRow("both off") << false << false << ltx::eitherMember << ltx::eitherDate;
        QTest::newRow("both on") << true << true << ltx::eitherMember << ltx::eitherDate;
        QTest::newRow("deposits") << true << false << ltx::depositor << ltx::depositDate;
        QTest::newRow("withdrawals") << false << true << ltx::withdrawer << ltx::withdrawalDate;
    }
    void chipsChooseKindsAndHeadings() {
        QFETCH(bool, deposits);
        QFETCH(bool, withdrawals);
        QFETCH(QString, member);
        QFETCH(QString, date);
        DepositFilter filter;
        filter.includeDeposits = deposits;
        filter.includeWithdrawals = withdrawals;
        const DepositKinds kinds = depositKinds(filter);
        // The extra parentheses are needed: the preprocessor splits macro arguments at commas
        // inside braces, so a bare DepositHeadings{a, b} would reach QCOMPARE as two arguments.
        QCOMPARE(depositHeadings(kinds), (DepositHeadings{QString(member), QString(date)}));
        const QList<TableHeaderColumn> columns = depositTableColumns(kinds);
        // A failed QCOMPARE returns from the slot, so checking the size first keeps the indexing
        // below within the list.
        QCOMPARE(columns.size(), 3);
        QCOMPARE(columns[0].title, kit_texts::amount);
        QCOMPARE(columns[1].title, QString(member));
        QCOMPARE(columns[2].title, QString(date));
        // The wire's kind agrees with the headings: none for both, else the withdrawals flag.
        QCOMPARE(depositWithdrawalJson(filter).is_null(), kinds == DepositKinds::both);
    }

    // The rows 0 and 1 pin the boundary: an amount above zero is a deposit, and zero or less takes
    // the withdrawal colour, label and delete text.
    void rowBySign_data() {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<uint>("color");
        QTest::addColumn<QString>("memberLabel");
        QTest::addColumn<QString>("deleteTitle");
        // A value streamed into a data row must have the exact type of its column, hence
        // qint64(...) and uint(...). Plain literals are stored as QString, which fits the title
        // column.
        QTest::newRow("deposit") << qint64(500000) << uint(0xFF4CAF50) << ltx::depositor << "حذف واریز";
        QTest::newRow("withdrawal") << qint64(-500000) << uint(0xFFF44336) << ltx::withdrawer << "حذف برداشت";
        // Amount 0 labels and deletes as a withdrawal (the form still opens it as a deposit).
        QTest::newRow("zero") << qint64(0) << uint(0xFFF44336) << ltx::withdrawer << "حذف برداشت";
        QTest::newRow("one") << qint64(1) << uint(0xFF4CAF50) << ltx::depositor << "حذف واریز";
    }
    void rowBySign() {
        QFETCH(qint64, amount);
        QFETCH(uint, color);
        QFETCH(QString, memberLabel);
        QFETCH(QString, deleteTitle);
        const DepositListItem row = deposit(9, amount);
        // The second argument chooses the layout: false gives the narrow one, whose cells carry
        // their own labels.
        const ListRowContent narrow = depositRowContent(row, false, {Currency::rial, AccessLevel::readWrite});
        // The key is the prefix DT followed by the row's id, here 9.
        QCOMPARE(narrow.key, QStringLiteral("DT9"));
        QCOMPARE(narrow.cells.size(), 3);
        QCOMPARE(uint(narrow.cells[0].style.color), color);
        QVERIFY(narrow.cells[0].style.weight == QFont::Bold);
        QCOMPARE(narrow.cells[1].label, memberLabel);
        QCOMPARE(narrow.cells[1].text, QStringLiteral("مریم احمدی"));
        QCOMPARE(narrow.cells[1].maxLines, 2);
        QCOMPARE(depositDeleteTexts(row).title, deleteTitle);
        // mid(4) drops the three letters of the verb and the space after it. What is left is the
        // noun for a deposit or a withdrawal, and the message must name the same kind as the
        // title.
        QVERIFY(depositDeleteTexts(row).message.contains(deleteTitle.mid(4)));
        // The wide cells carry no icon labels.
        const ListRowContent wide = depositRowContent(row, true, {Currency::rial, AccessLevel::readWrite});
        QVERIFY(wide.cells[1].label.isEmpty());
        QVERIFY(!wide.cells[0].icon);
    }

    // The steps build on one row: first plain, then with months, then with a withdrawn member.
    // Their order matters, because the first checks need a row with neither.
    void monthsPillAndWithdrawnTint() {
        DepositListItem row = deposit(4, 100);
        // A default-made third argument is enough here, since the pill, the tint and
        // depositRowAllows are checked against the row's own data.
        QVERIFY(depositRowContent(row, true, {}).cells[2].pills.isEmpty());
        QVERIFY(!depositRowContent(row, true, {}).tint);
        QVERIFY(depositRowAllows(row));
        // A range of three months, 1403/01 to 1403/03, still gives a single pill, not one for each
        // month.
        row.forDate = DepositMonths{JalaliDate(1403, 1, 1), JalaliDate(1403, 3, 1)};
        const QList<RowPill> pills = depositRowContent(row, true, {}).cells[2].pills;
        QCOMPARE(pills.size(), 1);
        QVERIFY(pills[0].text.startsWith(ltx::forMonths + QLatin1Char(' ')));
        QCOMPARE(uint(pills[0].background), uint(0xFF9E9E9E));
        // The withdrawal date belongs to the member, not to the deposit. Setting it is what
        // colours the row and takes away its edit and delete entries.
        row.member->withdrawalDate = JalaliDate(1403, 5, 1);
        QCOMPARE(uint(*depositRowContent(row, true, {}).tint), uint(0xFFFFFCDC));
        // A withdrawn member's row offers its details alone, even with readWrite.
        QVERIFY(!depositRowAllows(row));
        QCOMPARE(standardRowMenu(AccessLevel::readWrite, depositRowAllows(row)),
                 QList<RowMenuEntry>{RowMenuEntry::details});
    }

    // The access level travels as an int, a type Qt Test already knows, and is cast back in the
    // test. The lists are compared with their order, so moving a detail line fails as well as
    // dropping one.
    void detailsByAccess_data() {
        QTest::addColumn<int>("access");
        QTest::addColumn<QStringList>("labels");
        const QStringList all{ltx::account, kit_texts::membershipNumber, ltx::id, kit_texts::trackingCode,
                              kit_texts::description};
        // Without access the account and the description are left out, while the other three lines
        // keep their order.
        QTest::newRow("none") << int(AccessLevel::none)
                              << QStringList{kit_texts::membershipNumber, ltx::id, kit_texts::trackingCode};
        QTest::newRow("read") << int(AccessLevel::read) << all;
        QTest::newRow("readWrite") << int(AccessLevel::readWrite) << all;
    }
    void detailsByAccess() {
        QFETCH(int, access);
        QFETCH(QStringList, labels);
        const DepositListItem row = deposit(4, 100);
        QCOMPARE(detailLabels(depositRowContent(row, false, {Currency::rial, AccessLevel(access)})), labels);
    }

    // The account's line leads with its bank's logo: the bank of the account, or none (the wallet).
    void accountLineShowsItsBank() {
        DepositListItem row = deposit(4, 100);
        // The lambda's return type is deduced, so both returns must have the same type; that is
        // why the fallback spells out the optional. An empty result means that the row has no
        // account line.
        const auto bankOf = [](const DepositListItem& r) {
            for (const ListRowDetail& d :
                 depositRowContent(r, false, {Currency::rial, AccessLevel::read}).details)
                if (d.label == ltx::account)
                    return d.bank;
            return std::optional<RowBankIcon>();
        };
        // Two levels are checked: the outer optional says that the line has a place for a logo,
        // and the inner bankId is empty because the account names no bank.
        QVERIFY(bankOf(row) && !bankOf(row)->bankId);
        row.fundAccount->bankID = 7;
        QCOMPARE(bankOf(row)->bankId, std::optional<qint64>(7));
    }

    void trackingCodeTapsOnlyWhenPresent() {
        DepositListItem row = deposit(4, 100);
        // The detail is returned by value, because the row content it belongs to is a temporary
        // that ends with the loop.
        auto codeOf = [](const DepositListItem& r) {
            for (const ListRowDetail& d :
                 depositRowContent(r, false, {Currency::rial, AccessLevel::read}).details)
                if (d.label == kit_texts::trackingCode)
                    return d;
            return ListRowDetail{};
        };
        // The tracking code line is present even without a code, as detailsByAccess shows, but
        // then there is nothing to tap.
        QVERIFY(!codeOf(row).tappable());
        row.trackingCode = QStringLiteral("TR-0091");
        QVERIFY(codeOf(row).tappable());
        QCOMPARE(*codeOf(row).value, QStringLiteral("TR-0091"));
    }

    // The wide placeholder is a single cell. The narrow one mirrors a row's three cells, and with
    // both kinds its member label stays empty instead of taking the neutral heading. With one kind
    // chosen, the label is that kind's own.
    void placeholderFollowsChips() {
        QCOMPARE(depositPlaceholderRow(true, DepositKinds::both).cells.size(), 1);
        const ListRowContent both = depositPlaceholderRow(false, DepositKinds::both);
        QCOMPARE(both.cells.size(), 3);
        QVERIFY(both.cells[1].label.isEmpty());
        QCOMPARE(depositPlaceholderRow(false, DepositKinds::withdrawalsOnly).cells[2].label,
                 ltx::withdrawalDate);
    }

    void searchHighlightIgnoresChips() {
        DepositFilter filter;
        filter.includeWithdrawals = true;
        QVERIFY(isDepositFilterEmpty(filter));
        // An account list that is set but has no entries counts as no search, the same as one that
        // is not set.
        filter.fundAccounts = QList<FundAccountRef>{};
        QVERIFY(isDepositFilterEmpty(filter));
        filter.trackingCode = QStringLiteral("x");
        QVERIFY(!isDepositFilterEmpty(filter));
    }

    // Placement on the payment date with ties by id, in both orders, over complete and partial lists.
    void placement_data() {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<bool>("newest");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("expected");
        // Day 12 falls between 15 and 10, so the new row goes to index 2.
        QTest::newRow("newest, between") << "1@20 2@15 3@10" << true << false << 12 << 2;
        // The new row's id 99 is above the tied row's id 2, so in descending order it comes first,
        // at index 1. The ascending tie below gives index 2 for the same reason.
        QTest::newRow("newest, same time goes first") << "1@20 2@15 3@10" << true << false << 15 << 1;
        // Day 5 is older than both loaded rows, and rows on later pages may belong before it. No
        // index can be given, which the table writes as -1. With the complete list in the next
        // row, the end of the list is the right place: index 2.
        QTest::newRow("newest, before all, pages left") << "1@20 2@15" << true << false << 5 << -1;
        QTest::newRow("newest, before all, complete") << "1@20 2@15" << true << true << 5 << 2;
        QTest::newRow("oldest, same time goes last") << "1@10 2@15 3@20" << false << false << 15 << 2;
        QTest::newRow("oldest, after all, pages left") << "1@10 2@15" << false << false << 25 << -1;
        // Index 0 is certain only because the empty list is complete.
        QTest::newRow("empty complete list") << "" << true << true << 25 << 0;
    }
    void placement() {
        QFETCH(QString, rows);
        QFETCH(bool, newest);
        QFETCH(bool, complete);
        QFETCH(int, day);
        QFETCH(int, expected);
        // Id 99 is higher than the ids used in the rows, so the result of a tie is known in
        // advance.
        const DepositListItem created = deposit(99, 700, JalaliDate(1403, 2, day, ClockTime{12, 0, 0}));
        const NewRowOutcome outcome =
            placeNewRow<DepositListTraits>(rowsOf(rows), complete, created, true,
                                           newest ? SortDirection::descending : SortDirection::ascending);
        QCOMPARE(outcome.insertAt.value_or(-1), expected);
        // Counted also when it is not shown yet.
        QCOMPARE(outcome.statistics, (StatisticsDelta{1, {700}}));
    }

    void editedRowMovesOrLeaves() {
        // Days 20, 15, 10 and 5 are already in descending order, matching the direction passed
        // below. The list is const, so each call starts from the same four rows and only the
        // outcome differs.
        const QList<DepositListItem> rows = rowsOf("1@20 2@15 3@10 4@5");
        // Same date, other amount: in place, the sum moves by the difference.
        DepositListItem changed = rows[1];
        changed.amount = 250;
        // The arguments are the list, whether it is complete, the row's index, the row before and
        // after the edit, whether it still matches the filter, and the sort direction. The sum
        // moves by 250 - 100 = 150 and the count by 0.
        ChangedRowOutcome outcome = placeChangedRow<DepositListTraits>(rows, true, 1, rows[1], changed, true,
                                                                       SortDirection::descending);
        QCOMPARE(outcome.placement.kind, RowPlacement::Kind::replace);
        QCOMPARE(outcome.statistics, (StatisticsDelta{0, {150}}));
        // A later date moves it to the top.
        changed.paymentDate = JalaliDate(1403, 2, 25, ClockTime{12, 0, 0});
        outcome = placeChangedRow<DepositListTraits>(rows, true, 2, rows[2], changed, true,
                                                     SortDirection::descending);
        // Day 25 is newer than the first row's day 20, so the row at index 2 moves to index 0.
        QCOMPARE(outcome.placement, (RowPlacement{RowPlacement::Kind::move, 2, 0}));
        // No longer matching: removed, its old amount leaves the sum.
        outcome = placeChangedRow<DepositListTraits>(rows, true, 2, rows[2], changed, false,
                                                     SortDirection::descending);
        QCOMPARE(outcome.placement.kind, RowPlacement::Kind::remove);
        // The amount taken off is the 100 the row had before the edit, not the 250 it has now,
        // because only the old amount was in the sum.
        QCOMPARE(outcome.statistics, (StatisticsDelta{-1, {-100}}));
        // Moved beyond the loaded pages: removed, still counted.
        changed.paymentDate = JalaliDate(1403, 1, 2);
        // The complete flag is now false and the new date is older than the last loaded day, so
        // the row's real place may be on a later page. It leaves the shown list without a target
        // index, but it still matches, so the count does not change.
        outcome = placeChangedRow<DepositListTraits>(rows, false, 0, rows[0], changed, true,
                                                     SortDirection::descending);
        QCOMPARE(outcome.placement, (RowPlacement{RowPlacement::Kind::remove, 0, std::nullopt}));
        QCOMPARE(outcome.statistics.count, 0);
    }
};

// A Q_OBJECT class declared in a .cpp needs its generated moc code included after it, as below;
// without that its meta-object would be undefined at link time.
PELVORA_TEST(TestDepositListRows)
#include "tst_deposit_list_rows.moc"
