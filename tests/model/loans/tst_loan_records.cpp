/*
 * Checks that loan, installment and turn records are read from JSON and written back correctly,
 * and that the values derived from them come out right. Parsing starts from literal JSON text,
 * while written output is compared byte for byte, so key order and omitted keys count as much as
 * values. The JSON holds Gregorian dates and UTC times, whereas the structs hold Jalali dates in
 * Tehran time: 2024-03-20T08:30:00Z is 1403/01/01 12:00. Later tests cover equality by id,
 * installments that share one copy of their loan until a row is written, and the values handed to
 * report columns.
 */
#include "core/l10n/date_text.h"
#include "model/lists/column_titles.h"
#include "model/loans/installment.h"
#include "model/loans/loan.h"
#include "model/loans/loan_turn.h"
#include "model/loans/loan_words.h"
#include "support/fakes/test_clock.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// The deferred count, the last payment date and the tracking code are left out so that the
// defaults show. The balance, audit fields and nested objects are there to prove that they do not
// come back when the loan is written.
const QByteArray loanRowJson =
    R"({"id":5,"fundAccountID":2,"installmentsFundAccountID":3,"memberID":4,"type":"عادی","amount":5000000,)"
    R"("balance":1000000,"installmentCount":5,"contributionID":11,"lendingDate":"2024-03-20T08:30:00Z",)"
    R"("createdAt":"2024-03-20T08:30:00Z","createdBy":1,"fundAccount":{"id":2,"title":"ملی"},)"
    R"("member":{"membershipNumber":7,"profile":{"firstName":"a","lastName":"b"}},)"
    R"("contribution":{"fundAccountID":2,"amount":50000},"paidInstallmentCount":4,)"
    R"("nextInstallmentID":30,"nextInstallmentAmount":1000000,"nextInstallmentDueDate":"2024-08-21",)"
    R"("lastInstallmentDueDate":"2024-08-21"})";

// Sets the four values that the lump-sum cases vary and leaves the rest at their defaults.
LoanListItem lumpRow(int count, qint64 balance, qint64 amount, std::optional<qint64> next) {
    LoanListItem r;
    r.installmentCount = count;
    r.balance = balance;
    r.amount = amount;
    r.nextInstallmentAmount = next;
    return r;
}

} // namespace

// The status is optional because an installment without a due date has none. The declaration lets
// the data table store that type.
Q_DECLARE_METATYPE(std::optional<DueDateStatus>)

// Readers and writers of the loan-area records, the row helpers of the loan form, the lump-sum rule and the
// due status of installments.
class TestLoanRecords : public QObject {
    Q_OBJECT

private slots:
    void loanRowReadAndWritten();
    void requiredKeys_data();
    void requiredKeys();
    void detailsAndSchedule();
    void rowAfterSave();
    void paidInstallments();
    void lumpSum_data();
    void lumpSum();
    void dueStatus_data();
    void dueStatus();
    void installmentWritten();
    void turnRecords();
    void rowsEqualById();
    void installmentsShareTheirLoan_data();
    void installmentsShareTheirLoan();
    void reportColumns();
};

void TestLoanRecords::loanRowReadAndWritten() {
    const LoanListItem row = parseLoanListItem(parseJson(loanRowJson));
    QCOMPARE(row.member.membershipNumber, 7);
    QCOMPARE(row.contribution->amount, 50000);
    QCOMPARE(row.paidInstallmentCount, 4);
    // The key is missing from the JSON and reads as 0.
    QCOMPARE(row.deferredInstallmentCount, 0);
    // 2024-08-21 is day 155 of the year 1403, the end of its first five months of 31 days.
    QCOMPARE(*row.nextInstallmentDueDate, JalaliDate(1403, 5, 31));
    // A date received without a time stays without one, so that it can be written back as a plain
    // date.
    QVERIFY(!row.nextInstallmentDueDate->time());
    QVERIFY(!row.lastInstallmentPaymentDate);
    // Balance, count and audit fields are never sent; the keys keep their order.
    QCOMPARE(
        toJsonBytes(toJson(static_cast<const Loan&>(row))),
        QByteArray(R"({"id":5,"fundAccountID":2,"installmentsFundAccountID":3,"memberID":4,"type":"عادی",)"
                   R"("amount":5000000,"contributionID":11,"lendingDate":"2024-03-20T08:30:00Z"})"));
    // Copying into a Loan keeps just the Loan part of the row; the balance, the counts and the
    // nested objects fall away.
    Loan fresh = row;
    // An id of 0 leaves out its key, and so does the emptied contributionID. The tracking code and
    // description, absent from the output above, appear once they have text.
    fresh.id = 0;
    fresh.contributionID.reset();
    fresh.trackingCode = "t";
    fresh.description = "d";
    QCOMPARE(toJsonBytes(toJson(fresh)),
             QByteArray(R"({"fundAccountID":2,"installmentsFundAccountID":3,"memberID":4,"type":"عادی",)"
                        R"("amount":5000000,"lendingDate":"2024-03-20T08:30:00Z","trackingCode":"t",)"
                        R"("description":"d"})"));
}

void TestLoanRecords::requiredKeys_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("kind");
    // The memberID alone is not enough for a list row: the member object has to come with it.
    QTest::newRow("loan row without member") << QByteArray(R"({"id":1,"memberID":1,"type":"t","amount":1,)"
                                                           R"("balance":0,"installmentCount":0,)"
                                                           R"("lendingDate":"2024-03-20"})")
                                             << QByteArray("loan");
    // The member is present this time and the amount is in quotes, so a numeric string must be
    // refused rather than converted.
    QTest::newRow("loan row with a text amount")
        << QByteArray(R"({"id":1,"memberID":1,"type":"t","amount":"1",)"
                      R"("balance":0,"installmentCount":0,)"
                      R"("lendingDate":"2024-03-20","member":)"
                      R"({"membershipNumber":1}})")
        << QByteArray("loan");
    // The installment's own fields are there, but a list row needs the loan object too.
    QTest::newRow("installment row without loan")
        << QByteArray(R"({"id":1,"loanID":1,"amount":1,"number":1})") << QByteArray("installment");
    // A loanID of 3 calls for a loan object. With a null loanID the turn is read without a loan,
    // as turnRecords() shows.
    QTest::newRow("turn details with loanID but no loan")
        << QByteArray(R"({"id":1,"memberID":1,"status":"در انتظار","loanID":3,"date":"2024-03-20",)"
                      R"("dateOrder":-1,"member":{"membershipNumber":1}})")
        << QByteArray("turn");
    QTest::newRow("summary without member")
        << QByteArray(R"({"type":"عادی","amount":1})") << QByteArray("summary");
}

void TestLoanRecords::requiredKeys() {
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, kind);
    const Json object = parseJson(json);
    // The kind picks the parser. A kind other than the three named here falls through to
    // parseLoanSummary, so a new one needs its own branch.
    if (kind == "loan")
        QVERIFY_THROWS_EXCEPTION(ParseError, parseLoanListItem(object));
    else if (kind == "installment")
        QVERIFY_THROWS_EXCEPTION(ParseError, parseInstallmentListItem(object));
    else if (kind == "turn")
        QVERIFY_THROWS_EXCEPTION(ParseError, parseLoanTurnDetails(object));
    else
        QVERIFY_THROWS_EXCEPTION(ParseError, parseLoanSummary(object));
}

void TestLoanRecords::detailsAndSchedule() {
    const LoanDetails d = parseLoanDetails(parseJson(
        R"({"id":5,"memberID":4,"type":"عادی","amount":3,"balance":3,"installmentCount":2,)"
        R"("lendingDate":"2024-03-20T08:30:00Z","creator":{"firstName":"c","lastName":"d"},)"
        R"("member":{"membershipNumber":7},"installments":[{"id":2,"amount":2,"dueDate":"2024-04-20",)"
        R"("paid":true},{"id":1,"amount":1}]})"));
    QCOMPARE(d.installments.size(), 2);
    QCOMPARE(d.installments[0].id, 2); // in the order received
    QVERIFY(d.installments[0].paid);
    // The second entry has no "paid" key, which reads as not paid.
    QVERIFY(!d.installments[1].paid);
    // The JSON names a creator and no updater, so one is set and the other stays empty.
    QVERIFY(d.audit.creator);
    QVERIFY(!d.audit.updater);
    QVERIFY(!d.contribution);
    // One JSON form for schedule entries: no id when 0, no due date when absent, never "paid".
    LoanInstallment fresh{0, 500, JalaliDate(1403, 2, 1), true};
    // Neither the id of 0 nor the paid flag leaves a trace in the output. 1403/02/01 is 31 days
    // after 2024-03-20, which gives 2024-04-20.
    QCOMPARE(toJsonBytes(toJson(fresh)), QByteArray(R"({"amount":500,"dueDate":"2024-04-20"})"));
    // The amount is written as it stands, including a minus sign.
    QCOMPARE(toJsonBytes(toJson(ScheduledInstallment{4, -200, std::nullopt})),
             QByteArray(R"({"id":4,"amount":-200})"));
    const LoanDetails bare = parseLoanDetails(
        parseJson(R"({"id":5,"memberID":4,"type":"عادی","amount":3,"balance":3,"installmentCount":0,)"
                  R"("lendingDate":"2024-03-20T08:30:00Z","member":{"membershipNumber":7}})"));
    // A missing installment list reads as an empty one and missing audit fields as 0 and the empty
    // date; none of them is a parse error.
    QVERIFY(bare.installments.isEmpty());
    QCOMPARE(bare.audit.createdBy, 0);
    QCOMPARE(bare.audit.createdAt, emptyJalaliDate());
}

void TestLoanRecords::rowAfterSave() {
    LoanListItem read = parseLoanListItem(parseJson(loanRowJson));
    // The JSON gives no deferred count, so a value other than 0 is set here; otherwise a copied
    // value could not be told from a default.
    read.deferredInstallmentCount = 2;
    // The second argument replaces the balance, and an explicit 0 is not the same as std::nullopt:
    // here 1000000 becomes 0. Leaving out the third argument keeps the 5 installments.
    const LoanListItem copy = copyLoanListItem(read, 0);
    QCOMPARE(copy.balance, 0);
    QCOMPARE(copy.installmentCount, 5);
    QCOMPARE(copy.deferredInstallmentCount, 2);
    QCOMPARE(copy.nextInstallmentID, read.nextInstallmentID);
    QCOMPARE(copy.contribution, read.contribution);
    QCOMPARE(copy.fundAccount->title, QStringLiteral("ملی"));
    // The other way round, std::nullopt keeps the balance of 1000000 while the count goes from 5
    // to 6.
    const LoanListItem added = copyLoanListItem(read, std::nullopt, 6);
    QCOMPARE(added.balance, 1000000);
    QCOMPARE(added.installmentCount, 6);
    // The optional fields of a new row default to nothing.
    const LoanListItem made =
        makeLoanListItem(read, std::nullopt, read.member, std::nullopt, 0, std::nullopt);
    QCOMPARE(made.deferredInstallmentCount, 0);
    // The source row has next installment 30, a last due date and a fund account, but they are not
    // taken over by themselves. A caller who wants them in the new row has to pass them.
    QVERIFY(!made.nextInstallmentID && !made.lastInstallmentDueDate && !made.fundAccount);
    // The contribution id is part of the loan record and comes along with it, even though no
    // contribution object was passed.
    QCOMPARE(made.contributionID, std::optional<qint64>(11));
}

void TestLoanRecords::paidInstallments() {
    // The balance of 10 and the amount of 50 play no part in the text, which puts the paid count
    // before the total.
    LoanListItem row = lumpRow(12, 10, 50, std::nullopt);
    row.paidInstallmentCount = 3;
    QCOMPARE(paidInstallmentsText(row), QStringLiteral("3 از 12"));
}

// Together the cases pin down the rule: exactly one installment, and either a balance of 0 or a
// next installment of the whole loan amount.
void TestLoanRecords::lumpSum_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("balance");
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<std::optional<qint64>>("next");
    QTest::addColumn<bool>("lumpSum");
    QTest::newRow("one installment, settled")
        << 1 << qint64(0) << qint64(5000000) << std::optional<qint64>() << true;
    // The balance of 1000000 differs from the loan amount, so it is the next installment of
    // 5000000 that decides.
    QTest::newRow("one installment of the whole amount")
        << 1 << qint64(1000000) << qint64(5000000) << std::optional<qint64>(5000000) << true;
    // One unit short of the loan amount is enough to fail.
    QTest::newRow("one installment, smaller next")
        << 1 << qint64(1000000) << qint64(5000000) << std::optional<qint64>(4999999) << false;
    // With 10 still owed and no next amount to compare, neither condition holds.
    QTest::newRow("one installment, owing, no next")
        << 1 << qint64(10) << qint64(50) << std::optional<qint64>() << false;
    // The zero balance and the matching next amount would each pass for one installment; the count
    // of 2 overrules both.
    QTest::newRow("two installments never")
        << 2 << qint64(0) << qint64(50) << std::optional<qint64>(50) << false;
}

void TestLoanRecords::lumpSum() {
    QFETCH(int, count);
    QFETCH(qint64, balance);
    QFETCH(qint64, amount);
    QFETCH(std::optional<qint64>, next);
    QFETCH(bool, lumpSum);
    QCOMPARE(isLumpSumLoan(lumpRow(count, balance, amount, next)), lumpSum);
}

// Payment is looked at before the date: in the first case the due date 1402/12/01 is long past,
// and the status is still done.
void TestLoanRecords::dueStatus_data() {
    QTest::addColumn<std::optional<JalaliDate>>("due");
    QTest::addColumn<bool>("paid");
    QTest::addColumn<std::optional<DueDateStatus>>("status");
    // The clock stands at 1403/01/01 15:30 in Tehran.
    QTest::newRow("paid, overdue") << std::optional(JalaliDate(1402, 12, 1)) << true
                                   << std::optional(DueDateStatus::done);
    QTest::newRow("due tomorrow") << std::optional(JalaliDate(1403, 1, 2)) << false
                                  << std::optional(DueDateStatus::notArrived);
    // A due date without a time covers the whole day, so at 15:30 it has arrived but not passed.
    QTest::newRow("due today") << std::optional(JalaliDate(1403, 1, 1)) << false
                               << std::optional(DueDateStatus::arrived);
    // The year 1402 ends on 12/29, so this is the day before 1403/01/01, across the turn of the
    // year.
    QTest::newRow("due yesterday") << std::optional(JalaliDate(1402, 12, 29)) << false
                                   << std::optional(DueDateStatus::passed);
    QTest::newRow("due later today, by the time of day")
        << std::optional(JalaliDate(1403, 1, 1, ClockTime{12, 0, 0})) << false
        << std::optional(DueDateStatus::notArrived);
    // Without a due date there is no status, even though this installment is paid.
    QTest::newRow("no due date") << std::optional<JalaliDate>() << true << std::optional<DueDateStatus>();
}

void TestLoanRecords::dueStatus() {
    QFETCH(std::optional<JalaliDate>, due);
    QFETCH(bool, paid);
    QFETCH(std::optional<DueDateStatus>, status);
    // 12:00 UTC is 15:30 in Tehran. installmentDueStatus() is given no time and goes by this
    // clock, so the clock has to be set up before the call and stay alive through it.
    TestClock clock(QDateTime(QDate(2024, 3, 20), QTime(12, 0), Qt::UTC));
    Installment row;
    row.dueDate = due;
    // An installment counts as paid by having a payment date; no separate flag is set here.
    if (paid)
        row.paymentDate = JalaliDate(1403, 1, 1, ClockTime{12, 0, 0});
    QCOMPARE(installmentDueStatus(row), status);
}

void TestLoanRecords::installmentWritten() {
    Installment i;
    i.loanID = 7;
    i.amount = 1000;
    i.dueDate = JalaliDate(1403, 1, 1);
    // The id, fund, payment date and tracking code are not set, and their keys are left out rather
    // than written as 0 or null.
    QCOMPARE(toJsonBytes(toJson(i)), QByteArray(R"({"loanID":7,"amount":1000,"dueDate":"2024-03-20"})"));
    i.id = 3;
    i.fundID = 2;
    i.paymentDate = JalaliDate(1403, 1, 1, ClockTime{12, 0, 0});
    i.trackingCode = "t";
    // The due date has no time and is written as a plain date, while noon in Tehran goes out as
    // 08:30 UTC. Keys keep a fixed order whatever the order of assignment: the id was set after
    // the loan and still comes first.
    QCOMPARE(toJsonBytes(toJson(i)),
             QByteArray(R"({"id":3,"fundID":2,"loanID":7,"amount":1000,"dueDate":"2024-03-20",)"
                        R"("paymentDate":"2024-03-20T08:30:00Z","trackingCode":"t"})"));
    const InstallmentDetails d = parseInstallmentDetails(parseJson(
        R"({"installment":{"id":3,"loanID":7,"amount":1,"loan":{"memberID":4,"member":{"membershipNumber":1},)"
        R"("type":"عادی","amount":9}},"nextInstallments":null})"));
    // A null list is accepted and reads as no list.
    QVERIFY(!d.nextInstallments);
    // The missing fund reads as 0, the same value that the writer leaves out.
    QCOMPARE(d.fundID, 0);
    // The number and the flag do not occur in the details read above, so the caller supplies them.
    const InstallmentListItem row = makeInstallmentListItem(d, InstallmentLoanRow{}, 4, true);
    QCOMPARE(row.number, 4);
    QVERIFY(row.changedOtherInstallments);
}

void TestLoanRecords::turnRecords() {
    const LoanTurnDetails d = parseLoanTurnDetails(parseJson(
        R"({"id":1,"memberID":1,"status":"در انتظار","loanID":null,"loan":{"type":"عادی","amount":5},)"
        R"("date":"2024-03-20","dateOrder":1073741824,"member":{"membershipNumber":1}})"));
    QVERIFY(!d.loan); // no loan reference while "loanID" is null
    // The positive dateOrder marks a date whose day does not count, unlike LoanTurn::dayOrder,
    // which is written below as -1073741824.
    QVERIFY(!d.hasDay());
    LoanTurn t;
    t.memberID = 3;
    t.status = loanwords::turnWaiting;
    t.date = JalaliDate(1403, 1, 1, ClockTime{12, 0, 0});
    t.dateOrder = LoanTurn::dayOrder;
    // The turn has no id, loan, amount or description yet, and their keys are missing from the
    // output.
    QCOMPARE(toJsonBytes(toJson(t)), QByteArray(R"({"memberID":3,"status":"در انتظار",)"
                                                R"("date":"2024-03-20T08:30:00Z","dateOrder":-1073741824})"));
    t.id = 4;
    t.loanID = 8;
    t.amount = 100;
    t.description = "d";
    // The added keys go to fixed places among the old ones: loanID after the status, the amount
    // after dateOrder.
    QCOMPARE(toJsonBytes(toJson(t)),
             QByteArray(
                 R"({"id":4,"memberID":3,"status":"در انتظار","loanID":8,)"
                 R"("date":"2024-03-20T08:30:00Z","dateOrder":-1073741824,"amount":100,"description":"d"})"));
}

void TestLoanRecords::rowsEqualById() {
    LoanListItem a, b;
    QVERIFY(a == a);
    QVERIFY(!(a == b)); // id 0 only equals itself
    a.id = b.id = 3;
    b.amount = 9;
    // The amount of b was changed and the rows still compare equal. Comparing whole rows therefore
    // says nothing about changed fields; those have to be compared one by one.
    QVERIFY(a == b);
    MemberLoan m1, m2;
    // Default records of this type are unequal as well, so two rows that have no id yet are not
    // taken for one another.
    QVERIFY(!(m1 == m2));
    LoanTurnListItem t1, t2;
    t1.id = t2.id = 2;
    QVERIFY(t1 == t2);
}

namespace {

// An installment row of loan 8 holding `loan` (the object after "loan":).
InstallmentListItem installmentOfLoan(int id, const QString& loan) {
    // The first arg() fills both %1 places, so the id also serves as the installment number; the
    // second puts the loan object in for %2. The text holds Persian letters and the parser is
    // given bytes, hence toUtf8().
    return parseInstallmentListItem(parseJson(
        QStringLiteral(R"({"id":%1,"loanID":8,"amount":5,"number":%1,"dueDate":"2024-05-20","loan":%2})")
            .arg(id)
            .arg(loan)
            .toUtf8()));
}

// The data rows change this text by search and replace, so a pattern such as ":7," or ":12" has to
// occur in one place. A new field with the same digits would be changed along with the intended
// one.
const QString installmentLoanJson =
    QStringLiteral(R"({"id":8,"memberID":4,"amount":900,"installmentCount":12,"installmentsFundAccountID":3,)"
                   R"("installmentsFundAccount":{"id":3,"title":"ملت"},)"
                   R"("member":{"membershipNumber":7,"profile":{"firstName":"علی","lastName":"راد"}}})");

} // namespace

void TestLoanRecords::installmentsShareTheirLoan_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("shared");
    // The empty pair leaves the text unchanged: the installments differ in id and number, but
    // their loans are alike.
    QTest::newRow("alike") << QString() << QString() << true;
    QTest::newRow("borrower's name") << QStringLiteral("علی") << QStringLiteral("رضا") << false;
    QTest::newRow("membership number") << QStringLiteral(":7,") << QStringLiteral(":17,") << false;
    QTest::newRow("account title") << QStringLiteral("ملت") << QStringLiteral("سپه") << false;
    QTest::newRow("amount") << QStringLiteral(":900") << QStringLiteral(":901") << false;
    QTest::newRow("installment count") << QStringLiteral(":12") << QStringLiteral(":6") << false;
    // The borrower's id changes while the name and membership number stay the same, which is
    // enough to keep the loans apart.
    QTest::newRow("borrower") << QStringLiteral(R"("memberID":4)") << QStringLiteral(R"("memberID":5)")
                              << false;
    // The replacement adds a key inside the member object, so a field that the first loan lacks
    // must count as a difference too.
    QTest::newRow("withdrawn borrower")
        << QStringLiteral(R"("member":{)") << QStringLiteral(R"("member":{"withdrawalDate":"2024-01-01",)")
        << false;
    // The whole account object goes while installmentsFundAccountID stays at 3, and the loans
    // still count as different.
    QTest::newRow("no account") << QStringLiteral(R"("installmentsFundAccount":{"id":3,"title":"ملت"},)")
                                << QString() << false;
}

// Installments of one loan read alike hold one copy of it; one whose loan differs in any field holds its
// own; a row (or a copy of a row) that changes its loan changes only itself.
void TestLoanRecords::installmentsShareTheirLoan() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, shared);
    const InstallmentListItem a = installmentOfLoan(1, installmentLoanJson);
    QString other = installmentLoanJson;
    if (!from.isEmpty())
        other.replace(from, to);
    InstallmentListItem b = installmentOfLoan(2, other);
    // The two rows come from separate parse calls, so a shared copy means that equal loans are
    // recognised by their content.
    QCOMPARE(a.loan.sharesWith(b.loan), shared);
    // Shared or not, b has to read the values of its own JSON and not those of a.
    QCOMPARE(b.loan->member.profile->firstName,
             other.contains(QStringLiteral("رضا")) ? QStringLiteral("رضا") : QStringLiteral("علی"));
    // The word "title" occurs just in the account object, so finding it tells whether the account
    // was left in.
    QCOMPARE(b.loan->installmentsFundAccount.has_value(), other.contains(QStringLiteral("title")));

    QList<InstallmentListItem> rows{a, b};
    // Writing through the arrow must first give this row a loan of its own; otherwise the leader 9
    // and the amount 1 would show up in a, b and rows[0] when they share one copy.
    rows[1].loan->member.leaderID = 9;
    rows[1].loan->amount = 1;
    // The same in the other direction: rows[1] was copied from b, and the account that b drops
    // must remain in the copy.
    b.loan->installmentsFundAccount.reset();
    QVERIFY(!a.loan->member.leaderID && !rows[0].loan->member.leaderID);
    QCOMPARE(a.loan->amount, 900);
    QCOMPARE(rows[0].loan->amount, 900);
    QCOMPARE(a.loan->installmentsFundAccount->title, QStringLiteral("ملت"));
    QCOMPARE(rows[1].loan->member.leaderID, std::optional<qint64>(9));
    QCOMPARE(rows[1].loan->amount, 1);
    QCOMPARE(rows[1].loan->installmentsFundAccount.has_value(), other.contains(QStringLiteral("title")));
    QVERIFY(!b.loan->installmentsFundAccount && !b.loan->member.leaderID);
    // After its writes rows[1] shares with neither a nor b, even in the case where the loans began
    // as one copy.
    QVERIFY(!rows[1].loan.sharesWith(a.loan) && !rows[1].loan.sharesWith(b.loan));
    // A row built without a loan reads an empty one and writes one of its own.
    InstallmentListItem bare;
    QCOMPARE(bare.loan->installmentCount, 0);
    // The 3 must go into a loan of this row's own. If it reached the empty loan that new rows
    // read, the fresh row below would show 3 instead of 0.
    bare.loan->installmentCount = 3;
    QCOMPARE(InstallmentListItem().loan->installmentCount, 0);
}

void TestLoanRecords::reportColumns() {
    LoanListItem loan = parseLoanListItem(parseJson(loanRowJson));
    // Takes the base type, so loans, installments and turns go through the same lookup by column
    // title.
    const auto value = [](const ReportRow& row, QStringView title) {
        return row.columnValue(title.toString());
    };
    // This column has two forms: the balance as a number while something is owed, and the last
    // payment date as text once the balance is 0, as checked further down.
    QCOMPARE(value(loan, columns::loanBalanceSettlementDate), std::optional<ReportValue>(qint64(1000000)));
    QCOMPARE(value(loan, columns::paidInstallments), std::optional<ReportValue>(QStringLiteral("4 از 5")));
    QCOMPARE(value(loan, columns::deferredInstallments), std::optional<ReportValue>()); // empty when 0
    QCOMPARE(value(loan, columns::feeAmount), std::optional<ReportValue>(qint64(50000)));
    // The record holds the number 7, but the report gets it as text.
    QCOMPARE(value(loan, columns::membershipNumber), std::optional<ReportValue>(QStringLiteral("7")));
    // A title that the row does not know gives no value rather than an error.
    QCOMPARE(value(loan, QStringLiteral("ناشناخته")), std::optional<ReportValue>());
    loan.balance = 0;
    loan.contribution.reset();
    loan.lastInstallmentPaymentDate = JalaliDate(1403, 5, 31, ClockTime{12, 0, 0});
    QCOMPARE(value(loan, columns::loanBalanceSettlementDate),
             std::optional<ReportValue>(QStringLiteral("1403/05/31")));
    // Without a contribution the fee is the number 0, unlike the deferred count, whose 0 shows as
    // no value.
    QCOMPARE(value(loan, columns::feeAmount), std::optional<ReportValue>(qint64(0)));

    InstallmentListItem installment;
    installment.number = 3;
    installment.loan->installmentCount = 12;
    // The 3 is the installment's own number, and the 12 comes from the loan it holds.
    QCOMPARE(value(installment, columns::installmentNumber),
             std::optional<ReportValue>(QStringLiteral("3 از 12")));
    QCOMPARE(value(installment, columns::paymentDate), std::optional<ReportValue>());

    LoanTurnListItem turn;
    turn.date = JalaliDate(1403, 6, 31);
    turn.dateOrder = LoanTurn::monthOrder;
    // dateOrder decides how much of the date is shown: with monthOrder 1403/06/31 appears as its
    // month text, and with dayOrder the same date appears in its long form.
    QCOMPARE(value(turn, columns::turnDate), std::optional<ReportValue>(monthText(turn.date)));
    turn.dateOrder = LoanTurn::dayOrder;
    QCOMPARE(value(turn, columns::turnDate), std::optional<ReportValue>(jalaliLongText(turn.date, false)));
}

PELVORA_GUILESS_TEST(TestLoanRecords)
#include "tst_loan_records.moc"
