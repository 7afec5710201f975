/*
 * Runs the loan area's use cases against a scripted HTTP server and checks both what the caller
 * gets back and which requests went out. A test builds its own UseCaseFixture, scripts the replies
 * before the call, and runs the returned task with runTask, or with exactThrow or expectThrow when
 * it must fail. It then reads the recorded requests, or the preferences the call left behind.
 * Replies, cache and preferences live in the fixture, so calls within one test affect each other,
 * while separate tests do not.
 */
#include "api/ledger/income_expense_api.h"
#include "api/ledger/income_expense_use_cases.h"
#include "api/loans/installment_form_data.h"
#include "api/loans/installments/installment_api.h"
#include "api/loans/loan_api.h"
#include "api/loans/loan_use_cases.h"
#include "api/loans/turns/loan_turn_api.h"
#include "api/loans/turns/loan_turn_use_cases.h"
#include "model/funds/fund_preference_keys.h"
#include "model/loans/loan_words.h"
#include "support/harness/api_test_fixture.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Carries neither a loan id nor a member id or membership number. The checks below therefore
// expect 0 for the missing numbers, and a loan id that can only come from the caller's argument.
const QByteArray summaryReply =
    R"({"data":{"loan":{"installmentsFundAccountID":6,"type":"اضطراری","amount":900,)"
    R"("member":{"firstName":"a","lastName":"b"}}}})";

// The API objects share the base fixture's client and preferences, so a test can inspect what a
// use case stored. Members are initialised in declaration order: formData and saveTurn copy the
// pointers above them and must stay below.
struct UseCaseFixture : ApiFixture {
    std::shared_ptr<LoanApi> loans = std::make_shared<LoanApi>(client, prefs);
    std::shared_ptr<InstallmentApi> installments = std::make_shared<InstallmentApi>(client, prefs);
    std::shared_ptr<LoanTurnApi> turns = std::make_shared<LoanTurnApi>(client, prefs);
    GetInstallmentFormDataUseCase formData{installments, loans};
    SaveLoanTurnUseCase saveTurn{turns};
};

// Expected form for a new installment of loan 30 when just summaryReply is known. A failed
// QCOMPARE normally returns from this helper alone, so the test is marked failed but its caller
// runs on.
void checkEmptyOfSummary(const InstallmentDetails& d) {
    QCOMPARE(d.id, 0);
    QCOMPARE(d.fundID, 0);
    QCOMPARE(d.loanID, 30);
    // The installment's own amount stays 0; the loan's 900 is not taken over as a suggestion.
    QCOMPARE(d.amount, 0);
    QVERIFY(!d.dueDate && !d.paymentDate);
    QCOMPARE(d.audit.createdAt, emptyJalaliDate());
    QCOMPARE(d.audit.createdBy, 0);
    QCOMPARE(d.loan.installmentsFundAccountID, std::optional<qint64>(6));
    QCOMPARE(d.loan.type, loanwords::emergency);
    QCOMPARE(d.loan.amount, 900);
    QCOMPARE(d.loan.memberID, 0);
    QCOMPARE(d.loan.member.membershipNumber, 0);
    QCOMPARE(d.loan.member.profile, std::optional(PersonName{"a", "b"}));
}

// An id of 0 makes the save a POST, any other id used here a PUT. The date is fixed because the
// tests compare request bodies byte for byte.
LoanTurnListItem turn(qint64 id, qint64 dateOrder) {
    LoanTurnListItem t;
    t.id = id;
    t.memberID = 3;
    t.status = loanwords::turnWaiting;
    // Noon on 1403/1/1 is sent as 2024-03-20T08:30:00Z, three and a half hours behind the local
    // time.
    t.date = JalaliDate(1403, 1, 1, ClockTime{12, 0, 0});
    t.dateOrder = dateOrder;
    return t;
}

// Reports whether the save has written its preference. The task can finish before that write does,
// so the event loop is turned a few times first; without this a true result could be missed.
bool turnHasDayStored(const UseCaseFixture& f) {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(); // the preference is written without waiting
    return f.prefs->contains(prefkey::turnHasDay);
}

} // namespace

// The use cases of the loan area that do more than forward one call.
class TestLoanUseCases : public QObject {
    Q_OBJECT

private slots:
    void formDataOfInstallment();
    void formDataOfLoan();
    void formDataOfStaleSummary();
    void formDataFailurePasses();
    void saveTurnCreatesWithPrecondition();
    void saveTurnUpdates();
    void saveLoanChooses();
    void deleteIncomeExpense();
};

// With an installment id the form comes from the installment's own address. The loan id 30 is
// passed too, yet it must not trigger a summary request, and it may be absent altogether, as in
// the failing call.
void TestLoanUseCases::formDataOfInstallment() {
    UseCaseFixture f;
    f.server.reply("GET", "/v1/fund/2/loan/installment/5",
                   ScriptedReply::json(200, R"({"data":{"installment":{"id":5,"loanID":30,"amount":7,"loan":)"
                                            R"({"memberID":3,"member":{"membershipNumber":4},"type":"عادی",)"
                                            R"("amount":9}},"nextInstallments":[{"id":6,"amount":7}]}})"));
    const InstallmentDetails d = runTask(f.formData(FundId(2), 5, 30));
    QCOMPARE(d.id, 5);
    QCOMPARE(d.nextInstallments->size(), 1);
    QCOMPARE(f.count("GET", "/v1/fund/2/loan/30/summary"), 0);
    f.server.reply("GET", "/v1/fund/2/loan/installment/5",
                   ScriptedReply::json(404, R"({"message":"قسط یافت نشد."})"));
    const ApiException e = exactThrow<ApiException>(f.formData(FundId(2), 5, std::nullopt));
    QCOMPARE(e.statusCode, 404);
    QCOMPARE(e.message, QStringLiteral("قسط یافت نشد."));
}

// Without an installment id the loan's summary fills the loan part of an otherwise blank form.
void TestLoanUseCases::formDataOfLoan() {
    UseCaseFixture f;
    f.server.reply("GET", "/v1/fund/2/loan/30/summary", ScriptedReply::json(200, summaryReply));
    checkEmptyOfSummary(runTask(f.formData(FundId(2), std::nullopt, 30)));
}

// A failed summary request still offers its cached reply, but converted: the error must hold
// InstallmentDetails, the type a form data caller looks for, and not the LoanSummary that was
// cached.
void TestLoanUseCases::formDataOfStaleSummary() {
    UseCaseFixture f;
    f.cacheBody("/fund/2/loan/30/summary", "", summaryReply);
    f.server.reply("GET", "/v1/fund/2/loan/30/summary",
                   ScriptedReply::json(503, R"({"message":"سرور در دسترس نیست."})"));
    // The summary call's own failure, then the form data's: the same status and message.
    const ApiException original = exactThrow<ApiException>(f.loans->fetchLoanSummary(FundId(2), 30));
    const ApiException e = exactThrow<ApiException>(f.formData(FundId(2), std::nullopt, 30));
    QCOMPARE(e.statusCode, 503);
    QCOMPARE(e.message, original.message);
    QVERIFY(!e.message.isEmpty());
    // Given a pointer, any_cast returns null on a type mismatch instead of throwing, so this
    // checks the type held.
    QVERIFY(!std::any_cast<LoanSummary>(&e.cached));
    const InstallmentDetails* stale = std::any_cast<InstallmentDetails>(&e.cached);
    QVERIFY(stale);
    checkEmptyOfSummary(*stale);
}

// Failures that have nothing cached to convert keep their own type: offline gives
// ConnectionException, and a reply whose loan type is a number gives ParseError.
void TestLoanUseCases::formDataFailurePasses() {
    UseCaseFixture f;
    f.connectivity->setConnected(false); // no cached reply either
    exactThrow<ConnectionException>(f.formData(FundId(2), std::nullopt, 30));
    f.connectivity->setConnected(true);
    f.server.reply("GET", "/v1/fund/2/loan/30/summary",
                   ScriptedReply::json(200, R"({"data":{"loan":{"type":1}}})"));
    QVERIFY_THROWS_EXCEPTION(ParseError, runTask(f.formData(FundId(2), std::nullopt, 30)));
}

// Follows a new turn through a refusal and a confirmed retry. The two scripted replies are used in
// order, 412 and then 201, so the order of the two saves matters.
void TestLoanUseCases::saveTurnCreatesWithPrecondition() {
    UseCaseFixture f;
    f.server.script("POST", "/v1/fund/2/loan/turn",
                    {ScriptedReply::json(412, R"({"message":"برای این عضو نوبت ثبت شده است."})"),
                     ScriptedReply::json(201, R"({"data":{"loanTurn":{"id":14}}})")});
    // No flag counts as the precondition; the refusal reaches the caller and nothing is remembered.
    const ApiException refused =
        expectThrow<ApiException>(f.saveTurn(std::nullopt, FundId(2), 9, turn(0, 1073741824)));
    QCOMPARE(refused.statusCode, 412);
    QCOMPARE(refused.message, QStringLiteral("برای این عضو نوبت ثبت شده است."));
    QCOMPARE(f.last().query, QByteArray("precondition=nonduplicate"));
    // A new turn is sent without an id key, and the 9 goes beside it as the request's id.
    QCOMPARE(f.last().body,
             QByteArray(R"({"loanTurn":{"memberID":3,"status":"در انتظار",)"
                        R"("date":"2024-03-20T08:30:00Z","dateOrder":1073741824},"request":{"id":9}})"));
    // Has to run before the second save, which does write the preference.
    QVERIFY(!turnHasDayStored(f));
    // Confirmed: saved again without the flag.
    const LoanTurnListItem saved = runTask(f.saveTurn(false, FundId(2), 9, turn(0, 1073741824)));
    QCOMPARE(saved.id, 14);
    QCOMPARE(f.last().query, QByteArray());
    QVERIFY(turnHasDayStored(f));
    // A dateOrder of 1073741824 leaves false here; the save with LoanTurn::dayOrder in
    // saveTurnUpdates leaves true.
    QCOMPARE(f.prefs->getBool(prefkey::turnHasDay), std::optional<bool>(false));
}

// A turn with an id is updated: the id is in the body, the request's 9 is left out, and no
// precondition is added even though the flag is true.
void TestLoanUseCases::saveTurnUpdates() {
    UseCaseFixture f;
    f.server.reply("PUT", "/v1/fund/2/loan/turn/4", ScriptedReply::json(200, "{}"));
    runTask(f.saveTurn(true, FundId(2), 9, turn(4, LoanTurn::dayOrder)));
    QCOMPARE(f.server.requestCount(), 1);
    QCOMPARE(f.last().method, QByteArray("PUT"));
    QCOMPARE(f.last().query, QByteArray());
    QCOMPARE(f.last().body, QByteArray(R"({"loanTurn":{"id":4,"memberID":3,"status":"در انتظار",)"
                                       R"("date":"2024-03-20T08:30:00Z","dateOrder":-1073741824}})"));
    QVERIFY(turnHasDayStored(f));
    QCOMPARE(f.prefs->getBool(prefkey::turnHasDay), std::optional<bool>(true));
}

// The loan's id of 30 selects PUT. The 9 and 8 passed last must then add neither a request nor a
// loanTurn key, and a reply with an empty loan is accepted.
void TestLoanUseCases::saveLoanChooses() {
    UseCaseFixture f;
    f.server.reply("PUT", "/v1/fund/2/loan/30", ScriptedReply::json(200, R"({"data":{"loan":{}}})"));
    LoanListItem loan;
    loan.id = 30;
    loan.type = loanwords::ordinary;
    runTask(SaveLoanUseCase(f.loans)(FundId(2), loan, std::nullopt, std::nullopt, 9, 8));
    QCOMPARE(f.last().method, QByteArray("PUT"));
    QVERIFY(!f.last().body.contains("request"));
    QVERIFY(!f.last().body.contains("loanTurn"));
}

// With a loan id the fee is deleted through that loan's contribution and entry 11 gets no request
// of its own; without one, the entry itself is deleted.
void TestLoanUseCases::deleteIncomeExpense() {
    UseCaseFixture f;
    // The loan repository is the ledger's fee remover.
    const DeleteIncomeExpenseUseCase remove(std::make_shared<IncomeExpenseApi>(f.client, f.prefs), f.loans);
    f.server.reply("DELETE", "/v1/fund/2/loan/30/contribution", ScriptedReply::json(200, "{}"));
    f.server.reply("DELETE", "/v1/fund/2/incomeexpense/11", ScriptedReply::json(200, "{}"));
    runTask(remove(FundId(2), 11, 30));
    QCOMPARE(f.count("DELETE", "/v1/fund/2/loan/30/contribution"), 1);
    QCOMPARE(f.count("DELETE", "/v1/fund/2/incomeexpense/11"), 0);
    runTask(remove(FundId(2), 11, std::nullopt));
    QCOMPARE(f.count("DELETE", "/v1/fund/2/incomeexpense/11"), 1);
    // Two calls, two requests: neither call sent both deletes.
    QCOMPARE(f.server.requestCount(), 2);
    // A failure of the fee's delete reaches the caller.
    f.server.reply("DELETE", "/v1/fund/2/loan/30/contribution",
                   ScriptedReply::json(404, R"({"message":"x"})"));
    QCOMPARE(expectThrow<ApiException>(remove(FundId(2), 11, 30)).statusCode, 404);
}

// The Q_OBJECT class is defined in a .cpp, so the moc output has to be included after it;
// otherwise its meta-object is missing at link time.
PELVORA_GUILESS_TEST(TestLoanUseCases)
#include "tst_loan_use_cases.moc"
