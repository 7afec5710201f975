/*
 * Tests the loan, installment and loan turn calls against a scripted server. A test scripts a
 * reply for a method and path, runs the call to its end, then compares the last request's body or
 * query byte for byte and checks what was read from the reply. The read tests also put a reply in
 * the cache and cut the connection to see which calls hand back stale data. Sample objects and
 * their JSON texts are defined side by side at the top and have to be changed together.
 */
#include "api/loans/installments/installment_api.h"
#include "api/loans/loan_api.h"
#include "api/loans/turns/loan_turn_api.h"
#include "model/loans/loan_words.h"
#include "support/harness/api_test_fixture.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// The 2 in the path is the fund id, so it has to agree with the FundId(2) that the tests pass to
// the calls.
const QByteArray loansPath = "/v1/fund/2/loan";
// Tehran is three and a half hours ahead of UTC here, so 12:00 is sent as 08:30Z. A body that
// carried the local time unconverted would fail the comparison.
const JalaliDate noon(1403, 1, 1, ClockTime{12, 0, 0}); // 2024-03-20T08:30:00Z in Tehran

// The fields set here are the ones spelled out in loanJson. Id, contribution and balance are left
// alone, so a test that needs them sets them itself.
LoanListItem newLoan() {
    LoanListItem loan;
    loan.fundAccountID = 1;
    loan.installmentsFundAccountID = 2;
    loan.memberID = 3;
    loan.type = loanwords::ordinary;
    loan.amount = 3000;
    loan.lendingDate = noon;
    return loan;
}

IncomeExpense fee() {
    IncomeExpense e;
    e.fundAccountID = 4;
    e.type = incomeExpenseLoanFeeType;
    e.amount = 60;
    e.date = noon;
    return e;
}

// The two amounts add up to the loan's 3000. The second installment has no due date, to cover the
// case where the date key is left out of the body.
QList<LoanInstallment> schedule() {
    return {LoanInstallment{0, 1000, JalaliDate(1403, 2, 1), false},
            LoanInstallment{0, 2000, std::nullopt, false}};
}

// Has no outer braces, so a test can put an id in front and the fee or installments behind. Key
// order matters because bodies are compared as bytes, not as parsed JSON.
const QByteArray loanJson = R"("fundAccountID":1,"installmentsFundAccountID":2,"memberID":3,"type":"عادی",)"
                            R"("amount":3000,"lendingDate":"2024-03-20T08:30:00Z")";
const QByteArray feeJson =
    R"({"fundAccountID":4,"type":"کارمزد وام","amount":60,"date":"2024-03-20T08:30:00Z"})";
// Due dates are sent as a day without a time: 1403/2/1 becomes 2024-04-20. The id of 0 and the
// false flag of each sample installment are not sent.
const QByteArray scheduleJson = R"([{"amount":1000,"dueDate":"2024-04-20"},{"amount":2000}])";

// The base class is built before these members, so its client and preferences are ready for them.
// All three APIs share that one client, which is why the fixture's last request can be checked
// whichever API made the call.
struct CallsFixture : ApiFixture {
    std::shared_ptr<LoanApi> loans = std::make_shared<LoanApi>(client, prefs);
    std::shared_ptr<InstallmentApi> installments = std::make_shared<InstallmentApi>(client, prefs);
    std::shared_ptr<LoanTurnApi> turns = std::make_shared<LoanTurnApi>(client, prefs);
};

} // namespace

// The REST calls of loans, installments and loan turns on real sockets: URLs, bodies, what is read from
// the replies, and the stale fallback of the reads.
class TestLoanCalls : public QObject {
    Q_OBJECT

private slots:
    void createLoanBodies_data();
    void createLoanBodies();
    void updateLoanBodies_data();
    void updateLoanBodies();
    void failedCreateWritesNothing();
    void settlement_data();
    void settlement();
    void listUrlsAndPages();
    void staleReads();
    void memberLoansHaveNoFallback();
    void payment_data();
    void payment();
    void installmentWrites();
    void turnWrites();
    void turnDetailsParseFailure();
};

// Two flags describe the schedule because it has three states: not given, given but empty, and
// filled. The body tells the first two apart as null and [].
void TestLoanCalls::createLoanBodies_data() {
    QTest::addColumn<bool>("withFee");
    QTest::addColumn<bool>("withSchedule");
    QTest::addColumn<bool>("emptySchedule");
    QTest::addColumn<bool>("withTurnAndRequest");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<std::optional<qint64>>("next");
    QTest::newRow("fee, schedule, turn and request")
        << true << true << false << true
        << QByteArray(R"({"loan":{)" + loanJson + R"(,"contribution":)" + feeJson + R"(,"installments":)" +
                      scheduleJson + R"(},"loanTurn":{"id":8},"request":{"id":9}})")
        << std::optional<qint64>(31);
    QTest::newRow("no schedule: null, and no next installment read")
        << false << false << false << false
        << QByteArray(R"({"loan":{)" + loanJson + R"(,"installments":null}})") << std::optional<qint64>();
    // The scripted reply still names installment 31 as the next one, yet none is expected on the
    // saved loan, since an empty schedule leaves nothing to come next.
    QTest::newRow("empty schedule: no next installment read")
        << false << true << true << false << QByteArray(R"({"loan":{)" + loanJson + R"(,"installments":[]}})")
        << std::optional<qint64>();
}

void TestLoanCalls::createLoanBodies() {
    QFETCH(bool, withFee);
    QFETCH(bool, withSchedule);
    QFETCH(bool, emptySchedule);
    QFETCH(bool, withTurnAndRequest);
    QFETCH(QByteArray, body);
    QFETCH(std::optional<qint64>, next);
    CallsFixture f;
    // One reply serves all rows, and it always carries a next installment id. The rows that expect
    // none therefore show that the id is ignored, not that it was missing.
    f.server.reply("POST", loansPath,
                   ScriptedReply::json(
                       201, R"({"data":{"loan":{"id":30,"contributionID":40,"nextInstallmentID":31}}})"));
    std::optional<QList<LoanInstallment>> installments;
    if (withSchedule)
        installments = emptySchedule ? QList<LoanInstallment>{} : schedule();
    // The request id comes before the turn id, and both have the same type, so swapping them would
    // still compile. The different numbers, 9 and 8, make a swap show up in the body.
    const LoanListItem saved = runTask(
        f.loans->createLoan(FundId(2), newLoan(), withFee ? std::optional(fee()) : std::nullopt, installments,
                            withTurnAndRequest ? std::optional<qint64>(9) : std::nullopt,
                            withTurnAndRequest ? std::optional<qint64>(8) : std::nullopt));
    QCOMPARE(f.last().body, body);
    QCOMPARE(f.last().query, QByteArray());
    QCOMPARE(saved.id, 30);
    QCOMPARE(saved.contributionID, std::optional<qint64>(40));
    QCOMPARE(saved.nextInstallmentID, next);
}

// The rows vary both what is sent and how much the server answers. The fee id on the saved loan
// depends on whether the reply holds a loan at all, not just on whether it holds a fee.
void TestLoanCalls::updateLoanBodies_data() {
    QTest::addColumn<bool>("withFee");
    QTest::addColumn<bool>("withSchedule");
    QTest::addColumn<std::optional<qint64>>("feeBefore");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<std::optional<qint64>>("contributionID");
    const std::optional<qint64> nine(9);
    // Puts the existing fee's id in just before the lending date, where the sent body has it. The
    // replacement changes its byte array in place, so it works on a copy and leaves loanJson as it
    // is for the other rows.
    const QByteArray plainBody =
        R"({"loan":{"id":30,)" +
        QByteArray(loanJson).replace(R"("lendingDate")", R"("contributionID":9,"lendingDate")") +
        R"(,"installments":null}})";
    // A committed save whose reply carries no loan keeps the row's fee.
    QTest::newRow("no loan in data") << false << false << nine << QByteArray(R"({"data":{}})") << plainBody
                                     << nine;
    QTest::newRow("no data") << false << false << nine << QByteArray("{}") << plainBody << nine;
    QTest::newRow("empty body") << false << false << nine << QByteArray() << plainBody << nine;
    // Here the reply does hold a loan, and that loan has no fee. This counts as an answer, so the
    // 9 from before is cleared, unlike in the rows above where no loan came back.
    QTest::newRow("loan without a fee") << false << false << nine << QByteArray(R"({"data":{"loan":{}}})")
                                        << plainBody << std::optional<qint64>();
    QTest::newRow("unchanged schedule sends null")
        << false << false << std::optional<qint64>() << QByteArray(R"({"data":{"loan":{}}})")
        << QByteArray(R"({"loan":{"id":30,)" + loanJson + R"(,"installments":null}})")
        << std::optional<qint64>();
    // The row starts without a fee, so the id 41 can only have come from the reply.
    QTest::newRow("new fee and schedule")
        << true << true << std::optional<qint64>() << QByteArray(R"({"data":{"loan":{"contributionID":41}}})")
        << QByteArray(R"({"loan":{"id":30,)" + loanJson + R"(,"contribution":)" + feeJson +
                      R"(,"installments":)" + scheduleJson + "}}")
        << std::optional<qint64>(41);
}

void TestLoanCalls::updateLoanBodies() {
    QFETCH(bool, withFee);
    QFETCH(bool, withSchedule);
    QFETCH(std::optional<qint64>, feeBefore);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, body);
    QFETCH(std::optional<qint64>, contributionID);
    CallsFixture f;
    f.server.reply("PUT", loansPath + "/30", ScriptedReply::json(200, reply));
    LoanListItem loan = newLoan();
    loan.id = 30;
    loan.contributionID = feeBefore;
    // The expected bodies contain no balance, and the replies don't either. Finding 77 on the
    // result shows that the saved loan starts from the one passed in and keeps what the reply
    // doesn't mention.
    loan.balance = 77; // never sent
    const LoanListItem saved =
        runTask(f.loans->updateLoan(FundId(2), loan, withFee ? std::optional(fee()) : std::nullopt,
                                    withSchedule ? std::optional(schedule()) : std::nullopt));
    QCOMPARE(f.last().body, body);
    QCOMPARE(saved.contributionID, contributionID);
    QCOMPARE(saved.balance, 77);
}

void TestLoanCalls::failedCreateWritesNothing() {
    CallsFixture f;
    f.server.reply("POST", loansPath, ScriptedReply::json(422, R"({"message":"مبلغ وام را وارد کنید."})"));
    // The server's refusal has to reach the caller as an exception with both the status and the
    // server's own message, unchanged.
    const ApiException e = expectThrow<ApiException>(
        f.loans->createLoan(FundId(2), newLoan(), std::nullopt, std::nullopt, std::nullopt, 8));
    QCOMPARE(e.statusCode, 422);
    QCOMPARE(e.message, QStringLiteral("مبلغ وام را وارد کنید."));
}

// Only an explicit true counts as a created installment. A missing key, missing data or an
// entirely empty body is still a successful settlement and reads as false instead of raising an
// error.
void TestLoanCalls::settlement_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("created");
    QTest::newRow("created") << QByteArray(R"({"data":{"installmentCreated":true}})") << true;
    QTest::newRow("key missing") << QByteArray(R"({"data":{}})") << false;
    QTest::newRow("data missing") << QByteArray(R"({})") << false;
    QTest::newRow("empty body") << QByteArray() << false;
}

void TestLoanCalls::settlement() {
    QFETCH(QByteArray, reply);
    QFETCH(bool, created);
    CallsFixture f;
    f.server.reply("PUT", loansPath + "/30/settlement", ScriptedReply::json(200, reply));
    QCOMPARE(runTask(f.loans->settleLoan(FundId(2), 30, noon)), created);
    // The settlement date travels as the payment date of an installment object, not as a field of
    // the loan.
    QCOMPARE(f.last().body, QByteArray(R"({"installment":{"paymentDate":"2024-03-20T08:30:00Z"}})"));
}

// Filter and cursor go into the query as percent-encoded JSON. The texts are compared in encoded
// form, so a change in key order or escaping fails here even if the meaning stays the same.
void TestLoanCalls::listUrlsAndPages() {
    CallsFixture f;
    f.server.reply(
        "GET", loansPath,
        ScriptedReply::json(200, R"({"data":{"items":[],"nextCursor":{"lendingDate":{"o":20}}}})"));
    const LoanPage page =
        runTask(f.loans->fetchLoanPage(FundId(2), makeLoanFilter({.type = {loanwords::ordinary}}),
                                       firstLoanCursor(LoanSortItem::lastLending)));
    QCOMPARE(f.last().query,
             QByteArray("filters=%7B%22type%22%3A%5B%22%D8%B9%D8%A7%D8%AF%DB%8C%22%5D%7D&cursor=%7B%22"
                        "lendingDate%22%3A%7B%7D%2C%22desc%22%3Atrue%7D"));
    QVERIFY(page.nextCursor);
    // The cursor for the next page has to come out as it came in. This reply gives no direction,
    // and none is added when the cursor is written again.
    QCOMPARE(toJsonBytes(toJson(*page.nextCursor)), QByteArray(R"({"lendingDate":{"o":20}})"));
    f.server.reply("GET", "/v1/fund/2/loan/turn/statistics",
                   ScriptedReply::json(200, R"({"data":{"statistics":{"count":4}}})"));
    QCOMPARE(runTask(f.turns->fetchLoanTurnStatistics(FundId(2), makeLoanTurnFilter())).count, 4);
    // A turn filter with nothing chosen still sends its member key, as null, while the empty
    // installment filter further down sends no keys at all.
    QCOMPARE(f.last().query, QByteArray("filters=%7B%22member%22%3Anull%7D"));
    f.server.reply(
        "GET", "/v1/fund/2/loan/installment",
        ScriptedReply::json(200, R"({"data":{"items":[{"id":1,"loanID":2,"amount":3,"number":1,)"
                                 R"("loan":{"memberID":3,"member":{"membershipNumber":1},"amount":9}}],)"
                                 R"("nextCursor":null}})"));
    const InstallmentPage installments = runTask(f.installments->fetchInstallmentPage(
        FundId(2), makeInstallmentFilter(), firstInstallmentCursor(InstallmentSortItem::unpaidDueDate)));
    QCOMPARE(installments.items.size(), 1);
    // A null cursor in the reply means there is no next page, so the page's optional is left
    // empty.
    QVERIFY(!installments.nextCursor);
    QCOMPARE(f.last().query, QByteArray("filters=%7B%7D&cursor=%7B%22unpaidDueDate%22%3A%7B%7D%7D"));
}

void TestLoanCalls::staleReads() {
    CallsFixture f;
    const QUrl summary = f.loans->summaryUrl(FundId(2), 30);
    // The path given to the cache helper has no version prefix, although the real URL checked
    // below does.
    f.cacheBody("/fund/2/loan/30/summary", "",
                R"({"data":{"loan":{"type":"عادی","amount":5,"member":{"firstName":"a","lastName":"b"}}}})");
    QCOMPARE(summary.path(), QStringLiteral("/v1/fund/2/loan/30/summary"));
    f.connectivity->setConnected(false);
    // With the connection gone and a cached reply at hand, the call still throws, but the
    // exception carries the old data. Its status is 0 because no server answered.
    const ApiException e = exactThrow<ApiException>(f.loans->fetchLoanSummary(FundId(2), 30));
    QCOMPARE(e.statusCode, 0);
    // Casting through a pointer gives null on a wrong or missing type instead of throwing, so the
    // check below can report it. The pointer leads into the exception object, which has to stay
    // alive while the summary is read.
    const LoanSummary* stale = std::any_cast<LoanSummary>(&e.cached);
    QVERIFY(stale);
    QCOMPARE(stale->amount, 5);
    // The cached loan lacks this key, and here that stays visible as an empty optional. A member's
    // loan in the next test reads the same gap as 0.
    QVERIFY(!stale->installmentsFundAccountID);
    // Without a cached reply the connection failure itself passes.
    exactThrow<ConnectionException>(f.loans->fetchLoan(FundId(2), 30));
    exactThrow<ConnectionException>(f.installments->fetchInstallment(FundId(2), 30));
    exactThrow<ConnectionException>(f.turns->fetchLoanTurn(FundId(2), 30));
}

// A matching reply is cached on purpose. The plain connection failure then shows that this call
// doesn't use the cache, and not merely that the cache was empty.
void TestLoanCalls::memberLoansHaveNoFallback() {
    CallsFixture f;
    const MemberLoanCursor cursor = firstMemberLoanCursor();
    // The URL comes from the API itself, so the cached entry gets the very query the call will
    // send. With a query typed by hand, a small difference would make the test pass for the wrong
    // reason.
    const QUrl url = f.loans->memberLoanPageUrl(FundId(2), 3, MemberLoanFilter{}, cursor);
    f.cacheBody("/fund/2/member/3/loan", url.query(QUrl::FullyEncoded),
                R"({"data":{"items":[],"nextCursor":null}})");
    f.connectivity->setConnected(false);
    exactThrow<ConnectionException>(f.loans->fetchMemberLoanPage(FundId(2), 3, MemberLoanFilter{}, cursor));
    f.connectivity->setConnected(true);
    f.server.reply(
        "GET", "/v1/fund/2/member/3/loan",
        ScriptedReply::json(200, R"({"data":{"items":[{"id":4,"type":"عادی","amount":5,"balance":1,)"
                                 R"("lendingDate":"2024-03-20T08:30:00Z"}],"nextCursor":{"desc":true}}})"));
    // Of the three filter values only the true one appears in the query; the false and the 0 are
    // left out.
    const MemberLoanPage page =
        runTask(f.loans->fetchMemberLoanPage(FundId(2), 3, MemberLoanFilter{false, true, 0}, cursor));
    QCOMPARE(
        f.last().query,
        QByteArray(
            "filters=%7B%22noTurn%22%3Atrue%7D&cursor=%7B%22lendingDate%22%3A%7B%7D%2C%22desc%22%3Atrue%7D"));
    QCOMPARE(page.items.at(0).installmentsFundAccountID, 0);
    // This reply gives only a direction. The missing date is written back as null, so the key is
    // present even though it has no value.
    QCOMPARE(toJsonBytes(toJson(*page.nextCursor)), QByteArray(R"({"lendingDate":null,"desc":true})"));
}

// The rows combine paying or removing a payment with asking or not asking for the next
// installment, which changes the query but not the body.
void TestLoanCalls::payment_data() {
    QTest::addColumn<std::optional<JalaliDate>>("date");
    QTest::addColumn<bool>("next");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<std::optional<qint64>>("nextId");
    QTest::newRow("pay with next") << std::optional(noon) << true
                                   << QByteArray(R"({"data":{"nextInstallment":{"id":6,"amount":10}}})")
                                   << QByteArray(R"({"installment":{"paymentDate":"2024-03-20T08:30:00Z"}})")
                                   << QByteArray("next=true") << std::optional<qint64>(6);
    QTest::newRow("pay, next not asked")
        << std::optional(noon) << false << QByteArray(R"({"data":{}})")
        << QByteArray(R"({"installment":{"paymentDate":"2024-03-20T08:30:00Z"}})") << QByteArray()
        << std::optional<qint64>();
    // Removing a payment is the same call without a date. The body must hold an explicit null,
    // since a missing key would not tell the server to clear anything.
    QTest::newRow("remove the payment")
        << std::optional<JalaliDate>() << false << QByteArray(R"({"data":{}})")
        << QByteArray(R"({"installment":{"paymentDate":null}})") << QByteArray() << std::optional<qint64>();
    // Asking for the next installment when none is left is a normal outcome: the reply's null
    // becomes an empty result, not an error.
    QTest::newRow("next asked, none left")
        << std::optional(noon) << true << QByteArray(R"({"data":{"nextInstallment":null}})")
        << QByteArray(R"({"installment":{"paymentDate":"2024-03-20T08:30:00Z"}})") << QByteArray("next=true")
        << std::optional<qint64>();
}

void TestLoanCalls::payment() {
    QFETCH(std::optional<JalaliDate>, date);
    QFETCH(bool, next);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, query);
    QFETCH(std::optional<qint64>, nextId);
    CallsFixture f;
    f.server.reply("PUT", "/v1/fund/2/loan/installment/5/payment", ScriptedReply::json(200, reply));
    const std::optional<ScheduledInstallment> result =
        runTask(f.installments->payInstallment(FundId(2), 5, date, next));
    QCOMPARE(f.last().body, body);
    QCOMPARE(f.last().query, query);
    // Turns the result into an optional id so one comparison covers both cases: the right
    // installment came back, or none did.
    QCOMPARE(result ? std::optional(result->id) : std::nullopt, nextId);
}

void TestLoanCalls::installmentWrites() {
    CallsFixture f;
    f.server.reply("POST", "/v1/fund/2/loan/installment",
                   ScriptedReply::json(201, R"({"data":{"installment":{"id":12}}})"));
    Installment i;
    i.loanID = 7;
    i.amount = 500;
    // The reply holds nothing but the new id. Loan 7 and amount 500 must be kept from the object
    // passed in, because the update below sends them from the returned installment.
    const Installment created = runTask(f.installments->createInstallment(FundId(2), i, 9));
    QCOMPARE(created.id, 12);
    QCOMPARE(f.last().body, QByteArray(R"({"installment":{"loanID":7,"amount":500},"request":{"id":9}})"));
    f.server.reply("PUT", "/v1/fund/2/loan/installment/12", ScriptedReply::json(200, "{}"));
    // The new installment's id, 99, is not sent, while the changed one keeps its 13 so the server
    // can find it. The negative amount goes out as it is, and the missing due date is left out.
    runTask(f.installments->updateInstallment(
        FundId(2), created, QList<ScheduledInstallment>{{13, -100, std::nullopt}},
        ScheduledInstallment{99, 100, JalaliDate(1403, 2, 1)}, std::nullopt));
    QCOMPARE(
        f.last().body,
        QByteArray(R"({"installment":{"id":12,"loanID":7,"amount":500},)"
                   R"("others":[{"id":13,"amount":-100}],"new":{"amount":100,"dueDate":"2024-04-20"}})"));
    // Without a new installment the whole key is left out, not sent as null.
    runTask(f.installments->updateInstallment(
        FundId(2), created, QList<ScheduledInstallment>{{13, 40, std::nullopt}}, std::nullopt, std::nullopt));
    QCOMPARE(
        f.last().body,
        QByteArray(R"({"installment":{"id":12,"loanID":7,"amount":500},"others":[{"id":13,"amount":40}]})"));
}

void TestLoanCalls::turnWrites() {
    CallsFixture f;
    f.server.reply("PUT", "/v1/fund/2/loan/turn/4/status", ScriptedReply::json(200, "{}"));
    // The loan id comes first and the turn id second. Here 30 has to end up in the body and 4 in
    // the path.
    runTask(f.turns->setLoanTurnLoan(FundId(2), 30, 4));
    QCOMPARE(f.last().body, QByteArray(R"({"loanTurn":{"loanID":30}})"));
    // Passing no loan sends an explicit null, which takes the loan off the turn.
    runTask(f.turns->setLoanTurnLoan(FundId(2), std::nullopt, 4));
    QCOMPARE(f.last().body, QByteArray(R"({"loanTurn":{"loanID":null}})"));
    f.server.reply("DELETE", "/v1/fund/2/loan/turn/4", ScriptedReply::json(200, "{}"));
    runTask(f.turns->deleteLoanTurn(FundId(2), 4));
    // A delete gives back nothing to compare, so the test counts the requests that reached the
    // path and expects exactly one.
    QCOMPARE(f.count("DELETE", "/v1/fund/2/loan/turn/4"), 1);
    f.server.reply("DELETE", "/v1/fund/2/loan/30/contribution", ScriptedReply::json(200, "{}"));
    runTask(f.loans->deleteLoanContribution(FundId(2), 30));
    QCOMPARE(f.count("DELETE", "/v1/fund/2/loan/30/contribution"), 1);
}

// The reply is valid JSON with status 200, so the error arises while the turn is built from it. It
// has to reach the caller as a ParseError and not as a half-filled turn.
void TestLoanCalls::turnDetailsParseFailure() {
    CallsFixture f;
    f.server.reply("GET", "/v1/fund/2/loan/turn/4",
                   ScriptedReply::json(200,
                                       R"({"data":{"loanTurn":{"id":4,"memberID":1,"status":"پرداخت شده",)"
                                       R"("loanID":3,"date":"2024-03-20","dateOrder":-1,)"
                                       R"("member":{"membershipNumber":1}}}})"));
    QVERIFY_THROWS_EXCEPTION(ParseError, runTask(f.turns->fetchLoanTurn(FundId(2), 4)));
}

PELVORA_GUILESS_TEST(TestLoanCalls)
#include "tst_loan_calls.moc"
