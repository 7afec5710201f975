/*
 * Checks how transfers are read from JSON, written to it, filtered on the client and described in
 * words. A slot ending in _data fills a table, and Qt Test then runs the slot of the same name
 * once per row, so column names and types must agree between the two. transferRow builds the items
 * for the matching and report column checks, while rowBase gives the reading checks their shared
 * JSON keys. Both use the same day: 1403/02/10 is 2024-04-29.
 */
#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "model/ledger/transfer.h"
#include "model/ledger/transfer_filter.h"
#include "model/lists/column_titles.h"
#include "support/harness/json_text.h"
#include "support/harness/record_metatypes.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// The titles stay fixed whatever ids are passed: transferRow(5, 2, 1) still gives account 2 the
// title ملت. The id is 4, the time is noon and the tracking code is left unset. matches_data and
// reportColumns depend on these values, so a change here can flip their results.
TransferListItem transferRow(qint64 amount, qint64 from = 1, qint64 to = 2) {
    TransferListItem r;
    r.id = 4;
    r.fundAccountFromID = from;
    r.fundAccountToID = to;
    r.fundAccountFrom = FundAccountRef(from, QStringLiteral("ملت"));
    r.fundAccountTo = FundAccountRef(to, QStringLiteral("ملی"));
    r.amount = amount;
    r.date = JalaliDate(1403, 2, 10, ClockTime{12, 0, 0});
    return r;
}

// Has no braces, so a case can append further keys before it closes the object.
const QByteArray rowBase =
    R"("id":4,"fundAccountFromID":1,"fundAccountToID":2,"amount":5,"date":"2024-04-29")";

} // namespace

// Lets the item travel through a test data column. The macro has to stand outside any namespace
// and before the first addColumn or QFETCH that names the type.
Q_DECLARE_METATYPE(TransferListItem)

// The transfer wire record, its rows and details, the filter, its summary and its client-side test.
class TestTransferRecords : public QObject {
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void writer_data();
    void writer();
    void filterJson_data();
    void filterJson();
    void firstCursors_data();
    void firstCursors();
    void matches_data();
    void matches();
    void summary_data();
    void summary();
    void reportColumns();
};

void TestTransferRecords::reads_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("details"); // read as details, else as a row
    QTest::addColumn<bool>("ok");
    // Starts with a comma because it is joined onto rowBase; the same holds for creator below.
    const QByteArray accounts =
        R"(,"fundAccountFrom":{"id":1,"title":"a"},"fundAccountTo":{"id":2,"title":"b"})";
    const QByteArray creator = R"(,"creator":{"firstName":"a","lastName":"b"})";
    QTest::newRow("row") << "{" + rowBase + accounts + "}" << false << true;
    QTest::newRow("row without fundAccountTo")
        << "{" + rowBase + R"(,"fundAccountFrom":{"id":1,"title":"a"}})" << false << false;
    QTest::newRow("row without fundAccountFrom")
        << "{" + rowBase + R"(,"fundAccountTo":{"id":1,"title":"a"}})" << false << false;
    // Written out because rowBase already holds fundAccountToID. Both account objects are present,
    // so the missing id is what makes the read fail.
    QTest::newRow("row without fundAccountToID")
        << QByteArray(R"({"id":4,"fundAccountFromID":1,"amount":5,"date":"2024-04-29")") + accounts + "}"
        << false << false;
    QTest::newRow("details") << "{" + rowBase + creator + "}" << true << true;
    // Details need a creator: a missing key and an explicit null are both refused.
    QTest::newRow("details without creator") << "{" + rowBase + "}" << true << false;
    QTest::newRow("details with null creator") << "{" + rowBase + R"(,"creator":null})" << true << false;
}

void TestTransferRecords::reads() {
    QFETCH(QByteArray, json);
    QFETCH(bool, details);
    QFETCH(bool, ok);
    // Parsed outside the exception checks, so the expected ParseError has to come from the record
    // readers and not from malformed text.
    const Json j = parseJson(json);
    if (!ok) {
        if (details)
            QVERIFY_THROWS_EXCEPTION(ParseError, parseTransferDetails(j));
        else
            QVERIFY_THROWS_EXCEPTION(ParseError, parseTransferListItem(j));
        return;
    }
    if (details) {
        const auto d = parseTransferDetails(j);
        // creator is dereferenced without a check because the cases that lack one have already
        // returned above. The JSON names no updater, so that field must come back empty.
        QCOMPARE(d.audit.creator->firstName, QStringLiteral("a"));
        QVERIFY(!d.audit.updater);
    } else {
        const auto r = parseTransferListItem(j);
        QCOMPARE(r.fundAccountTo.id, 2);
        // The row JSON has no audit keys; that must give 0 here and not an error.
        QCOMPARE(r.audit.createdBy, 0);
        QVERIFY(!r.expanded);
    }
}

void TestTransferRecords::writer_data() {
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("full");
    QTest::addColumn<QByteArray>("expected");
    // Id 0 is written as a number, not dropped, while the unset tracking code and description give
    // no key at all.
    QTest::newRow("new: id 0") << qint64(0) << false
                               << QByteArray(
                                      R"({"id":0,"fundAccountFromID":1,"fundAccountToID":2,"amount":900,)"
                                      R"("date":"2024-04-29T08:30:00Z"})");
    QTest::newRow("edited, every key")
        << qint64(4) << true
        << QByteArray(R"({"id":4,"fundAccountFromID":1,"fundAccountToID":2,"amount":900,)"
                      R"("date":"2024-04-29T08:30:00Z","trackingCode":"T","description":"شرح"})");
}

void TestTransferRecords::writer() {
    QFETCH(qint64, id);
    QFETCH(bool, full);
    QFETCH(QByteArray, expected);
    Transfer t;
    t.id = id;
    t.fundAccountFromID = 1;
    t.fundAccountToID = 2;
    t.amount = 900;
    // Noon on this day is expected as 08:30 UTC, three and a half hours earlier, so the written
    // date carries a moment and not just a day.
    t.date = JalaliDate(1403, 2, 10, ClockTime{12, 0, 0});
    t.audit.createdBy = 5; // never written
    if (full) {
        t.trackingCode = QStringLiteral("T");
        t.description = QStringLiteral("شرح");
    }
    // The comparison is of text, so the order of the keys counts as well as their values.
    QCOMPARE(text(toJson(t)), expected);
}

void TestTransferRecords::filterJson_data() {
    QTest::addColumn<TransferFilter>("filter");
    QTest::addColumn<QByteArray>("expected");
    // Unlike the transfer writer, the filter writes its unset keys, as null.
    QTest::newRow("nothing set: six nulls")
        << TransferFilter{}
        << QByteArray(
               R"({"id":null,"fundAccountFromID":null,"fundAccountToID":null,"amount":null,"date":null,"trackingCode":null})");
    TransferFilter all;
    all.id = 3;
    all.fundAccountsFrom = QList<FundAccountRef>{{2, "a"}};
    // Accounts are reduced to their ids in the order given, here [5,1]; the titles are not
    // written.
    all.fundAccountsTo = QList<FundAccountRef>{{5, "b"}, {1, "c"}};
    all.amount = MoneyRange{-100, 100};
    // An open end stays in the array as null, which keeps start and end in fixed places. A date
    // without a clock time is written as a day alone: 1403/01/01 becomes 2024-03-20.
    all.date = DateRange{JalaliDate(1403, 1, 1), std::nullopt};
    all.trackingCode = QStringLiteral("T");
    QTest::newRow("every key")
        << all
        << QByteArray(R"({"id":3,"fundAccountFromID":[2],"fundAccountToID":[5,1],"amount":[-100,100],)"
                      R"("date":["2024-03-20",null],"trackingCode":"T"})");
}

void TestTransferRecords::filterJson() {
    QFETCH(TransferFilter, filter);
    QFETCH(QByteArray, expected);
    QCOMPARE(text(toJson(filter)), expected);
}

void TestTransferRecords::firstCursors_data() {
    QTest::addColumn<int>("sort");
    QTest::addColumn<QByteArray>("expected");
    // Newest first is marked with desc; oldest first leaves the key out instead of writing false.
    QTest::newRow("newest") << int(TransferSortItem::newest) << QByteArray(R"({"date":{},"desc":true})");
    QTest::newRow("oldest") << int(TransferSortItem::oldest) << QByteArray(R"({"date":{}})");
}

void TestTransferRecords::firstCursors() {
    QFETCH(int, sort);
    QFETCH(QByteArray, expected);
    QCOMPARE(text(toJson(firstTransferCursor(TransferSortItem(sort)))), expected);
    // A cursor received with a page must be written back with its content intact, here the key k.
    // This part does not use the table row, so it runs the same way for both sorts.
    const TransferPage page =
        parseTransferPage(QByteArray(R"({"data":{"items":[],"nextCursor":{"date":{"k":1}}}})"));
    QCOMPARE(text(toJson(*page.nextCursor)), QByteArray(R"({"date":{"k":1}})"));
}

void TestTransferRecords::matches_data() {
    QTest::addColumn<TransferListItem>("item");
    QTest::addColumn<TransferFilter>("filter");
    QTest::addColumn<bool>("expected");
    // The range is compared with the signed amount: -500 is outside 100..1000 although its size
    // would fit, and it lies inside -1000..-100.
    TransferFilter positive;
    positive.amount = MoneyRange{100, 1000};
    QTest::newRow("signed amount: 500 in range") << transferRow(500) << positive << true;
    QTest::newRow("signed amount: -500 not in range") << transferRow(-500) << positive << false;
    TransferFilter negative;
    negative.amount = MoneyRange{-1000, -100};
    QTest::newRow("signed amount: -500 in a negative range") << transferRow(-500) << negative << true;
    // Both lists have to match, each against its own side: 2 to 1 fails, and 1 to 3 fails on the
    // target alone. The titles x and y differ from those in transferRow, so the match has to rest
    // on the ids.
    TransferFilter both;
    both.fundAccountsFrom = QList<FundAccountRef>{{1, "x"}};
    both.fundAccountsTo = QList<FundAccountRef>{{2, "y"}};
    QTest::newRow("both lists: 1 to 2") << transferRow(5, 1, 2) << both << true;
    QTest::newRow("both lists: 2 to 1") << transferRow(5, 2, 1) << both << false;
    QTest::newRow("both lists: 1 to 3") << transferRow(5, 1, 3) << both << false;
    // The row is dated 1403/02/10, one day past the end of this range; the missing start sets no
    // lower limit.
    TransferFilter date;
    date.date = DateRange{std::nullopt, JalaliDate(1403, 2, 9)};
    QTest::newRow("date after range") << transferRow(5) << date << false;
    TransferFilter id;
    id.id = 4;
    QTest::newRow("same id") << transferRow(5) << id << true;
    // transferRow sets no tracking code, and a row without one must not pass a filter that asks
    // for one.
    TransferFilter code;
    code.trackingCode = QStringLiteral("T");
    QTest::newRow("tracking code differs") << transferRow(5) << code << false;
}

void TestTransferRecords::matches() {
    QFETCH(TransferListItem, item);
    QFETCH(TransferFilter, filter);
    QFETCH(bool, expected);
    QCOMPARE(transferMatchesFilter(item, filter), expected);
}

void TestTransferRecords::summary_data() {
    QTest::addColumn<TransferFilter>("filter");
    QTest::addColumn<QString>("expected");
    // The empty text stands for no description at all; summary() turns it into a check of
    // has_value.
    QTest::newRow("nothing") << TransferFilter{} << QString();
    TransferFilter from;
    from.fundAccountsFrom = QList<FundAccountRef>{{1, "ملت"}};
    QTest::newRow("from account alone") << from << QStringLiteral("از حساب ملت");
    // The expected order is source accounts, target accounts, id, tracking code, date, amount,
    // whatever the order of assignment here. Two accounts in one list are joined with و.
    TransferFilter all;
    all.id = 3;
    all.fundAccountsFrom = QList<FundAccountRef>{{1, "ملت"}};
    all.fundAccountsTo = QList<FundAccountRef>{{2, "ملی"}, {3, "تجارت"}};
    all.amount = MoneyRange{100, 200};
    all.date = DateRange{JalaliDate(1403, 1, 1), JalaliDate(1403, 1, 9)};
    all.trackingCode = QStringLiteral("T");
    // The amounts go through formatMoney, so this case fixes where they stand in the sentence but
    // not how money is formatted.
    QTest::newRow("every piece")
        << all
        << QStringLiteral(
               "از حساب ملت ـ به حساب ملی و تجارت ـ شناسه 3 ـ کد پیگیری T ـ تاریخ از 1403/01/01 تا "
               "1403/01/09 ـ مبلغ از ") +
               formatMoney(Currency::rial, 100) + QStringLiteral(" تا ") + formatMoney(Currency::rial, 200);
}

void TestTransferRecords::summary() {
    QFETCH(TransferFilter, filter);
    QFETCH(QString, expected);
    const auto s = describeTransferFilter(filter, Currency::rial);
    QCOMPARE(s.has_value(), !expected.isEmpty());
    if (s)
        QCOMPARE(*s, expected);
}

void TestTransferRecords::reportColumns() {
    const TransferListItem r = transferRow(900);
    QCOMPARE(r.columnValue(columns::amount.toString()), ReportValue(qint64(900)));
    QCOMPARE(r.columnValue(columns::fromAccount.toString()), ReportValue(QStringLiteral("ملت")));
    QCOMPARE(r.columnValue(columns::toAccount.toString()), ReportValue(QStringLiteral("ملی")));
    // The id is expected as text, while the amount above is expected as a number.
    QCOMPARE(r.columnValue(columns::id.toString()), ReportValue(QStringLiteral("4")));
    // An unset tracking code gives no value, not an empty text. A transfer row has no value for
    // forMonth either.
    QVERIFY(!r.columnValue(columns::trackingCode.toString()));
    QVERIFY(!r.columnValue(columns::forMonth.toString()));
}

// Q_OBJECT is used in a .cpp file, so the moc output has to be included here, after the class is
// complete.
PELVORA_GUILESS_TEST(TestTransferRecords)
#include "tst_transfer_records.moc"
