/*
 * Checks income and expense entries on their way from JSON to list rows, details and report
 * columns, and back out as written records, filters and cursors. Entries without a type are told
 * apart by the sign of the amount, loan fees by their type text, and both the filter body and the
 * client-side test build on that. Tables filled in the _data slots feed most of the checks, and
 * written JSON is compared as exact text. A shared JSON template supplies a loan fee row for the
 * parsing, paging and column checks, while entryRow builds plain rows for the filter test.
 */
#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "model/ledger/income_expense.h"
#include "model/ledger/income_expense_filter.h"
#include "model/lists/column_titles.h"
#include "support/harness/json_text.h"
#include "support/harness/record_metatypes.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Short names for the three kinds used in the tables. The expected JSON shows what goes on the
// wire: the Persian fee text for feeWord and "e" for expWord.
const QString feeWord = incomeExpenseLoanFeeType;
const QString incWord = incomeExpenseIncomeType;
const QString expWord = incomeExpenseExpenseType;

// A list row of the given kind: amount, type, title.
IncomeExpenseListItem entryRow(qint64 amount, std::optional<QString> type = std::nullopt,
                               std::optional<QString> title = std::nullopt) {
    // Filters in matches_data are chosen against these fixed values: id 5, account 2, noon on
    // 1403/02/10, and no tracking code.
    IncomeExpenseListItem r;
    r.id = 5;
    r.fundAccountID = 2;
    r.fundAccount = FundAccountRef(2, QStringLiteral("ملت"));
    r.amount = amount;
    r.type = std::move(type);
    r.title = std::move(title);
    r.date = JalaliDate(1403, 2, 10, ClockTime{12, 0, 0});
    return r;
}

// Not valid JSON until feeLoanJson puts a number in place of LOANID. It has a type but no title,
// which the title column check in reportColumns depends on.
const char* rowJson = R"({"id":5,"fundAccountID":2,"type":"کارمزد وام","amount":150000,
    "date":"2024-04-29T08:30:00Z","fundAccount":{"id":2,"title":"ملت"},
    "loan":{"id":LOANID,"member":{"membershipNumber":4,"profile":{"firstName":"سارا","lastName":"نیک"}}}})";

// The QByteArray makes its own copy of the template, so the replacement leaves rowJson untouched
// for the next call.
Json feeLoanJson(int loanId) {
    QByteArray bytes(rowJson);
    bytes.replace("LOANID", QByteArray::number(loanId));
    return parseJson(bytes);
}

} // namespace

// Lets the row type pass through addColumn and QFETCH, which work on Qt metatypes.
Q_DECLARE_METATYPE(IncomeExpenseListItem)

// The income/expense wire record, its rows, details, filter, summary and client-side test.
class TestIncomeExpenseRecords : public QObject {
    Q_OBJECT

private slots:
    // QtTest pairs each slot with the _data slot of the same name and runs it once for each row
    // added there; slots without such a partner run once.
    void loanRefIdZeroInRowsAndDetails();
    void detailsNeedCreator_data();
    void detailsNeedCreator();
    void rowWrongShapes_data();
    void rowWrongShapes();
    void writer_data();
    void writer();
    void filterJson_data();
    void filterJson();
    void typeFilterActive_data();
    void typeFilterActive();
    void matches_data();
    void matches();
    void summary_data();
    void summary();
    void firstCursors_data();
    void firstCursors();
    void pageCursorSentBackAsItCame();
    void reportColumns();
};

void TestIncomeExpenseRecords::loanRefIdZeroInRowsAndDetails() {
    // A row's loan object with id 0 is no loan; the same object in details is one.
    QVERIFY(!parseIncomeExpenseListItem(feeLoanJson(0)).loan);
    // The same JSON with loan id 9 gives a loan with its member, so the id alone decides the case
    // above.
    const auto withLoan = parseIncomeExpenseListItem(feeLoanJson(9));
    QVERIFY(withLoan.loan);
    QCOMPARE(withLoan.loan->id, 9);
    QCOMPARE(withLoan.loan->member.membershipNumber, 4);
    // A parsed row starts out not expanded; the JSON has no such key.
    QVERIFY(!withLoan.expanded);

    // The row JSON becomes details JSON by adding a creator, which details require. The loan id
    // stays 0, so both parsers see the same loan object.
    Json details = feeLoanJson(0);
    details["creator"] = parseJson(R"({"firstName":"a","lastName":"b"})");
    const auto d = parseIncomeExpenseDetails(details);
    QVERIFY(d.loan);
    // Code that reads details has to expect a loan with id 0, since the loan being present does
    // not mean its id is nonzero.
    QCOMPARE(d.loan->id, 0);
    QCOMPARE(d.audit.creator->firstName, QStringLiteral("a"));
    // Of the two audit persons only the creator is required; a missing updater simply stays empty.
    QVERIFY(!d.audit.updater);
}

void TestIncomeExpenseRecords::detailsNeedCreator_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    // Left without its closing brace so that each row can add a creator or close it directly. It
    // has no fundAccount either: details accept that, while a list row without one is rejected in
    // rowWrongShapes.
    const QByteArray base = R"({"id":1,"fundAccountID":2,"amount":-5,"date":"2024-04-29")";
    QTest::newRow("creator") << base + R"(,"creator":{"firstName":"a","lastName":"b"}})" << true;
    QTest::newRow("no creator") << base + "}" << false;
    // An explicit null counts as a missing creator and fails as well.
    QTest::newRow("null creator") << base + R"(,"creator":null})" << false;
    QTest::newRow("creator not an object") << base + R"(,"creator":"a"})" << false;
}

void TestIncomeExpenseRecords::detailsNeedCreator() {
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    if (ok)
        QCOMPARE(parseIncomeExpenseDetails(parseJson(json)).amount, -5);
    else
        QVERIFY_THROWS_EXCEPTION(ParseError, parseIncomeExpenseDetails(parseJson(json)));
}

void TestIncomeExpenseRecords::rowWrongShapes_data() {
    QTest::addColumn<QByteArray>("json");
    // Added as the last key by the rows that test something else, so the missing account is not
    // what makes them fail.
    const QByteArray account = R"("fundAccount":{"id":2,"title":"ملت"})";
    QTest::newRow("no fundAccount") << QByteArray(
        R"({"id":1,"fundAccountID":2,"amount":1,"date":"2024-04-29"})");
    // The id inside the account object does not stand in for the missing fundAccountID; in a
    // deposit row the same gap reads as 0 and is no error.
    QTest::newRow("no fundAccountID") << R"({"id":1,"amount":1,"date":"2024-04-29",)" + account + "}";
    QTest::newRow("no date") << R"({"id":1,"fundAccountID":2,"amount":1,)" + account + "}";
    // A number given as text is an error and is not converted.
    QTest::newRow("amount as text") << R"({"id":1,"fundAccountID":2,"amount":"1","date":"2024-04-29",)" +
                                           account + "}";
    QTest::newRow("loan not an object")
        << R"({"id":1,"fundAccountID":2,"amount":1,"date":"2024-04-29","loan":3,)" + account + "}";
    // Id 4 is nonzero, so the object counts as a loan and must name its member.
    QTest::newRow("loan without member")
        << R"({"id":1,"fundAccountID":2,"amount":1,"date":"2024-04-29","loan":{"id":4},)" + account + "}";
}

void TestIncomeExpenseRecords::rowWrongShapes() {
    QFETCH(QByteArray, json);
    QVERIFY_THROWS_EXCEPTION(ParseError, parseIncomeExpenseListItem(parseJson(json)));
}

void TestIncomeExpenseRecords::writer_data() {
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("full");
    QTest::addColumn<QByteArray>("expected");
    // A new entry leaves out the id key, whereas a new deposit is written with "id":0.
    QTest::newRow("new, bare") << qint64(0) << false
                               << QByteArray(
                                      R"({"fundAccountID":2,"amount":-70000,"date":"2024-04-29T08:30:00Z"})");
    // The type goes between the account and the title, and the expected text holds all keys to
    // this order.
    QTest::newRow("edited, every key")
        << qint64(8) << true
        << QByteArray(R"({"id":8,"fundAccountID":2,"type":"کارمزد وام","title":"اجاره","amount":-70000,)"
                      R"("date":"2024-04-29T08:30:00Z","trackingCode":"TX-1","description":"شرح"})");
}

void TestIncomeExpenseRecords::writer() {
    QFETCH(qint64, id);
    QFETCH(bool, full);
    QFETCH(QByteArray, expected);
    IncomeExpense e;
    e.id = id;
    e.fundAccountID = 2;
    e.amount = -70000;
    e.date = JalaliDate(1403, 2, 10, ClockTime{12, 0, 0});
    e.audit.createdBy = 3; // never written
    // Without `full` these four stay unset, and the bare row shows that their keys are then left
    // out, not written as null.
    if (full) {
        e.type = feeWord;
        e.title = QStringLiteral("اجاره");
        e.trackingCode = QStringLiteral("TX-1");
        e.description = QStringLiteral("شرح");
    }
    QCOMPARE(text(toJson(e)), expected);
}

void TestIncomeExpenseRecords::filterJson_data() {
    QTest::addColumn<IncomeExpenseFilter>("filter");
    QTest::addColumn<QByteArray>("expected");
    // Unset fields leave no key behind, so an empty filter is {}, unlike the deposit filter with
    // its eight nulls.
    QTest::newRow("nothing") << makeIncomeExpenseFilter() << QByteArray("{}");
    // Choosing all three types restricts nothing, so the body is the same as with none chosen.
    QTest::newRow("every type") << makeIncomeExpenseFilter({.type = QStringList{expWord, feeWord, incWord}})
                                << QByteArray("{}");
    QTest::newRow("feeWord and expense, in chosen order")
        << makeIncomeExpenseFilter({.type = QStringList{feeWord, expWord}})
        << QByteArray(R"({"type":["کارمزد وام","e"]})");
    QTest::newRow("title as a LIKE pattern, backslash escaped")
        << makeIncomeExpenseFilter({.title = QStringLiteral(R"(50%_a\b)")})
        << QByteArray(R"({"title":"%50\\%\\_a\\\\b%"})");
    // The written order is not the order of the initializer: type is named last here but written
    // third, after the account ids. Designated initializers must follow the declaration order of
    // the struct, so new rows have to name the fields in this sequence.
    QTest::newRow("every key in order")
        << makeIncomeExpenseFilter({.id = 4,
                                    .fundAccounts = QList<FundAccountRef>{{3, "a"}, {1, "b"}},
                                    .title = QStringLiteral("x"),
                                    .amount = MoneyRange{100, std::nullopt},
                                    .date = DateRange{std::nullopt, JalaliDate(1403, 1, 31)},
                                    .trackingCode = QStringLiteral("T"),
                                    .type = QStringList{expWord}})
        << QByteArray(R"({"id":4,"fundAccountID":[3,1],"type":["e"],"title":"%x%","amount":[100,null],)"
                      R"("date":[null,"2024-04-19"],"trackingCode":"T"})");
}

void TestIncomeExpenseRecords::filterJson() {
    QFETCH(IncomeExpenseFilter, filter);
    QFETCH(QByteArray, expected);
    QCOMPARE(text(toJson(filter)), expected);
}

void TestIncomeExpenseRecords::typeFilterActive_data() {
    QTest::addColumn<QStringList>("type");
    QTest::addColumn<bool>("active");
    QTest::newRow("empty") << QStringList() << false;
    QTest::newRow("one") << QStringList{incWord} << true;
    QTest::newRow("two") << QStringList{incWord, feeWord} << true;
    // All three kinds together count as no filter, in whatever order they were chosen.
    QTest::newRow("all three") << QStringList{incWord, expWord, feeWord} << false;
    // A repeated kind does not add up to the full set, so the filter stays active.
    QTest::newRow("one twice") << QStringList{incWord, incWord} << true;
}

void TestIncomeExpenseRecords::typeFilterActive() {
    QFETCH(QStringList, type);
    QFETCH(bool, active);
    QCOMPARE(isIncomeExpenseTypeFilterActive(makeIncomeExpenseFilter({.type = type})), active);
}

void TestIncomeExpenseRecords::matches_data() {
    QTest::addColumn<IncomeExpenseListItem>("item");
    QTest::addColumn<IncomeExpenseFilter>("filter");
    QTest::addColumn<bool>("expected");
    // Builds a filter with nothing but types, so these rows show how a kind is derived from type
    // and amount.
    const auto only = [](QStringList t) { return makeIncomeExpenseFilter({.type = std::move(t)}); };
    QTest::newRow("i: income") << entryRow(500) << only({incWord}) << true;
    QTest::newRow("i: expense") << entryRow(-500) << only({incWord}) << false;
    // A loan fee has a positive amount but is not income: its type text takes it out of the plain
    // split by sign.
    QTest::newRow("i: loan feeWord") << entryRow(500, feeWord) << only({incWord}) << false;
    // An entry without a type is an expense when its amount is negative and income when it is
    // positive.
    QTest::newRow("e: expense") << entryRow(-500) << only({expWord}) << true;
    QTest::newRow("e: income") << entryRow(500) << only({expWord}) << false;
    QTest::newRow("feeWord: loan feeWord") << entryRow(500, feeWord) << only({feeWord}) << true;
    QTest::newRow("feeWord+e: income") << entryRow(500) << only({feeWord, expWord}) << false;
    // An untyped zero is neither income nor expense by sign, and it passes even when only loan
    // fees are chosen.
    QTest::newRow("untyped zero passes") << entryRow(0) << only({feeWord}) << true;
    QTest::newRow("all three: anything") << entryRow(-500) << only({feeWord, incWord, expWord}) << true;
    QTest::newRow("title part") << entryRow(5, {}, QStringLiteral("اجاره دفتر"))
                                << makeIncomeExpenseFilter({.title = QStringLiteral("دفتر")}) << true;
    // A row without a title cannot contain the text asked for, so a title filter drops it.
    QTest::newRow("title: no title drops")
        << entryRow(5) << makeIncomeExpenseFilter({.title = QStringLiteral("دفتر")}) << false;
    // U+200C is the zero-width non-joiner, which Persian text often has where others type a blank.
    // The two must compare as equal, or the same name written in two ways would not be found.
    QTest::newRow("title typed with a blank, stored with a non-joiner")
        << entryRow(5, {}, QStringLiteral("هزینه نیک\u200cنام"))
        << makeIncomeExpenseFilter({.title = QStringLiteral("نیک نام")}) << true;
    // The gap may also be missing altogether from the typed text, so turning non-joiners into
    // blanks would not be enough for a match.
    QTest::newRow("title typed joined, stored with a blank")
        << entryRow(5, {}, QStringLiteral("هزینه نیک نام"))
        << makeIncomeExpenseFilter({.title = QStringLiteral("نیکنام")}) << true;
    // Arabic kaf and yeh look much like the Persian letters but have other code points, so they
    // must be brought to one form before comparing.
    QTest::newRow("title typed with Arabic kaf and yeh")
        << entryRow(5, {}, QStringLiteral("کرایه"))
        << makeIncomeExpenseFilter({.title = QStringLiteral("كرايه")}) << true;
    // Letter forms and gaps are evened out, but Latin upper and lower case are not.
    QTest::newRow("title is case-sensitive")
        << entryRow(5, {}, QStringLiteral("Rent"))
        << makeIncomeExpenseFilter({.title = QStringLiteral("rent")}) << false;
    // The size of the amount is compared, without its sign: -700 counts as 700 and lies within 600
    // to 800, while -900 counts as 900 and is above.
    QTest::newRow("amount absolute") << entryRow(-700)
                                     << makeIncomeExpenseFilter({.amount = MoneyRange{600, 800}}) << true;
    QTest::newRow("amount above to") << entryRow(-900)
                                     << makeIncomeExpenseFilter({.amount = MoneyRange{600, 800}}) << false;
    // The smallest qint64 cannot be negated within its type. It has to rank above 800 here and
    // pass the open range from 600 in the next row.
    QTest::newRow("amount: the smallest integer is above to")
        << entryRow(std::numeric_limits<qint64>::min())
        << makeIncomeExpenseFilter({.amount = MoneyRange{600, 800}}) << false;
    QTest::newRow("amount: the smallest integer is past from")
        << entryRow(std::numeric_limits<qint64>::min())
        << makeIncomeExpenseFilter({.amount = MoneyRange{600, {}}}) << true;
    QTest::newRow("account not listed")
        << entryRow(5) << makeIncomeExpenseFilter({.fundAccounts = QList<FundAccountRef>{{3, "x"}}}) << false;
    // Accounts are matched by id: the row's account has another title than "x" and is still found.
    QTest::newRow("account listed") << entryRow(5)
                                    << makeIncomeExpenseFilter(
                                           {.fundAccounts = QList<FundAccountRef>{{2, "x"}}})
                                    << true;
    QTest::newRow("date after range")
        << entryRow(5) << makeIncomeExpenseFilter({.date = DateRange{{}, JalaliDate(1403, 2, 9)}}) << false;
    // The upper end is 23:00 on the row's own day and the row is dated noon, so it is inside. The
    // row before ends one day earlier and drops it.
    QTest::newRow("date on the to day")
        << entryRow(5)
        << makeIncomeExpenseFilter({.date = DateRange{{}, JalaliDate(1403, 2, 10, ClockTime{23, 0, 0})}})
        << true;
    QTest::newRow("id differs") << entryRow(5) << makeIncomeExpenseFilter({.id = 6}) << false;
    // The row has no tracking code, which counts as different from the one asked for.
    QTest::newRow("tracking code differs")
        << entryRow(5) << makeIncomeExpenseFilter({.trackingCode = QStringLiteral("T")}) << false;
}

void TestIncomeExpenseRecords::matches() {
    QFETCH(IncomeExpenseListItem, item);
    QFETCH(IncomeExpenseFilter, filter);
    QFETCH(bool, expected);
    QCOMPARE(incomeExpenseMatchesFilter(item, filter), expected);
}

void TestIncomeExpenseRecords::summary_data() {
    QTest::addColumn<IncomeExpenseFilter>("filter");
    QTest::addColumn<QString>("expected"); // empty: no summary
    // Types are left out of the summary: a filter with nothing else set yields no summary,
    // although it does restrict the list.
    QTest::newRow("nothing, even with types")
        << makeIncomeExpenseFilter({.type = QStringList{incWord}}) << QString();
    QTest::newRow("title alone") << makeIncomeExpenseFilter({.title = QStringLiteral("اجاره")})
                                 << QStringLiteral("اجاره");
    // The pieces follow a fixed order: accounts, title, id, tracking code, date, amount. The title
    // comes ahead of the id here, although the filter names the id first.
    QTest::newRow("every piece in order")
        << makeIncomeExpenseFilter({.id = 4,
                                    .fundAccounts = QList<FundAccountRef>{{3, "ملت"}, {1, "ملی"}},
                                    .title = QStringLiteral("اجاره"),
                                    .amount = MoneyRange{std::nullopt, 2000},
                                    .date = DateRange{JalaliDate(1403, 1, 5), JalaliDate(1403, 12, 29)},
                                    .trackingCode = QStringLiteral("T9")})
        << QStringLiteral(
               "حساب ملت و ملی ـ اجاره ـ شناسه 4 ـ کد پیگیری T9 ـ تاریخ از 1403/01/05 تا 1403/12/29 ـ "
               "مبلغ تا ") +
               formatMoney(Currency::rial, 2000);
}

void TestIncomeExpenseRecords::summary() {
    QFETCH(IncomeExpenseFilter, filter);
    QFETCH(QString, expected);
    const auto s = describeIncomeExpenseFilter(filter, Currency::rial);
    // An empty expected text means that no summary is returned, so presence is compared before the
    // words.
    QCOMPARE(s.has_value(), !expected.isEmpty());
    if (s)
        QCOMPARE(*s, expected);
}

void TestIncomeExpenseRecords::firstCursors_data() {
    QTest::addColumn<int>("sort");
    QTest::addColumn<QByteArray>("expected");
    // Newest first carries "desc":true, while oldest first has no such key; both start from an
    // empty position object.
    QTest::newRow("newest") << int(IncomeExpenseSortItem::newest) << QByteArray(R"({"date":{},"desc":true})");
    QTest::newRow("oldest") << int(IncomeExpenseSortItem::oldest) << QByteArray(R"({"date":{}})");
}

void TestIncomeExpenseRecords::firstCursors() {
    QFETCH(int, sort);
    QFETCH(QByteArray, expected);
    // The table holds the sort as an int, so it is turned back into the enum before the cursor is
    // made.
    QCOMPARE(text(toJson(firstIncomeExpenseCursor(IncomeExpenseSortItem(sort)))), expected);
}

void TestIncomeExpenseRecords::pageCursorSentBackAsItCame() {
    // The item is the fee row with loan id 0, which parses as a row without a loan. The cursor has
    // a key "other" besides its date position.
    QByteArray body = R"({"data":{"items":[)" + text(feeLoanJson(0)) +
                      R"(],"nextCursor":{"date":{"at":"2024-04-29","id":5},"other":1}}})";
    const IncomeExpensePage page = parseIncomeExpensePage(body);
    QCOMPARE(page.items.size(), 1);
    QVERIFY(page.nextCursor);
    // The date position returns whole, with both of its inner keys, but "other" is dropped: the
    // content below "date" is passed through, while unknown keys beside it are not.
    QCOMPARE(text(toJson(*page.nextCursor)), QByteArray(R"({"date":{"at":"2024-04-29","id":5}})"));
    // The last page may be empty, and its null cursor is what ends the paging.
    const IncomeExpensePage last =
        parseIncomeExpensePage(QByteArray(R"({"data":{"items":[],"nextCursor":null}})"));
    QVERIFY(!last.nextCursor);
    // items must be an array; an object in its place is a ParseError and is not taken for an empty
    // page.
    QVERIFY_THROWS_EXCEPTION(ParseError, parseIncomeExpensePage(QByteArray(R"({"data":{"items":{}}})")));
}

void TestIncomeExpenseRecords::reportColumns() {
    const IncomeExpenseListItem feeRow = parseIncomeExpenseListItem(feeLoanJson(9));
    // For an entry with a loan, this combined column shows the borrower's name; for the plain
    // entry further down it shows the title.
    QCOMPARE(feeRow.columnValue(columns::titleBorrower.toString()), ReportValue(QStringLiteral("سارا نیک")));
    // The fee row was parsed without a title, so the title column gives its type text instead.
    QCOMPARE(feeRow.columnValue(columns::title.toString()), ReportValue(feeWord));
    QCOMPARE(feeRow.columnValue(columns::membershipNumber.toString()), ReportValue(QStringLiteral("4")));
    QCOMPARE(feeRow.columnValue(columns::amount.toString()), ReportValue(qint64(150000)));
    const IncomeExpenseListItem plain = entryRow(-5, {}, QStringLiteral("اجاره"));
    QCOMPARE(plain.columnValue(columns::titleBorrower.toString()), ReportValue(QStringLiteral("اجاره")));
    // Without a loan there is no borrower, and the column gives no value. The same holds for the
    // unset tracking code and for a column title the row does not know.
    QVERIFY(!plain.columnValue(columns::borrower.toString()));
    QVERIFY(!plain.columnValue(columns::trackingCode.toString()));
    QVERIFY(!plain.columnValue(QStringLiteral("نامعلوم")));
}

// The .moc include has to follow the class, because Q_OBJECT is used in a .cpp file here.
PELVORA_GUILESS_TEST(TestIncomeExpenseRecords)
#include "tst_income_expense_records.moc"
