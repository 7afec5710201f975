/*
 * Checks how loan, installment and loan-turn filters become the JSON sent to the server, a
 * readable summary, and a client-side test of a list row, and how list cursors are written.
 * Filters come from the make functions and are compared as serialised bytes, so the order of keys
 * counts as well as their values. The match functions take a last argument of true for a created
 * row and false for an edited one, because some criteria apply only to created rows. loanRow() and
 * installmentRow() supply the rows, and member() the people named in summaries.
 */
#include "model/loans/installment_filter.h"
#include "model/loans/loan_filter.h"
#include "model/loans/loan_turn_filter.h"
#include "model/loans/loan_words.h"
#include "support/harness/record_metatypes.h"

#include <QtTest>

using namespace pelvora;

namespace {

// Comparing bytes instead of parsed JSON also catches a moved key, or a null written where the key
// should be left out.
QByteArray wire(const Json& json) {
    return toJsonBytes(json);
}

// The default name stands literally in the expected summaries, so changing it breaks rows of
// loanSummary_data() and turnSummary_data().
MemberBrief member(qint64 id, const QString& first = QStringLiteral("علی"),
                   const QString& last = QStringLiteral("محمدی")) {
    return makeMemberBrief(id, PersonName{first, last});
}

const JalaliDate nowruzStart(1403, 1, 1, ClockTime{0, 0, 0}); // 2024-03-19T20:30:00Z in Tehran
// The last second of the following day; at +03:30 it becomes 2024-03-21T20:29:59Z, the end
// expected in the settlement row.
const JalaliDate nowruzEnd(1403, 1, 2, ClockTime{23, 59, 59});

// The rows of loanMatch_data() lean on these values: 1,000,000 still owed, account 2, ordinary
// type, lending at noon, and no last due date set.
LoanListItem loanRow() {
    LoanListItem r;
    r.id = 5;
    r.memberID = 3;
    r.type = loanwords::ordinary;
    r.amount = 5000000;
    r.balance = 1000000;
    r.installmentCount = 5;
    r.lendingDate = JalaliDate(1403, 1, 1, ClockTime{12, 0, 0});
    r.fundAccount = FundAccountRef(2, QStringLiteral("ملی"));
    return r;
}

// Neither a due date nor a payment date is set, which is what the open-range rows of
// installmentMatch_data() need. The member id sits on the loan, not on the installment.
InstallmentListItem installmentRow() {
    InstallmentListItem r;
    r.id = 9;
    r.loanID = 7;
    r.amount = 1000;
    r.number = 1;
    r.loan->memberID = 3;
    return r;
}

} // namespace

// The wire forms, summaries and client-side tests of the loan, installment and loan-turn filters, and the
// first cursors of their lists.
class TestLoanFilters : public QObject {
    Q_OBJECT

private slots:
    void loanFilterWire_data();
    void loanFilterWire();
    void loanFilterEmptiness();
    void loanSummary_data();
    void loanSummary();
    void loanMatch_data();
    void loanMatch();
    void installmentFilterWire_data();
    void installmentFilterWire();
    void installmentSummaryAndEmptiness();
    void installmentMatch_data();
    void installmentMatch();
    void turnFilterWire_data();
    void turnFilterWire();
    void turnSummary_data();
    void turnSummary();
    void turnMatch();
    void firstCursors_data();
    void firstCursors();
    void cursorsSentBack_data();
    void cursorsSentBack();
};

void TestLoanFilters::loanFilterWire_data() {
    QTest::addColumn<LoanFilter>("filter");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("new filter") << makeLoanFilter() << QByteArray("{}");
    QTest::newRow("one type") << makeLoanFilter({.type = {loanwords::ordinary}})
                              << QByteArray(R"({"type":["عادی"]})");
    // Both types together restrict nothing, so the key is dropped just as if none were chosen.
    QTest::newRow("both types left out")
        << makeLoanFilter({.type = {loanwords::emergency, loanwords::ordinary}}) << QByteArray("{}");
    // A settled loan owes nothing, so a payment date range forces the balance to [0,0] and
    // replaces the chosen 5 to 9. Both date ranges go out as UTC instants: midnight of 1403/01/01
    // in Tehran is 20:30 on the day before. An open end is written as null.
    QTest::newRow("settlement range: balance [0,0] before lendingDate, whatever the balance range")
        << makeLoanFilter({.balance = MoneyRange{5, 9},
                           .lendingDate = DateRange{nowruzStart, std::nullopt},
                           .lastInstallmentPaymentDate = DateRange{std::nullopt, nowruzEnd}})
        << QByteArray(R"({"balance":[0,0],"lendingDate":["2024-03-19T20:30:00Z",null],)"
                      R"("lastInstallmentPaymentDate":[null,"2024-03-21T20:29:59Z"]})");
    QTest::newRow("balance from 1000") << makeLoanFilter({.balance = MoneyRange{1000, std::nullopt}})
                                       << QByteArray(R"({"balance":[1000,null]})");
    QTest::newRow("leaderID left out without a leader")
        << makeLoanFilter({.member = LoanMemberFilter{member(3), std::nullopt}})
        << QByteArray(R"({"member":{"id":3}})");
    // Member and leader being the same person stands for the whole group, which loanSummary_data()
    // expects to be worded as a group. On the wire both ids are sent.
    QTest::newRow("group") << makeLoanFilter({.member = LoanMemberFilter{member(3), member(3)}})
                           << QByteArray(R"({"member":{"id":3,"leaderID":3}})");
    // Accounts keep the chosen order, 8 before 2. The last due date goes out as a plain day,
    // 1403/01/01 as 2024-03-20, without the UTC conversion applied to the lending date.
    QTest::newRow("every key in order")
        << makeLoanFilter({.id = 4,
                           .fundAccounts = QList<FundAccountRef>{{8, "b"}, {2, "a"}},
                           .member = LoanMemberFilter{member(3), member(1)},
                           .type = {loanwords::emergency},
                           .amount = MoneyRange{std::nullopt, 50},
                           .lastInstallmentDueDate = DateRange{JalaliDate(1403, 1, 1), std::nullopt},
                           .trackingCode = QStringLiteral("T-1")})
        << QByteArray(
               R"({"id":4,"fundAccountID":[8,2],"member":{"id":3,"leaderID":1},"type":["اضطراری"],)"
               R"("amount":[null,50],"lastInstallmentDueDate":["2024-03-20",null],"trackingCode":"T-1"})");
}

void TestLoanFilters::loanFilterWire() {
    QFETCH(LoanFilter, filter);
    QFETCH(QByteArray, expected);
    QCOMPARE(wire(toJson(filter)), expected);
}

void TestLoanFilters::loanFilterEmptiness() {
    QVERIFY(isLoanFilterEmpty(makeLoanFilter()));
    // The type stands apart from the other criteria: a filter holding only a type counts as empty
    // and has no summary, yet it is active as a type filter. Code that asks only whether the
    // filter is empty would miss it.
    const LoanFilter typeOnly = makeLoanFilter({.type = {loanwords::ordinary}});
    QVERIFY(isLoanFilterEmpty(typeOnly));
    QVERIFY(isLoanTypeFilterActive(typeOnly));
    QVERIFY(!describeLoanFilter(typeOnly, Currency::rial));
    // Choosing every type restricts nothing, so the type filter is not active, in line with the
    // key being left out on the wire.
    QVERIFY(!isLoanTypeFilterActive(makeLoanFilter({.type = loanwords::loanTypes()})));
    QVERIFY(!isLoanFilterEmpty(makeLoanFilter({.trackingCode = QString()})));
}

void TestLoanFilters::loanSummary_data() {
    QTest::addColumn<LoanFilter>("filter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("id alone, no trailing separator")
        << makeLoanFilter({.id = 12}) << QStringLiteral("شناسه 12");
    QTest::newRow("group") << makeLoanFilter({.member = LoanMemberFilter{member(3), member(3)}})
                           << QStringLiteral("گروه علی محمدی");
    // The pieces have a fixed order, and a range open on one side names only the bound it has,
    // "from" for the start or "to" for the end.
    QTest::newRow("member, then dates in order")
        << makeLoanFilter({.member = LoanMemberFilter{member(3), std::nullopt},
                           .lendingDate = DateRange{nowruzStart, std::nullopt},
                           .lastInstallmentPaymentDate = DateRange{std::nullopt, nowruzEnd}})
        << QStringLiteral("علی محمدی ـ تاریخ اعطا از 1403/01/01 ـ تاریخ تسویه تا 1403/01/02");
    // Several accounts share one piece, joined by the word for "and"; the separator stands only
    // between different criteria.
    QTest::newRow("accounts joined") << makeLoanFilter(
                                            {.fundAccounts = QList<FundAccountRef>{{1, "ملی"}, {2, "ملت"}},
                                             .trackingCode = "x"})
                                     << QStringLiteral("حساب ملی و ملت ـ کد پیگیری x");
}

void TestLoanFilters::loanSummary() {
    QFETCH(LoanFilter, filter);
    QFETCH(QString, expected);
    // A filter with nothing to describe returns an empty optional. value_or() folds that into
    // empty text, so a row cannot tell the two apart.
    QCOMPARE(describeLoanFilter(filter, Currency::rial).value_or(QString()), expected);
}

// A failed member criterion removes a created row but keeps an edited one. Account, type, balance
// and date criteria remove the row in both cases.
void TestLoanFilters::loanMatch_data() {
    QTest::addColumn<LoanFilter>("filter");
    QTest::addColumn<bool>("created");
    QTest::addColumn<bool>("edited");
    QTest::newRow("empty") << makeLoanFilter() << true << true;
    QTest::newRow("another member: removed when created, kept when edited")
        << makeLoanFilter({.member = LoanMemberFilter{member(4), std::nullopt}}) << false << true;
    // Member 1 is given as both member and leader, so the loan of member 3 matches through its
    // leaderID of 1, which loanMatch() sets.
    QTest::newRow("group of the borrower's leader")
        << makeLoanFilter({.member = LoanMemberFilter{member(1), member(1)}}) << true << true;
    // The member id fits, but the filter names leader 2 while the borrower's leader is 1, so the
    // created row fails.
    QTest::newRow("borrower under another leader")
        << makeLoanFilter({.member = LoanMemberFilter{member(3), member(2)}}) << false << true;
    QTest::newRow("another account") << makeLoanFilter({.fundAccounts = QList<FundAccountRef>{{9, "x"}}})
                                     << false << false;
    // A range that is set but open at both ends still requires a date to exist, and this row has
    // none.
    QTest::newRow("open due-date range, no due date")
        << makeLoanFilter({.lastInstallmentDueDate = DateRange{}}) << false << false;
    // The same rule as on the wire: a payment date range implies a balance of [0,0], and this loan
    // owes 1,000,000.
    QTest::newRow("settlement range: an owing loan fails the [0,0] balance")
        << makeLoanFilter({.lastInstallmentPaymentDate = DateRange{}}) << false << false;
    // Both ends are inclusive, so 1,000,000 passes a range from 1,000,000 to 1,000,000.
    QTest::newRow("balance range holds")
        << makeLoanFilter({.balance = MoneyRange{1000000, 1000000}}) << true << true;
    QTest::newRow("other type") << makeLoanFilter({.type = {loanwords::emergency}}) << false << false;
    // The end equals the row's lending instant to the second, noon of 1403/01/01, and still counts
    // as inside.
    QTest::newRow("lending date at the end of the range")
        << makeLoanFilter(
               {.lendingDate = DateRange{std::nullopt, JalaliDate(1403, 1, 1, ClockTime{12, 0, 0})}})
        << true << true;
}

void TestLoanFilters::loanMatch() {
    QFETCH(LoanFilter, filter);
    QFETCH(bool, created);
    QFETCH(bool, edited);
    LoanListItem row = loanRow();
    // The leader is set here and not in loanRow(); without it the group row could not match.
    row.member.leaderID = 1;
    QCOMPARE(loanMatchesFilter(row, filter, true), created);
    QCOMPARE(loanMatchesFilter(row, filter, false), edited);
}

void TestLoanFilters::installmentFilterWire_data() {
    QTest::addColumn<InstallmentFilter>("filter");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("new filter") << makeInstallmentFilter() << QByteArray("{}");
    QTest::newRow("unpaid chip") << makeInstallmentFilter({.paid = {false}})
                                 << QByteArray(R"({"paid":[false]})");
    QTest::newRow("both chips") << makeInstallmentFilter({.paid = {true, false}}) << QByteArray("{}");
    // A sub-filter that exists but holds nothing must not leave an empty loan object behind.
    QTest::newRow("empty loan sub-filter gives no loan")
        << makeInstallmentFilter({.loan = InstallmentLoanFilter{}}) << QByteArray("{}");
    // Inside the loan object the accounts go under installmentsFundAccountID, not under the
    // fundAccountID of the loan filter, and leaderID is again left out without a leader.
    QTest::newRow("loan sub-filter and order")
        << makeInstallmentFilter(
               {.id = 9,
                .loanID = 7,
                .loan = InstallmentLoanFilter{QList<FundAccountRef>{{2, "a"}},
                                              InstallmentMemberFilter{member(3), std::nullopt}},
                .dueDate = DateRange{JalaliDate(1403, 1, 1), JalaliDate(1403, 1, 2)},
                .paid = {true},
                .trackingCode = QStringLiteral("t")})
        << QByteArray(R"({"id":9,"loanID":7,"loan":{"installmentsFundAccountID":[2],"member":{"id":3}},)"
                      R"("dueDate":["2024-03-20","2024-03-21"],"paid":[true],"trackingCode":"t"})");
}

void TestLoanFilters::installmentFilterWire() {
    QFETCH(InstallmentFilter, filter);
    QFETCH(QByteArray, expected);
    QCOMPARE(wire(toJson(filter)), expected);
}

void TestLoanFilters::installmentSummaryAndEmptiness() {
    // Emptiness looks inside the loan sub-filter, so one without content does not count. A choice
    // of paid alone leaves the filter empty and without summary, as the type does for loans.
    QVERIFY(isInstallmentFilterEmpty(makeInstallmentFilter({.loan = InstallmentLoanFilter{}})));
    const InstallmentFilter paidOnly = makeInstallmentFilter({.paid = {false}});
    QVERIFY(isInstallmentFilterEmpty(paidOnly));
    QVERIFY(!describeInstallmentFilter(paidOnly, Currency::rial));
    // The summary names the loan before the installment, while the wire form puts id before
    // loanID.
    QCOMPARE(describeInstallmentFilter(makeInstallmentFilter({.id = 9, .loanID = 7}), Currency::rial).value(),
             QStringLiteral("شناسه وام 7 ـ شناسه قسط 9"));
}

void TestLoanFilters::installmentMatch_data() {
    QTest::addColumn<InstallmentFilter>("filter");
    QTest::addColumn<bool>("created");
    QTest::addColumn<bool>("edited");
    // The loan criterion acts like the member one for loans: loan 7 fails a filter for loan 8 when
    // created, but an edited row stays.
    QTest::newRow("another loan: removed when created only")
        << makeInstallmentFilter({.loanID = 8}) << false << true;
    QTest::newRow("open due range, no due date")
        << makeInstallmentFilter({.dueDate = DateRange{}}) << false << false;
    // As with due dates, a range open at both ends asks for a payment date, which this row lacks,
    // and does so for created and edited rows alike.
    QTest::newRow("open payment range, unpaid")
        << makeInstallmentFilter({.paymentDate = DateRange{}}) << false << false;
    // The filter asks for paid installments and the row has no payment date, yet it matches,
    // because the paid choice is not part of this test.
    QTest::newRow("paid set not tested") << makeInstallmentFilter({.paid = {true}}) << true << true;
    QTest::newRow("member of the loan")
        << makeInstallmentFilter(
               {.loan = InstallmentLoanFilter{std::nullopt, InstallmentMemberFilter{member(3)}}})
        << true << true;
}

void TestLoanFilters::installmentMatch() {
    QFETCH(InstallmentFilter, filter);
    QFETCH(bool, created);
    QFETCH(bool, edited);
    QCOMPARE(installmentMatchesFilter(installmentRow(), filter, true), created);
    QCOMPARE(installmentMatchesFilter(installmentRow(), filter, false), edited);
}

void TestLoanFilters::turnFilterWire_data() {
    QTest::addColumn<LoanTurnFilter>("filter");
    QTest::addColumn<QByteArray>("expected");
    // An unset member is written as null here, where the loan and installment filters leave the
    // key out.
    QTest::newRow("new filter") << makeLoanTurnFilter() << QByteArray(R"({"member":null})");
    QTest::newRow("all statuses left out")
        << makeLoanTurnFilter({.status = loanwords::turnStatuses()}) << QByteArray(R"({"member":null})");
    // The missing leader is likewise an explicit null, unlike in the other two filters. Statuses
    // go out as chosen, cancelled before waiting.
    QTest::newRow("member without leader sends a null leader, statuses in chosen order")
        << makeLoanTurnFilter({.id = 2,
                               .member = LoanTurnMemberFilter{member(3), std::nullopt},
                               .status = {loanwords::turnCancelled, loanwords::turnWaiting},
                               .loanID = 6,
                               .date = DateRange{JalaliDate(1403, 1, 1), std::nullopt}})
        << QByteArray(R"({"id":2,"member":{"id":3,"leaderID":null},"status":["لغو شده","در انتظار"],)"
                      R"("loanID":6,"date":["2024-03-20",null]})");
}

void TestLoanFilters::turnFilterWire() {
    QFETCH(LoanTurnFilter, filter);
    QFETCH(QByteArray, expected);
    QCOMPARE(wire(toJson(filter)), expected);
}

void TestLoanFilters::turnSummary_data() {
    QTest::addColumn<LoanTurnFilter>("filter");
    QTest::addColumn<QString>("expected");
    // The same choice as in the wire test, cancelled first, is described with waiting first, so
    // the summary does not follow the order of choosing.
    QTest::newRow("statuses in the fixed order, whatever the chosen order")
        << makeLoanTurnFilter({.status = {loanwords::turnCancelled, loanwords::turnWaiting}})
        << QStringLiteral("وضعیت در انتظار و لغو شده");
    QTest::newRow("all statuses are no piece")
        << makeLoanTurnFilter({.status = loanwords::turnStatuses()}) << QString();
    // The turn's date range is worded by month: 1403/01/01 and 1403/02/01 show month name and
    // year, and the day is dropped.
    QTest::newRow("group, ids, months")
        << makeLoanTurnFilter({.id = 2,
                               .member = LoanTurnMemberFilter{member(3), member(3)},
                               .loanID = 6,
                               .date = DateRange{JalaliDate(1403, 1, 1), JalaliDate(1403, 2, 1)}})
        << QStringLiteral("گروه علی محمدی ـ شناسه نوبت 2 ـ شناسه وام 6 ـ تاریخ نوبت از فروردین 1403 تا "
                          "اردیبهشت 1403");
}

void TestLoanFilters::turnSummary() {
    QFETCH(LoanTurnFilter, filter);
    QFETCH(QString, expected);
    QCOMPARE(describeLoanTurnFilter(filter).value_or(QString()), expected);
}

void TestLoanFilters::turnMatch() {
    LoanTurnListItem row;
    row.id = 4;
    row.memberID = 3;
    row.status = loanwords::turnCancelled;
    row.date = JalaliDate(1403, 1, 10);
    // The status is tested for edited rows too, while the member, further down, is tested only for
    // created ones. A full set of statuses lets a cancelled turn through, as no choice would.
    QVERIFY(!loanTurnMatchesFilter(row, makeLoanTurnFilter({.status = {loanwords::turnWaiting}}), false));
    QVERIFY(loanTurnMatchesFilter(row, makeLoanTurnFilter({.status = loanwords::turnStatuses()}), false));
    // The loan id applies to an edited turn as well, whereas an edited installment passes a filter
    // for another loan.
    QVERIFY(!loanTurnMatchesFilter(row, makeLoanTurnFilter({.loanID = 6}), false)); // a row without a loan
    const LoanTurnFilter other =
        makeLoanTurnFilter({.member = LoanTurnMemberFilter{member(8), std::nullopt}});
    // Member 8 against the row's member 3 rejects a created turn and keeps an edited one, the same
    // split as for loans.
    QVERIFY(!loanTurnMatchesFilter(row, other, true));
    QVERIFY(loanTurnMatchesFilter(row, other, false));
    // A server text with a ZWNJ where the constant has a blank's neighbour still compares equal.
    row.status = QStringLiteral("لغو\u200c شده");
    // U+200C is invisible but makes the strings differ under a plain ==, which would drop a
    // cancelled turn from its own status filter.
    QVERIFY(loanTurnMatchesFilter(row, makeLoanTurnFilter({.status = {loanwords::turnCancelled}}), false));
}

void TestLoanFilters::firstCursors_data() {
    // The cursors are turned into bytes while the table is filled, so cursors of different types
    // can share one column.
    QTest::addColumn<QByteArray>("cursor");
    QTest::addColumn<QByteArray>("expected");
    // The first request carries the sort key with an empty object. desc is written only when true,
    // so lastLending and firstLending differ by that key alone.
    QTest::newRow("lastLending") << wire(toJson(firstLoanCursor(LoanSortItem::lastLending)))
                                 << QByteArray(R"({"lendingDate":{},"desc":true})");
    QTest::newRow("firstLending") << wire(toJson(firstLoanCursor(LoanSortItem::firstLending)))
                                  << QByteArray(R"({"lendingDate":{}})");
    QTest::newRow("lastSettlement") << wire(toJson(firstLoanCursor(LoanSortItem::lastSettlement)))
                                    << QByteArray(R"({"lastSettlement":{}})");
    QTest::newRow("member loans") << wire(toJson(firstMemberLoanCursor()))
                                  << QByteArray(R"({"lendingDate":{},"desc":true})");
    QTest::newRow("unpaidDueDate") << wire(toJson(firstInstallmentCursor(InstallmentSortItem::unpaidDueDate)))
                                   << QByteArray(R"({"unpaidDueDate":{}})");
    QTest::newRow("lastPayment") << wire(toJson(firstInstallmentCursor(InstallmentSortItem::lastPayment)))
                                 << QByteArray(R"({"lastPayment":{}})");
    QTest::newRow("number") << wire(toJson(firstInstallmentCursor(InstallmentSortItem::number)))
                            << QByteArray(R"({"number":{}})");
    QTest::newRow("loan turns") << wire(toJson(firstLoanTurnCursor())) << QByteArray(R"({"number":{}})");
    // Flags that are false and an id that is not set are left out rather than sent as false or
    // null.
    QTest::newRow("member-loan filter, nothing set") << wire(toJson(MemberLoanFilter{})) << QByteArray("{}");
    QTest::newRow("member-loan filter, all set")
        << wire(toJson(MemberLoanFilter{true, true, 4}))
        << QByteArray(R"({"notSettled":true,"noTurn":true,"includedID":4})");
}

void TestLoanFilters::firstCursors() {
    QFETCH(QByteArray, cursor);
    QFETCH(QByteArray, expected);
    QCOMPARE(cursor, expected);
}

void TestLoanFilters::cursorsSentBack_data() {
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("expected");
    // These helpers parse a cursor as it arrives and write it back as it would be sent. The
    // template argument decides which keys survive.
    const auto memberLoan = [](const char* json) {
        return wire(toJson(parseListCursor<MemberLoanCursorKeys>(parseJson(json))));
    };
    const auto loan = [](const char* json) {
        return wire(toJson(parseListCursor<LoanCursorKeys>(parseJson(json))));
    };
    const auto turn = [](const char* json) {
        return wire(toJson(parseListCursor<LoanTurnCursorKeys>(parseJson(json))));
    };
    // The missing lendingDate comes back as null, while desc is dropped because it is false.
    QTest::newRow("member loans without lendingDate")
        << memberLoan(R"({"desc":false})") << QByteArray(R"({"lendingDate":null})");
    // The value under lendingDate passes through unchanged, with its inner keys and their order
    // kept.
    QTest::newRow("member loans kept") << memberLoan(R"({"lendingDate":{"v":"x","id":3},"desc":true})")
                                       << QByteArray(R"({"lendingDate":{"v":"x","id":3},"desc":true})");
    // The unknown key x is dropped. A loan cursor can hold different sort keys, and one that is
    // absent, such as lendingDate here, is not written as null.
    QTest::newRow("loans: other keys dropped")
        << loan(R"({"lastSettlement":{"o":20},"x":1})") << QByteArray(R"({"lastSettlement":{"o":20}})");
    // For turns, number is the key of the first cursor as well, and when absent it is sent as
    // null.
    QTest::newRow("turns without number") << turn(R"({})") << QByteArray(R"({"number":null})");
}

void TestLoanFilters::cursorsSentBack() {
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, expected);
    QCOMPARE(sent, expected);
}

// As Q_OBJECT is used in a .cpp file, the moc output must follow the class definition.
PELVORA_GUILESS_TEST(TestLoanFilters)
#include "tst_loan_filters.moc"
