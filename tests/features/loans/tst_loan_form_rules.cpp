/*
 * Checks the loan form from field texts to the saved loan. The first tests drive the handlers that
 * fill one plan field from another, with money and dates as text the way a user would type them.
 * The next ones infer a plan from loaded installments, change single form values and check whether
 * amounts or due dates have to be rebuilt. The last ones run loanFormSave on a new loan and on an
 * edited one. The helpers build on each other: editInput starts from newLoanInput, adds a loan
 * made by loaded, and writes its inferred plan back into the fields.
 */
#include "core/l10n/money.h"
#include "features/loans/loans/loan_form_body.h"
#include "features/loans/loans/loan_plan_fields.h"
#include "features/loans/loans/loan_schedule_change.h"
#include "support/harness/metatypes.h"
#include "support/harness/row_texts.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

using Interval = LoanInstallmentInterval;

// The default lending date is day 31, so one month on is clamped to 1402/07/30 and the tests cover
// that clamping as they go. The interval stays at its default, which the date checks below show to
// be monthly.
LoanPlanFields fields(qint64 amount, const QString& count,
                      const QString& lending = QStringLiteral("1402/06/31")) {
    LoanPlanFields f;
    f.loanAmount = money(amount);
    f.count = count;
    f.lendingDate = lending;
    return f;
}

// A loaded loan of amount A lent on 1402/06/31 with the installments' amounts, monthly from the lending date.
LoanDetails loaded(qint64 amount, const QList<qint64>& amounts) {
    LoanDetails d;
    d.id = 5;
    d.amount = amount;
    d.lendingDate = JalaliDate(1402, 6, 31, ClockTime{12, 0, 0});
    // Ids start at 101. Every due date is counted from the lending date and not from the one
    // before, so a clamped day does not carry on: the twelfth falls on 1403/06/31, not on day 30.
    for (int k = 1; k <= amounts.size(); ++k)
        d.installments << LoanInstallment{100 + k, amounts[k - 1],
                                          addJalaliMonths(JalaliDate(1402, 6, 31), k), false};
    return d;
}

// The form's values as they stand right after loading `d` (nothing edited).
ScheduleFormValues unchanged(const LoanDetails& d, const InferredLoanPlan& inferred) {
    ScheduleFormValues v;
    v.amount = d.amount;
    v.lendingDate = d.lendingDate;
    v.regularVariable = inferred.regularVariable;
    // With variable amounts there is no regular amount, so the value is left empty.
    v.regular = inferred.regularVariable ? std::nullopt : inferred.plan.regularAmount;
    v.odd = inferred.plan.oddAmount;
    v.position = inferred.plan.oddPosition;
    v.interval = inferred.plan.interval;
    v.lastDueDate = inferred.plan.lastDueDate;
    return v;
}

// A form on a new loan of 120,000,000 in 12 monthly installments from 1402/06/31 with a fee.
LoanFormInput newLoanInput(qint64 fee) {
    LoanFormInput in;
    in.loanAccount = FundAccountRef(2, QStringLiteral("ملی"));
    in.installmentsAccountId = 3;
    in.feeAccountId = 4;
    in.borrower = makeMemberBrief(7, PersonName{});
    in.plan = fields(120'000'000, "12");
    // Runs the handler in place of typing the plan: it fills the last due date and suggests
    // 120,000,000 / 12 = 10,000,000 per installment.
    onInstallmentCountChanged(in.plan, rial);
    // A fee of 0 becomes an empty field, as in a form where no fee was entered.
    in.feeAmount = fee ? money(fee) : QString();
    // Blank but not empty, so newLoanSave can check that it is stored as absent.
    in.description = QStringLiteral("  ");
    return in;
}

// The same loan loaded for an edit: stored with its fee, the first installment paid, opened from its row.
LoanFormInput editInput() {
    // The fee of 2,000,000 equals the stored contribution below, and the other values match too,
    // so saving this input as it stands counts as no edit.
    LoanFormInput in = newLoanInput(2'000'000);
    LoanDetails d = loaded(120'000'000, QList<qint64>(12, 10'000'000));
    d.fundAccountID = 2;
    d.installmentsFundAccountID = 3;
    d.memberID = 7;
    d.type = QStringLiteral("عادی");
    // One of the twelve installments is paid: 120,000,000 - 10,000,000 = 110,000,000.
    d.balance = 110'000'000;
    d.installmentCount = 12;
    d.contributionID = 55;
    d.contribution = LoanContribution{4, 2'000'000};
    d.installments[0].paid = true;
    LoadedLoan l;
    l.details = d;
    const InferredLoanPlan inferred = inferLoanPlan(d.amount, d.lendingDate, d.installments);
    l.plan = inferred.plan;
    // These figures belong to the list row the form was opened from. editSave expects them back
    // untouched when the schedule does not change. The next installment is 102 because 101 is
    // paid.
    LoanListItem row;
    row.id = 5;
    row.paidInstallmentCount = 1;
    row.deferredInstallmentCount = 2;
    row.nextInstallmentID = 102;
    row.lastInstallmentDueDate = JalaliDate(1403, 6, 31);
    l.row = row;
    in.loanId = 5;
    in.loaded = l;
    // The fields and the loaded plan come from the same inference, so an edit made afterwards is
    // the one difference the save can find.
    applyInferredPlan(in.plan, inferred, rial);
    return in;
}

} // namespace

// Declared at global scope so that QVariant can carry both types through the test tables.
Q_DECLARE_METATYPE(ScheduleChange)
Q_DECLARE_METATYPE(LoanDetails)

// The loan form's plan rules over its field texts, and what an edit changes in the schedule.
class TestLoanFormRules : public QObject {
    Q_OBJECT

private slots:
    void suggestionOnTheFields();
    void typedAmounts();
    void countAndInterval();
    void oddFieldShown();
    void loadedPlanBackToFields();
    void scheduleChange_data();
    void scheduleChange();
    void confirmationTexts();
    void unchangedLoan();
    void newLoanSave();
    void editSave_data();
    void editSave();
};

// 10,000,000 / 3 is rounded down to 3,330,000, and the odd installment takes the rest: 10,000,000
// - 2 × 3,330,000 = 3,340,000. Which end the odd one sits at is the user's choice and is kept.
void TestLoanFormRules::suggestionOnTheFields() {
    LoanPlanFields f = fields(10'000'000, "3");
    f.position = OddPosition::last;
    suggestInstallmentAmounts(f, rial);
    QCOMPARE(f.regular, money(3'330'000));
    QCOMPARE(f.odd, money(3'340'000));
    QCOMPARE(f.position, OddPosition::last); // unchanged
    // Below 10 per installment both fields are cleared; with one installment nothing changes.
    f.loanAmount = money(25);
    suggestInstallmentAmounts(f, rial);
    QVERIFY(f.regular.isEmpty() && f.odd.isEmpty());
    LoanPlanFields one = fields(1000, "1");
    // The text is no amount at all, so any write to the field would show.
    one.regular = QStringLiteral("x");
    suggestInstallmentAmounts(one, rial);
    QCOMPARE(one.regular, QStringLiteral("x"));
    // "متغیر" is left alone.
    LoanPlanFields variable = fields(1000, "3");
    variable.regular = variableAmountText();
    variable.odd = money(7);
    suggestInstallmentAmounts(variable, rial);
    QCOMPARE(variable.regular, variableAmountText());
    QCOMPARE(variable.odd, money(7));
    // An amount field holding no money text reads 0.
    LoanPlanFields junk = fields(0, "3");
    // With the amount read as 0, each share is under 10 and no suggestion is made.
    junk.loanAmount = QStringLiteral("abc");
    suggestInstallmentAmounts(junk, rial);
    QVERIFY(junk.regular.isEmpty());
}

void TestLoanFormRules::typedAmounts() {
    LoanPlanFields f = fields(100, "3");
    // The odd amount is what the other installments leave: 100 - 2 × 30 = 40.
    f.regular = money(30);
    deriveOddFromRegular(f, rial);
    QCOMPARE(f.odd, money(40));
    f.regular = money(50); // the rest would be 0
    deriveOddFromRegular(f, rial);
    QVERIFY(f.odd.isEmpty());
    // The reverse way: (100 - 40) / 2 = 30.
    f.odd = money(40);
    deriveRegularFromOdd(f, rial);
    QCOMPARE(f.regular, money(30));
    // 100 - 41 = 59 does not split evenly over two installments, so the regular field is cleared
    // and not rounded.
    f.odd = money(41);
    deriveRegularFromOdd(f, rial);
    QVERIFY(f.regular.isEmpty());
    // In tomans the same rials are read and written.
    LoanPlanFields t;
    // The amounts are given in rials and formatted as tomans. Reading and writing must use the
    // same currency, or the result would be off by a factor of ten: 100,000 - 2 × 30,000 = 40,000.
    t.loanAmount = formatMoney(Currency::toman, 100'000);
    t.count = QStringLiteral("3");
    t.regular = formatMoney(Currency::toman, 30'000);
    deriveOddFromRegular(t, Currency::toman);
    QCOMPARE(t.odd, formatMoney(Currency::toman, 40'000));
}

void TestLoanFormRules::countAndInterval() {
    // A new loan: 12 months from 1402/06/31 with the suggestion.
    LoanPlanFields f = fields(100'000'000, "12");
    // A change of count refreshes both the last due date and the suggestion: 100,000,000 / 12 is
    // rounded down to 8,330,000.
    onInstallmentCountChanged(f, rial);
    QCOMPARE(f.lastDueDate, QStringLiteral("1403/06/31"));
    QCOMPARE(f.regular, money(8'330'000));
    // The interval and the lending date move just the last due date, so these two handlers take no
    // currency.
    onIntervalChanged(f, Interval::week2);
    QCOMPARE(f.interval, Interval::week2);
    QCOMPARE(f.lastDueDate, QStringLiteral("1402/12/18")); // 168 days on
    // Assigning the text does not recalculate anything; the handler has to be called after it.
    f.lendingDate = QStringLiteral("1403/06/31");
    onLendingDateChanged(f);
    QCOMPARE(f.lastDueDate, QStringLiteral("1403/12/18"));
    // One installment: its due date is L plus one step, and a new lending date leaves it.
    LoanPlanFields one = fields(1000, "1");
    onInstallmentCountChanged(one, rial);
    QCOMPARE(one.lastDueDate, QStringLiteral("1402/07/30"));
    one.lendingDate = QStringLiteral("1402/01/01");
    onLendingDateChanged(one);
    QCOMPARE(one.lastDueDate, QStringLiteral("1402/07/30"));
    // A count of 1 without interval clears it; "متغیر" leaves it; a count of 0 too.
    one.interval.reset();
    onInstallmentCountChanged(one, rial);
    QVERIFY(one.lastDueDate.isEmpty());
    LoanPlanFields variable = fields(1000, "3");
    // With a variable interval the last date cannot be counted from the lending date, so the date
    // already entered stays.
    variable.interval = Interval::variable;
    variable.lastDueDate = QStringLiteral("1402/09/01");
    fillLastDueDate(variable);
    QCOMPARE(variable.lastDueDate, QStringLiteral("1402/09/01"));
    LoanPlanFields none = fields(1000, "0");
    onInstallmentCountChanged(none, rial);
    QVERIFY(none.lastDueDate.isEmpty());
    // Counts are clamped to 120; junk reads 0; an unreadable lending date leaves the field.
    QCOMPARE(planCount(QStringLiteral("999")), 120);
    QCOMPARE(planCount(QStringLiteral("۱۲")), 12);
    QCOMPARE(planCount(QStringLiteral("x")), 0);
    // "1402/1" is an unfinished date. Keeping the field avoids wiping the last due date while the
    // lending date is still being typed.
    LoanPlanFields badDate = fields(1000, "3", QStringLiteral("1402/1"));
    badDate.lastDueDate = QStringLiteral("kept");
    onInstallmentCountChanged(badDate, rial);
    QCOMPARE(badDate.lastDueDate, QStringLiteral("kept"));
}

void TestLoanFormRules::oddFieldShown() {
    LoanPlanFields f = fields(120, "12");
    f.regular = money(10);
    // The pelvora:: prefix is needed because the test slot has the same name and hides the free
    // function inside the class. Here 12 × 10 = 120 leaves nothing over.
    QVERIFY(!pelvora::oddFieldShown(f)); // n·R = A
    // 12 × 9 = 108 falls short of 120, so an odd installment has to make up the rest.
    f.regular = money(9);
    QVERIFY(pelvora::oddFieldShown(f));
    f.regular.clear(); // reads 0
    QVERIFY(pelvora::oddFieldShown(f));
    f.regular = variableAmountText();
    QVERIFY(!pelvora::oddFieldShown(f));
    // A single installment cannot have an odd one beside it, so the field stays hidden although 9
    // is not 120.
    f.count = QStringLiteral("1");
    f.regular = money(9);
    QVERIFY(!pelvora::oddFieldShown(f));
}

void TestLoanFormRules::loadedPlanBackToFields() {
    // One amount differs from the others and comes first, so 20 is read as the regular amount and
    // 10 as the odd one at the first position.
    const LoanDetails d = loaded(50, {10, 20, 20});
    LoanPlanFields f;
    applyInferredPlan(f, inferLoanPlan(d.amount, d.lendingDate, d.installments), rial);
    QCOMPARE(f.count, QStringLiteral("3"));
    QCOMPARE(f.regular, money(20));
    QCOMPARE(f.odd, money(10));
    QCOMPARE(f.position, OddPosition::first);
    QCOMPARE(f.interval, Interval::month1);
    // Three months after 1402/06/31, clamped to the 30 days of the ninth month.
    QCOMPARE(f.lastDueDate, QStringLiteral("1402/09/30"));
    const LoanDetails variable = loaded(60, {10, 20, 30});
    // Applied over the same fields on purpose: the odd 10 left from the first loan has to be
    // cleared.
    applyInferredPlan(f, inferLoanPlan(variable.amount, variable.lendingDate, variable.installments), rial);
    QCOMPARE(f.regular, variableAmountText());
    QVERIFY(f.odd.isEmpty());
    // The save reads the fields back: "متغیر" as 0.
    f.lendingDate = QStringLiteral("1402/06/31");
    f.loanAmount = money(60);
    const LoanPlanInput input = loanPlanInput(f);
    QCOMPARE(input.regular, 0);
    QCOMPARE(input.count, 3);
    QCOMPARE(input.amount, 60);
    QCOMPARE(oddAmountLabel(OddPosition::last), QStringLiteral("مبلغ آخرین قسط"));
}

void TestLoanFormRules::scheduleChange_data() {
    QTest::addColumn<LoanDetails>("details");
    // A list of edits separated by spaces, applied one by one in scheduleChange; an empty text
    // edits nothing.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<ScheduleChange>("expected");
    QTest::addColumn<QString>("subject");
    // The first flag says the installment amounts are rebuilt, the second their due dates.
    const ScheduleChange none{false, false}, amounts{true, false}, dates{false, true}, both{true, true};
    const LoanDetails empty = loaded(1000, {});
    const LoanDetails one = loaded(1000, {1000});
    // The one installment covers 400 of 1000, so it does not follow the loan amount and an amount
    // edit leaves it alone.
    const LoanDetails partOne = loaded(1000, {400}); // one installment below the loan amount
    // 12 × 10 = 120 with nothing over, so the odd field is not in use and a value in it changes
    // nothing.
    const LoanDetails twelve = loaded(120, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10});
    // Regular 10 with 30 at the end. Here the odd amount and its position do count.
    const LoanDetails odd = loaded(50, {10, 10, 30});
    // Three different amounts follow no plan, so a new loan amount cannot be spread over them,
    // while their due dates can still move with the lending date.
    const LoanDetails variable = loaded(60, {10, 20, 30});
    QTest::newRow("none loaded, amount changed") << empty << "amount" << none << "";
    QTest::newRow("one, nothing") << one << "" << none << "";
    QTest::newRow("one, amount") << one << "amount" << amounts << "مبلغ قسط";
    QTest::newRow("one below the amount, amount") << partOne << "amount" << none << "";
    QTest::newRow("one, due date") << one << "due" << dates << "سررسید قسط";
    QTest::newRow("one, amount and due date") << one << "amount due" << both << "مبلغ و سررسید قسط";
    QTest::newRow("twelve, nothing") << twelve << "" << none << "";
    QTest::newRow("twelve, description only: odd field ignored") << twelve << "odd" << none << "";
    QTest::newRow("twelve, amount") << twelve << "amount" << amounts << "مبلغ اقساط";
    QTest::newRow("twelve, regular") << twelve << "regular" << amounts << "مبلغ اقساط";
    QTest::newRow("twelve, lending date") << twelve << "lending" << dates << "سررسید اقساط";
    QTest::newRow("twelve, interval") << twelve << "interval" << dates << "سررسید اقساط";
    QTest::newRow("twelve, amount and interval")
        << twelve << "amount interval" << both << "مبلغ و سررسید اقساط";
    QTest::newRow("odd last, odd amount") << odd << "odd" << amounts << "مبلغ اقساط";
    QTest::newRow("odd last, position") << odd << "position" << amounts << "مبلغ اقساط";
    QTest::newRow("variable amounts, amount") << variable << "amount" << none << "";
    QTest::newRow("variable amounts, lending date") << variable << "lending" << dates << "سررسید اقساط";
    // With a variable interval the due dates do not follow from the lending date, so moving it
    // rebuilds nothing.
    QTest::newRow("variable interval, lending date") << variable << "variableInterval lending" << none << "";
}

void TestLoanFormRules::scheduleChange() {
    QFETCH(LoanDetails, details);
    QFETCH(QString, edit);
    QFETCH(ScheduleChange, expected);
    QFETCH(QString, subject);
    const InferredLoanPlan inferred =
        inferLoanPlan(details.amount, details.lendingDate, details.installments);
    // Starts from values equal to the loaded plan, so a reported change comes from the edits
    // below.
    ScheduleFormValues v = unchanged(details, inferred);
    // The list is searched for whole words, so "variableInterval" does not also trigger
    // "interval". Skipping empty parts turns an empty cell into an empty list.
    const QStringList edits = edit.split(' ', Qt::SkipEmptyParts);
    if (edits.contains("amount"))
        v.amount += 10;
    if (edits.contains("regular"))
        v.regular = *v.regular + 1;
    // The plan may hold no odd amount, as with the twelve equal installments; 5 is then entered as
    // if typed into the unused field.
    if (edits.contains("odd"))
        v.odd = v.odd.value_or(0) + 5;
    if (edits.contains("position"))
        v.position = OddPosition::first;
    if (edits.contains("lending"))
        v.lendingDate = v.lendingDate.addDays(1);
    // The loaded schedules are monthly, so two months is a real change.
    if (edits.contains("interval"))
        v.interval = Interval::month2;
    if (edits.contains("variableInterval"))
        v.interval = Interval::variable;
    if (edits.contains("due"))
        v.lastDueDate = v.lastDueDate->addDays(3);
    const ScheduleChange got = decideScheduleChange(details, inferred.plan, v);
    QCOMPARE(got, expected);
    // The count picks singular or plural: 1 gives "قسط", 12 gives "اقساط".
    QCOMPARE(scheduleChangeSubject(got, int(details.installments.size())), subject);
}

void TestLoanFormRules::confirmationTexts() {
    // The subject is the building block of both texts, so the title and the question cannot name
    // different things.
    const QString w = scheduleChangeSubject({false, true}, 12);
    QCOMPARE(scheduleChangeTitle(w), QStringLiteral("ویرایش سررسید اقساط"));
    QCOMPARE(scheduleChangeQuestion(w),
             QStringLiteral("در صورت ویرایش وام، سررسید اقساط نیز ویرایش خواهد شد. آیا اطمینان دارید؟"));
}

void TestLoanFormRules::unchangedLoan() {
    Loan a;
    a.fundAccountID = 1;
    a.installmentsFundAccountID = 2;
    a.type = QStringLiteral("عادی");
    a.amount = 100;
    a.contributionID = 7;
    a.lendingDate = JalaliDate(1402, 6, 31, ClockTime{12, 0, 0});
    a.balance = 40; // not compared
    // Balance and installment count are set to other values and the loan still counts as
    // unchanged. The fields changed one by one below do count.
    Loan b = a;
    b.balance = 100;
    b.installmentCount = 3;
    QVERIFY(isLoanUnchanged(b, a));
    Loan fee = a;
    fee.contributionID.reset(); // the fee set to 0
    QVERIFY(!isLoanUnchanged(fee, a));
    Loan text = a;
    text.description = QStringLiteral("d");
    QVERIFY(!isLoanUnchanged(text, a));
    Loan day = a;
    day.lendingDate = a.lendingDate.addDays(1);
    QVERIFY(!isLoanUnchanged(day, a));
}

void TestLoanFormRules::newLoanSave() {
    // The date passed in lies before the lending date, so no installment has come due yet.
    const LoanFormSave s = loanFormSave(newLoanInput(2'000'000), JalaliDate(1402, 6, 1));
    QVERIFY(!s.closeWithoutResult);
    // A new loan has no stored schedule that could be overwritten, so there is nothing to confirm.
    QVERIFY(s.confirmSubject.isEmpty());
    QCOMPARE(s.installments->size(), 12);
    QCOMPARE(s.installments->first().amount, 10'000'000);
    QCOMPARE(s.row.id, 0);
    // Nothing is paid yet, so the balance is the whole loan amount.
    QCOMPARE(s.row.balance, 120'000'000);
    QCOMPARE(s.row.installmentCount, 12);
    QCOMPARE(s.row.type, QStringLiteral("عادی"));
    // The form field holds a day without a time; the save sets it to noon.
    QCOMPARE(s.row.lendingDate.time()->hour, 12);
    QVERIFY(!s.row.description);    // blank text: absent
    QVERIFY(!s.row.contributionID); // only an edited loan has one
    QCOMPARE(s.row.contribution->amount, 2'000'000);
    // The fee is booked as a contribution of its own, on the fee account and with the loan's
    // lending date.
    QCOMPARE(s.contribution->type, QStringLiteral("کارمزد وام"));
    QCOMPARE(s.contribution->fundAccountID, 4);
    QCOMPARE(s.contribution->date, s.row.lendingDate);
    QCOMPARE(s.row.nextInstallmentAmount, std::optional<qint64>(10'000'000));
    QCOMPARE(s.row.lastInstallmentDueDate, std::optional(JalaliDate(1403, 6, 31)));
    // Without a fee nothing is booked; with no installments nothing is scheduled.
    LoanFormInput plain = newLoanInput(0);
    plain.plan.count = QStringLiteral("0");
    const LoanFormSave none = loanFormSave(plain, JalaliDate(1402, 6, 1));
    QVERIFY(!none.contribution && !none.row.contribution);
    QVERIFY(!none.installments);
}

void TestLoanFormRules::editSave_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<bool>("feeSent");
    QTest::addColumn<std::optional<qint64>>("contributionID");
    // For the row that closes, the balance of 0 and the other cells are fillers: editSave returns
    // before reading them.
    QTest::addColumn<qint64>("balance");
    QTest::newRow("nothing: closes") << "" << true << "" << false << std::optional<qint64>(55) << qint64(0);
    QTest::newRow("description only: installments null")
        << "description" << false << "" << false << std::optional<qint64>(55) << qint64(110'000'000);
    QTest::newRow("fee changed: sent with its id")
        << "fee" << false << "" << true << std::optional<qint64>(55) << qint64(110'000'000);
    // Setting the fee to 0 drops the link as well, so the loan no longer points to contribution
    // 55.
    QTest::newRow("fee set to 0: no fee, no id")
        << "nofee" << false << "" << false << std::optional<qint64>() << qint64(110'000'000);
    // Moving the dates leaves the balance alone, since no amount changes.
    QTest::newRow("lending date: dates rebuilt")
        << "lending" << false << "سررسید اقساط" << false << std::optional<qint64>(55) << qint64(110'000'000);
    // The paid installment is counted at its new amount: 144,000,000 / 12 = 12,000,000, and
    // 144,000,000 - 12,000,000 = 132,000,000.
    QTest::newRow("amount: amounts rebuilt, paid ones at the new amount")
        << "amount" << false << "مبلغ اقساط" << false << std::optional<qint64>(55) << qint64(132'000'000);
}

void TestLoanFormRules::editSave() {
    QFETCH(QString, edit);
    QFETCH(bool, closes);
    QFETCH(QString, subject);
    QFETCH(bool, feeSent);
    QFETCH(std::optional<qint64>, contributionID);
    QFETCH(qint64, balance);
    LoanFormInput in = editInput();
    if (edit == "description")
        in.description = QStringLiteral("تازه");
    if (edit == "fee")
        in.feeAmount = money(3'000'000);
    if (edit == "nofee")
        in.feeAmount = money(0);
    if (edit == "lending")
        in.plan.lendingDate = QStringLiteral("1402/07/05");
    // Writing the fields directly runs no handler, so the regular amount is set to match by hand:
    // 12 × 12,000,000 = 144,000,000, which leaves no odd amount.
    if (edit == "amount") {
        in.plan.loanAmount = money(144'000'000);
        in.plan.regular = money(12'000'000);
        in.plan.odd.clear();
    }
    const LoanFormSave s = loanFormSave(in, JalaliDate(1402, 6, 1));
    QCOMPARE(s.closeWithoutResult, closes);
    if (closes)
        return;
    QCOMPARE(s.confirmSubject, subject);
    QCOMPARE(s.contribution.has_value(), feeSent);
    QCOMPARE(s.row.contributionID, contributionID);
    QCOMPARE(s.row.balance, balance);
    // Holds for both outcomes below: the first installment stays paid whether or not the schedule
    // is rebuilt.
    QCOMPARE(s.row.paidInstallmentCount, 1);
    // No subject means the schedule is untouched, so no installments are sent.
    if (subject.isEmpty()) {
        QVERIFY(!s.installments);
        QCOMPARE(s.row.deferredInstallmentCount, 2); // the edited row's figures
        QCOMPARE(s.row.nextInstallmentID, std::optional<qint64>(102));
        return;
    }
    // Rebuilt over the loaded installments, keeping their ids.
    QCOMPARE(s.installments->size(), 12);
    // loaded numbered them from 101. Keeping the ids makes the save update the stored installments
    // and not replace them with new ones.
    for (int k = 0; k < 12; ++k)
        QCOMPARE(s.installments->at(k).id, qint64(101 + k));
    // Still the second installment, because the first one remains paid after the rebuild.
    QCOMPARE(s.row.nextInstallmentID, std::optional<qint64>(102));
}

// These tests work on texts and values without opening a widget, unlike the search dialog's test,
// which uses PELVORA_TEST.
PELVORA_GUILESS_TEST(TestLoanFormRules)
#include "tst_loan_form_rules.moc"
