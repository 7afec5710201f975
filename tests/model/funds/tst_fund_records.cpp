/*
 * Checks reading, writing, sorting and summing of funds, their accounts, short account references
 * and banks. Most tests parse a literal and inspect the fields, or write a record and compare the
 * exact bytes. The statistics tests build their input with statisticsJson, which gives each field
 * a different value so that swapped fields show up. Sums are taken from the list that
 * parseFundAccounts returns, because that step decides which accounts are selected. Change signals
 * of the fund objects are counted with QSignalSpy.
 */
#include "core/l10n/date_text.h"
#include "model/funds/bank.h"
#include "model/funds/fund.h"
#include "model/funds/fund_account.h"
#include "model/funds/fund_account_ref.h"
#include "support/harness/json_text.h"

#include <QSignalSpy>
#include <QtTest>

#include <limits>
#include <optional>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Gives the nineteen statistics consecutive values starting at base. With base 1 the deposit is 1
// and emergencyLoanArrears is 19. Other tests rely on this order, so moving or inserting a key
// changes their expected numbers.
QByteArray statisticsJson(qint64 base) {
    QByteArray out = "{";
    const char* keys[] = {"deposit",
                          "withdrawal",
                          "contribution",
                          "otherIncome",
                          "expense",
                          "transferFrom",
                          "transferTo",
                          "ordinaryLoan",
                          "ordinaryLoanCount",
                          "ordinaryLoanTo",
                          "ordinaryLoanBalance",
                          "ordinaryLoanBalanceCount",
                          "ordinaryLoanArrears",
                          "emergencyLoan",
                          "emergencyLoanCount",
                          "emergencyLoanTo",
                          "emergencyLoanBalance",
                          "emergencyLoanBalanceCount",
                          "emergencyLoanArrears"};
    qint64 n = base;
    for (const char* k : keys) {
        // A size of 1 means that just the opening brace is there, so the first key gets no comma
        // before it.
        if (out.size() > 1)
            out += ',';
        out += QByteArray("\"") + k + "\":" + QByteArray::number(n++);
    }
    return out + "}";
}

} // namespace

class TestFundRecords : public QObject {
    Q_OBJECT

private slots:
    void fundReads();
    void fundDefaults();
    void fundWrongShapes_data();
    void fundWrongShapes();
    void fundWriter_data();
    void fundWriter();
    void fundNotifies();
    void myFundReads();
    void accountReads();
    void accountDetailsReads();
    void accountWriter_data();
    void accountWriter();
    void accountsSortedAndSelected_data();
    void accountsSortedAndSelected();
    void statisticsRequireEveryKey();
    void statisticsSumStaysInRange_data();
    void statisticsSumStaysInRange();
    void refsSortedById();
    void banks();
};

void TestFundRecords::fundReads() {
    const auto f = parseFund(parseJson(
        R"({"id":7,"name":"صندوق قرض‌الحسنه","status":"فعال","logoURL":"https://x/l.jpg",
        "identifier":"abc","email":null,"registrationNumber":"12","establishmentDate":"2024-03-20",
        "createdAt":"2024-03-20T08:30:00Z","createdBy":3,"updatedAt":"2024-03-21T08:30:00Z","updatedBy":4,
        "creator":{"firstName":"علی","lastName":"رضایی"}})"));
    QCOMPARE(f->id, 7);
    QCOMPARE(f->name, QStringLiteral("صندوق قرض‌الحسنه"));
    QCOMPARE(f->logoURL, QString("https://x/l.jpg"));
    QVERIFY(!f->email);
    QCOMPARE(f->registrationNumber, QString("12"));
    // 20 March 2024 is the first day of the Jalali year 1403.
    QCOMPARE(f->establishmentDate, JalaliDate(1403, 1, 1));
    QCOMPARE(f->audit.createdBy, 3);
    QCOMPARE(f->audit.updatedBy, 4);
    QVERIFY(f->audit.updatedAt);
    QCOMPARE(f->audit.creator->lastName, QStringLiteral("رضایی"));
    // Creator and updater are read independently; a reply may name one without the other.
    QVERIFY(!f->audit.updater);
    // Parsing stores the logo's address but not its image.
    QVERIFY(!f->logoBytes);
}

// Name and status are enough for a fund. Absent numbers become 0, an absent creation date becomes
// the empty date with year 0, and optional fields stay unset.
void TestFundRecords::fundDefaults() {
    const auto f = parseFund(parseJson(R"({"name":"a","status":"x"})"));
    QCOMPARE(f->id, 0);
    QCOMPARE(f->audit.createdAt, emptyJalaliDate());
    QCOMPARE(f->audit.createdAt.year(), 0);
    QCOMPARE(f->audit.createdBy, 0);
    QVERIFY(!f->audit.updatedAt && !f->audit.updatedBy && !f->identifier);
    // A fund built in code, unlike one parsed from a reply, may leave out the status and then
    // starts as active.
    const Fund made(FundData{.id = 0, .name = "n"});
    QCOMPARE(made.status, fundstatus::active);
    QCOMPARE(made.audit.createdAt, emptyJalaliDate());
}

// The first two rows leave out a required key. In the others the required keys are there and one
// value has the wrong type or cannot be read as a date.
void TestFundRecords::fundWrongShapes_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("no name") << QByteArray(R"({"status":"فعال"})");
    QTest::newRow("no status") << QByteArray(R"({"name":"a"})");
    QTest::newRow("id as text") << QByteArray(R"({"id":"1","name":"a","status":"s"})");
    QTest::newRow("bad date") << QByteArray(R"({"name":"a","status":"s","establishmentDate":"dd"})");
    QTest::newRow("creator not object") << QByteArray(R"({"name":"a","status":"s","creator":"x"})");
}

void TestFundRecords::fundWrongShapes() {
    QFETCH(QByteArray, json);
    QVERIFY_THROWS_EXCEPTION(ParseError, parseFund(parseJson(json)));
}

// The fund writer puts out all its keys, with null for unset values and even an id of 0. The
// account writer further down behaves differently and leaves unset values out.
void TestFundRecords::fundWriter_data() {
    // A Fund emits signals and is therefore a QObject, which cannot be copied into a test column.
    // The row passes a number instead, and the test builds the object from it.
    QTest::addColumn<int>("which");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("new from the form")
        << 0
        << QByteArray(
               R"({"id":0,"name":"n","logoURL":null,"identifier":null,"email":null,"registrationNumber":null,)"
               R"("establishmentDate":null,"landline":null,"fax":null,"address":null,"postalCode":null,)"
               R"("description":null})");
    QTest::newRow("saved, every field")
        << 1
        << QStringLiteral(
               R"({"id":9,"name":"صندوق","logoURL":"u","identifier":"id1","email":"a@b.c",)"
               R"("registrationNumber":"r","establishmentDate":"2024-03-20","landline":"021","fax":"022",)"
               R"("address":"تهران","postalCode":"123","description":"d"})")
               .toUtf8();
}

void TestFundRecords::fundWriter() {
    QFETCH(int, which);
    QFETCH(QByteArray, json);
    // For row 0 this is the whole setup. The default status does not appear in the expected text,
    // since the writer skips it in both rows.
    Fund f(FundData{.name = "n"});
    if (which == 1) {
        f.id = 9;
        f.name = QStringLiteral("صندوق");
        f.logoURL = "u";
        f.identifier = "id1";
        f.email = "a@b.c";
        f.registrationNumber = "r";
        f.establishmentDate = JalaliDate(1403, 1, 1);
        f.landline = "021";
        f.fax = "022";
        f.address = QStringLiteral("تهران");
        f.postalCode = "123";
        f.description = "d";
        f.status = fundstatus::deleted; // never written
        f.audit.createdBy = 5;
        f.audit.creator = UserName{"a", "b"};
    }
    QCOMPARE(text(toJson(f)), json);
}

// Assigning to a field is silent, so whoever edits a fund has to call notifyChanged afterwards.
// The count methods of MyFund emit the signal themselves.
void TestFundRecords::fundNotifies() {
    auto f = std::make_shared<Fund>();
    QSignalSpy spy(f.get(), &Fund::changed);
    f->name = "new";
    f->notifyChanged();
    QCOMPARE(spy.count(), 1);
    MyFund my;
    QSignalSpy mySpy(&my, &Fund::changed);
    my.addPendingRequestCount(2);
    my.addUnreadNotificationCount(3);
    my.setUnreadNotificationCount(1);
    // One signal for each of the three calls, with no notifyChanged needed. The unread count goes
    // from 0 to 3 and is then replaced by 1, while the pending count is added up to 2.
    QCOMPARE(mySpy.count(), 3);
    QCOMPARE(my.pendingRequestCount, 2);
    QCOMPARE(my.unreadNotificationCount, 1);
}

void TestFundRecords::myFundReads() {
    const auto f = parseMyFund(parseJson(R"({"id":2,"name":"a","status":"فعال","pendingRequestCount":4,
        "member":{"id":11,"fundID":2,"membershipNumber":5,"membershipDate":"2024-03-20","permissions":{"a":true}}})"));
    QCOMPARE(f->member.id, 11);
    QCOMPARE(f->member.membershipNumber, 5);
    QCOMPARE(f->pendingRequestCount, 4);
    // The reply has no such key, so the count starts at 0.
    QCOMPARE(f->unreadNotificationCount, 0);
    // Without the member object the same kind of reply is refused, although a plain fund would
    // accept it.
    QVERIFY_THROWS_EXCEPTION(ParseError, parseMyFund(parseJson(R"({"id":2,"name":"a","status":"s"})")));
    // The member made for a fund's creator has full access: the all flag is set and a single area
    // such as loans reads as readWrite.
    const MyFund made(FundData{.id = 3, .name = "x"}, makeFundCreatorMember());
    QVERIFY(made.member.permissions.all);
    QCOMPARE(made.member.permissions.loans, AccessLevel::readWrite);
    QCOMPARE(made.pendingRequestCount, 0);
}

void TestFundRecords::accountReads() {
    const FundAccount a = parseFundAccount(parseJson(R"({"id":5,"fundID":2,"title":"ملت","bankID":3,
        "bankSheba":"IR12","status":"عمومی","statistics":)" +
                                                     statisticsJson(1) + "}"));
    QCOMPARE(a.id, 5);
    QCOMPARE(a.fundID, 2);
    QCOMPARE(a.bankID, 3);
    QVERIFY(!a.bankAccountNumber);
    QCOMPARE(a.bankSheba, QString("IR12"));
    // With no stored choice to consult, a single parsed account counts as selected.
    QVERIFY(a.selected);
    QVERIFY(!a.bank); // looked up on use
    QCOMPARE(a.statistics->deposit, 1);
    // Base 1 plus 18 places gives 19, so the last field is read from its own key.
    QCOMPARE(a.statistics->emergencyLoanArrears, 19);
    const FundAccount b = parseFundAccount(parseJson(R"({"title":"t"})"));
    QCOMPARE(b.id, 0);
    QCOMPARE(b.audit.createdAt, emptyJalaliDate());
    QVERIFY(!b.statistics && !b.bankID);
    // The title is the required key; the id beside it does not make up for its absence.
    QVERIFY_THROWS_EXCEPTION(ParseError, parseFundAccount(parseJson(R"({"id":1})")));
    QVERIFY_THROWS_EXCEPTION(ParseError, parseFundAccount(parseJson(R"({"title":"t","status":1})")));
}

// The details reply may carry the bank as a nested object. A bankID alone leaves bank empty, so
// callers have to test it before use.
void TestFundRecords::accountDetailsReads() {
    const FundAccountDetails d = parseFundAccountDetails(parseJson(R"({"id":5,"title":"t","bankID":3,
        "bank":{"id":3,"name":"ملی","logoURL":"u"},"updater":{"firstName":"a","lastName":"b"}})"));
    QCOMPARE(d.bank->name, QStringLiteral("ملی"));
    QVERIFY(!d.audit.creator);
    QCOMPARE(d.audit.updater->firstName, QString("a"));
    const FundAccountDetails e = parseFundAccountDetails(parseJson(R"({"id":5,"title":"t","bankID":3})"));
    QVERIFY(!e.bank);
}

// Unset values are left out here, and so is an id of 0, which marks an account that has not been
// saved yet.
void TestFundRecords::accountWriter_data() {
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("withBank");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("new, no bank") << qint64(0) << false << QByteArray(R"({"title":"صندوق"})");
    QTest::newRow("saved, bank")
        << qint64(8) << true
        << QByteArray(
               R"({"id":8,"title":"صندوق","bankID":3,"bankAccountNumber":"1","bankCardNumber":"2","bankSheba":"IR3"})");
}

void TestFundRecords::accountWriter() {
    QFETCH(qint64, id);
    QFETCH(bool, withBank);
    QFETCH(QByteArray, json);
    FundAccount a;
    a.id = id;
    a.fundID = 4; // never written
    a.title = QStringLiteral("صندوق");
    // Audit data is set to show that it is not written either.
    a.audit.createdBy = 9;
    if (withBank) {
        a.bankID = 3;
        a.bankAccountNumber = "1";
        a.bankCardNumber = "2";
        a.bankSheba = "IR3";
    }
    QCOMPARE(text(toJson(a)), QString::fromUtf8(json).toUtf8());
}

// The stored choice has three meanings. Nothing stored selects all accounts, a stored list selects
// the ids in it, and a stored empty list selects none. Treating the empty list as nothing stored
// would turn the last case into the first.
void TestFundRecords::accountsSortedAndSelected_data() {
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QStringList>("checked");
    // Listed in the order after sorting, ids 1, 3, 5, and not in the order of the input.
    QTest::addColumn<QList<bool>>("selected");
    QTest::addColumn<qint64>("depositSum");
    QTest::newRow("nothing stored: all")
        << false << QStringList{} << QList<bool>{true, true, true} << qint64(300 + 500 + 100);
    QTest::newRow("only 3") << true << QStringList{"3"} << QList<bool>{false, true, false} << qint64(300);
    QTest::newRow("stored empty: none")
        << true << QStringList{} << QList<bool>{false, false, false} << qint64(0);
}

void TestFundRecords::accountsSortedAndSelected() {
    QFETCH(bool, stored);
    QFETCH(QStringList, checked);
    QFETCH(QList<bool>, selected);
    QFETCH(qint64, depositSum);
    // The ids arrive as 5, 1, 3, and each account's base is a hundred times its id, so a sum
    // reveals which accounts went into it.
    const Json array = parseJson("[{\"id\":5,\"title\":\"e\",\"statistics\":" + statisticsJson(500) +
                                 "},{\"id\":1,\"title\":\"a\",\"statistics\":" + statisticsJson(100) +
                                 "},{\"id\":3,\"title\":\"c\",\"statistics\":" + statisticsJson(300) + "}]");
    const QList<FundAccount> accounts =
        parseFundAccounts(array, stored ? std::optional(checked) : std::nullopt);
    QCOMPARE(accounts.size(), 3);
    QCOMPARE(accounts[0].id, 1);
    QCOMPARE(accounts[1].id, 3);
    QCOMPARE(accounts[2].id, 5);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(accounts[i].selected, selected[i]);
    const FundAccountStatistics sum = sumFundAccountStatistics(accounts);
    QCOMPARE(sum.deposit, depositSum);
    // The last field is 18 above the deposit in each account. With all three selected that gives
    // 900 + 18 * 3 = 954, and with just id 3 it gives 318.
    const int n = selected.count(true);
    QCOMPARE(sum.emergencyLoanArrears, depositSum + 18 * n); // the last of the nineteen fields
}

void TestFundRecords::statisticsRequireEveryKey() {
    QByteArray json = statisticsJson(0);
    // Matches the text exactly and so depends on base 0, where ordinaryLoanTo is the tenth key
    // with value 9. If the order changed, nothing would be removed and the test would fail for
    // want of an exception.
    json.replace("\"ordinaryLoanTo\":9,", "");
    QVERIFY_THROWS_EXCEPTION(ParseError, parseFundAccountStatistics(parseJson(json)));
}

// Two accounts whose totals of one field are given: the sum of that field, or a ParseError when it leaves
// the 64-bit range.
void TestFundRecords::statisticsSumStaysInRange_data() {
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("second");
    QTest::addColumn<bool>("secondSelected");
    QTest::addColumn<bool>("overflows");
    // Has no meaning in rows that overflow; they hold 0 and the test returns before using it.
    QTest::addColumn<qint64>("sum");
    // Reaching the limit is allowed: (max - 1) + 1 is exactly max. One more has to be an error,
    // because signed overflow is undefined behaviour in C++ and could not be detected afterwards.
    QTest::newRow("up to the maximum")
        << QByteArray("deposit") << max - 1 << qint64(1) << true << false << max;
    QTest::newRow("two near the maximum")
        << QByteArray("deposit") << max - 1 << max - 1 << true << true << qint64(0);
    QTest::newRow("one past the maximum")
        << QByteArray("deposit") << max << qint64(1) << true << true << qint64(0);
    // Uses the last of the nineteen fields, so a range check that covers just the first few would
    // be noticed.
    QTest::newRow("the last field too")
        << QByteArray("emergencyLoanArrears") << max << max << true << true << qint64(0);
    QTest::newRow("down to the minimum")
        << QByteArray("expense") << min + 1 << qint64(-1) << true << false << min;
    QTest::newRow("below the minimum")
        << QByteArray("expense") << min << qint64(-1) << true << true << qint64(0);
    // Adding both values would overflow, so this succeeds only if the unselected account is
    // skipped before the addition.
    QTest::newRow("unselected account not added")
        << QByteArray("deposit") << max << max << false << false << max;
}

void TestFundRecords::statisticsSumStaysInRange() {
    QFETCH(QByteArray, key);
    QFETCH(qint64, first);
    QFETCH(qint64, second);
    QFETCH(bool, secondSelected);
    QFETCH(bool, overflows);
    QFETCH(qint64, sum);
    Json array = Json::array();
    for (const auto& [id, value] : {std::pair{1, first}, std::pair{2, second}}) {
        // Starts from valid statistics and replaces one field, which keeps the other eighteen at
        // small known values.
        Json statistics = parseJson(statisticsJson(0));
        statistics[key.toStdString()] = value;
        array.push_back({{"id", id}, {"title", "t"}, {"statistics", statistics}});
    }
    // Storing just id 1 leaves the second account unselected. Parsing happens outside the
    // exception check, so the values must be readable on their own, and the error has to come from
    // the sum.
    const QList<FundAccount> accounts =
        parseFundAccounts(array, secondSelected ? std::nullopt : std::optional(QStringList{"1"}));
    if (overflows) {
        QVERIFY_THROWS_EXCEPTION(ParseError, sumFundAccountStatistics(accounts));
        return;
    }
    const FundAccountStatistics total = sumFundAccountStatistics(accounts);
    // Covers the two fields used by rows that do not overflow. A new row of that kind with another
    // key needs a branch here, or it is compared with 0.
    const qint64 value = key == "deposit" ? total.deposit : key == "expense" ? total.expense : 0;
    QCOMPARE(value, sum);
    // With base 0 each account has a withdrawal of 1, so the total equals the number of selected
    // accounts.
    QCOMPARE(total.withdrawal, secondSelected ? 2 : 1); // the other fields add up as ever
}

// A reference without an id gets 0 and therefore sorts first. The title is required, and the input
// must be a list, not a single object.
void TestFundRecords::refsSortedById() {
    const QList<FundAccountRef> refs = parseFundAccountRefs(
        parseJson(R"([{"id":5,"title":"e","bankID":2},{"id":1,"title":"a"},{"title":"z"}])"));
    QCOMPARE(accountIdsOf(refs), (QList<qint64>{0, 1, 5}));
    // The bankID moves with its account: id 5 was first in the input and is last after sorting.
    QCOMPARE(refs[2].bankID, 2);
    QVERIFY_THROWS_EXCEPTION(ParseError, parseFundAccountRefs(parseJson(R"([{"id":1}])")));
    QVERIFY_THROWS_EXCEPTION(ParseError, parseFundAccountRefs(parseJson(R"({"id":1})")));
}

// Banks stay in the order of the reply, 9 before 0, unlike accounts and references. No key is
// required among those left out here: an absent id becomes 0 and an absent name or logo address an
// empty text.
void TestFundRecords::banks() {
    const QList<Bank> banks = parseBanks(parseJson(R"([{"id":9,"name":"ملت"},{"logoURL":"u"}])"));
    QCOMPARE(banks.size(), 2);
    QCOMPARE(banks[0].id, 9);
    QCOMPARE(banks[0].logoURL, QString());
    QCOMPARE(banks[1].id, 0);
    QCOMPARE(banks[1].name, QString());
}

PELVORA_GUILESS_TEST(TestFundRecords)
#include "tst_fund_records.moc"
