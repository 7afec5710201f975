/*
 * Checks the arithmetic of a loan's installments with Qt Test: suggested amounts, Jalali due
 * dates, schedules for new and edited loans, and the plan read back from stored installments. A
 * slot ending in _data fills a table, and the slot of the same name runs once per row. plan() and
 * storedPlan() build the inputs, and scheduleText() flattens a schedule into one string, so a row
 * states ids, amounts and due dates together. Today's date is handed to the schedule builders as
 * an argument, which keeps the results independent of the day the tests run.
 */
#include "core/l10n/date_text.h"
#include "core/net/api_exception.h"
#include "model/loans/installment_plan.h"
#include "support/harness/jalali_describe.h"
#include "support/harness/metatypes.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

using Interval = LoanInstallmentInterval;

// The schedule as "amount@due" entries joined by ", " (ids shown as "#id " when not 0).
QString scheduleText(const QList<LoanInstallment>& list) {
    // An entry with neither id nor due date reads "10@none", a stored one "#101 30@1402/02/10".
    // The prefix shows in rebuild_data() which entries kept a loaded id and which were added.
    QStringList out;
    for (const LoanInstallment& e : list)
        out << (e.id ? QStringLiteral("#%1 ").arg(e.id) : QString()) + QString::number(e.amount) + "@" +
                   text(e.dueDate);
    return out.join(", ");
}

// The braces pass id and amount by position, and both are qint64, so swapping them would compile
// and surface only as wrong values in the expected texts.
LoanInstallment stored(qint64 id, qint64 amount, std::optional<JalaliDate> due, bool paid = false) {
    return LoanInstallment{id, amount, due, paid};
}

// Installments of the amounts due at L + k steps (k from 1).
QList<LoanInstallment> storedPlan(const QList<qint64>& amounts, const JalaliDate& l, Interval interval) {
    // Every date is counted from l itself, k steps at once, not from the entry before, so a day
    // clamped in a short month does not carry over to later ones. Ids are 100 + k, so the first
    // entry is #101.
    QList<LoanInstallment> out;
    for (int k = 1; k <= amounts.size(); ++k)
        out << stored(100 + k, amounts[k - 1], addIntervalSteps(l, interval, k));
    return out;
}

// lastDue matters for the rows with a single installment, whose due date comes from this field
// instead of being counted from the lending date. An empty interval means none is set, which is
// not the same as Interval::variable.
LoanPlanInput plan(qint64 amount, int count, qint64 regular, qint64 odd, OddPosition position,
                   std::optional<Interval> interval, JalaliDate lending,
                   std::optional<JalaliDate> lastDue = std::nullopt) {
    LoanPlanInput p;
    p.amount = amount;
    p.count = count;
    p.regular = regular;
    p.odd = odd;
    p.position = position;
    p.interval = interval;
    p.lendingDate = lending;
    p.lastDueDate = lastDue;
    return p;
}

} // namespace

// addColumn and QFETCH pass values through QMetaType, so the column types are declared to it. The
// macro specialises a template and has to stand at global scope, before the tables that use the
// type.
Q_DECLARE_METATYPE(std::optional<PlanAmounts>)
Q_DECLARE_METATYPE(LoanPlanInput)
Q_DECLARE_METATYPE(LoanInstallmentInterval)
Q_DECLARE_METATYPE(QList<LoanInstallment>)
Q_DECLARE_METATYPE(LoanPlan)

// The arithmetic of the installment plan: suggestions, due dates, the schedules of new and edited loans with
// their row figures, and the plan read back from a stored schedule.
class TestInstallmentPlan : public QObject {
    Q_OBJECT

private slots:
    // Slots run in declaration order. intervalsRoundTrip() and sumCheck() have no _data partner
    // and run once. The pairs are matched by name alone, so renaming one slot of a pair leaves
    // QFETCH without its data.
    void intervalsRoundTrip();
    void suggestion_data();
    void suggestion();
    void oddAndRegular_data();
    void oddAndRegular();
    void monthsAdded_data();
    void monthsAdded();
    void lastDueDate_data();
    void lastDueDate();
    void newSchedule_data();
    void newSchedule();
    void newScheduleFigures_data();
    void newScheduleFigures();
    void sumCheck();
    void rebuild_data();
    void rebuild();
    void inferred_data();
    void inferred();
};

void TestInstallmentPlan::intervalsRoundTrip() {
    const QStringList texts = loanIntervalTexts();
    QCOMPARE(texts.size(), 9);
    QCOMPARE(texts.first(), QStringLiteral("۱ هفته"));
    QCOMPARE(texts.last(), QStringLiteral("۶ ماه"));
    for (const QString& t : texts)
        QCOMPARE(loanIntervalText(*loanIntervalOfText(t)), t);
    // The word for a variable interval parses as well, while 7 months, one more than the longest
    // interval in the list, gives an empty result rather than the nearest interval.
    QCOMPARE(loanIntervalOfText(QStringLiteral("متغیر")), Interval::variable);
    QVERIFY(!loanIntervalOfText(QStringLiteral("۷ ماه")));
}

// The regular amount is the even share rounded down, and the odd one takes what is left:
// 10,000,000 / 3 = 3,333,333 becomes 3,330,000, and 10,000,000 - 2 * 3,330,000 leaves 3,340,000.
void TestInstallmentPlan::suggestion_data() {
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<int>("count");
    QTest::addColumn<std::optional<PlanAmounts>>("expected");
    QTest::newRow("10,000,000 in 3") << qint64(10'000'000) << 3
                                     << std::optional(PlanAmounts{3'330'000, 3'340'000});
    QTest::newRow("10,000,000 in 12")
        << qint64(10'000'000) << 12 << std::optional(PlanAmounts{830'000, 870'000});
    QTest::newRow("100,000,000 in 12")
        << qint64(100'000'000) << 12 << std::optional(PlanAmounts{8'330'000, 8'370'000});
    // 50,000 / 3 = 16,666 comes down to 10,000, so the odd installment grows to 50,000 - 2 *
    // 10,000 = 30,000.
    QTest::newRow("50,000 in 3: thousands")
        << qint64(50'000) << 3 << std::optional(PlanAmounts{10'000, 30'000});
    QTest::newRow("100 in 3: tens") << qint64(100) << 3 << std::optional(PlanAmounts{30, 40});
    // 25 / 3 = 8 is below ten, and rounding it down to tens would leave a regular amount of 0, so
    // the result is empty.
    QTest::newRow("25 in 3: cleared") << qint64(25) << 3 << std::optional<PlanAmounts>();
    QTest::newRow("one installment: nothing") << qint64(10'000'000) << 1 << std::optional<PlanAmounts>();
    // The amount divides evenly here, which makes odd equal to regular; this is why suggestion()
    // compares with >= and not >.
    QTest::newRow("120 installments")
        << qint64(120'000'000) << 120 << std::optional(PlanAmounts{1'000'000, 1'000'000});
}

void TestInstallmentPlan::suggestion() {
    QFETCH(qint64, amount);
    QFETCH(int, count);
    QFETCH(std::optional<PlanAmounts>, expected);
    const auto got = suggestedPlanAmounts(amount, count);
    QCOMPARE(got, expected);
    if (got)
        QVERIFY(got->odd >= got->regular);
}

// Either amount follows from the other through amount = (count - 1) * regular + odd. The typed
// value is the regular amount where fromRegular is true, else the odd one.
void TestInstallmentPlan::oddAndRegular_data() {
    QTest::addColumn<bool>("fromRegular"); // else from odd
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("typed");
    QTest::addColumn<std::optional<qint64>>("expected");
    QTest::newRow("regular 30 of 100 in 3")
        << true << qint64(100) << 3 << qint64(30) << std::optional<qint64>(40);
    // 100 - 2 * 45 = 10 is still given, while the next row leaves 100 - 2 * 46 = 8 and gets
    // nothing.
    QTest::newRow("rest of 10 kept") << true << qint64(100) << 3 << qint64(45) << std::optional<qint64>(10);
    QTest::newRow("rest below 10 cleared")
        << true << qint64(100) << 3 << qint64(46) << std::optional<qint64>();
    // 90 - 2 * 30 = 30 would make all three installments alike, so there is no odd amount to fill
    // in.
    QTest::newRow("rest equal to regular cleared")
        << true << qint64(90) << 3 << qint64(30) << std::optional<qint64>();
    QTest::newRow("odd 40 of 100 in 3")
        << false << qint64(100) << 3 << qint64(40) << std::optional<qint64>(30);
    // (100 - 41) / 2 leaves a remainder, and the regular amount is not rounded to hide it.
    QTest::newRow("odd not dividing the rest")
        << false << qint64(100) << 3 << qint64(41) << std::optional<qint64>();
    // (100 - 82) / 2 = 9 divides evenly but falls below 10, the limit that also holds for the odd
    // amount.
    QTest::newRow("regular of 9 refused")
        << false << qint64(100) << 3 << qint64(82) << std::optional<qint64>();
    // 119 * 9,000,000,000,000,000,000 is far beyond qint64, which ends near 9.22 * 10^18. Signed
    // overflow is undefined in C++, so a plain multiplication could return a plausible but false
    // rest here.
    QTest::newRow("huge regular does not overflow")
        << true << qint64(100) << 120 << qint64(9'000'000'000'000'000'000) << std::optional<qint64>();
}

void TestInstallmentPlan::oddAndRegular() {
    QFETCH(bool, fromRegular);
    QFETCH(qint64, amount);
    QFETCH(int, count);
    QFETCH(qint64, typed);
    QFETCH(std::optional<qint64>, expected);
    QCOMPARE(fromRegular ? oddFromRegular(amount, count, typed) : regularFromOdd(amount, count, typed),
             expected);
}

void TestInstallmentPlan::monthsAdded_data() {
    QTest::addColumn<JalaliDate>("from");
    QTest::addColumn<int>("months");
    QTest::addColumn<JalaliDate>("expected");
    // The day is clamped to the length of the target month: month 7 has 30 days, so 31 becomes 30.
    QTest::newRow("the 31st into a 30-day month") << day(1403, 6, 31) << 1 << day(1403, 7, 30);
    QTest::newRow("into Esfand of a leap year") << day(1403, 11, 30) << 1 << day(1403, 12, 30);
    QTest::newRow("into Esfand of a common year") << day(1402, 11, 30) << 1 << day(1402, 12, 29);
    QTest::newRow("leap Esfand 30 a year on") << day(1403, 12, 30) << 12 << day(1404, 12, 29);
    // Month 6 + 7 = 13 wraps to month 1 of 1403. Only the target month limits the day, so the
    // shorter months passed on the way do not cost the 31st.
    QTest::newRow("across the year, the 31st again") << day(1402, 6, 31) << 7 << day(1403, 1, 31);
    // A negative count crosses the year backwards, and the 31st is clamped to the 29 days of
    // Esfand 1402.
    QTest::newRow("back a month") << day(1403, 1, 31) << -1 << day(1402, 12, 29);
}

void TestInstallmentPlan::monthsAdded() {
    QFETCH(JalaliDate, from);
    QFETCH(int, months);
    QFETCH(JalaliDate, expected);
    // The Esfand rows rest on 1403 being a leap year and 1402 a common one. A wrong leap rule
    // fails on these two lines instead of as a puzzling date below.
    QVERIFY(JalaliDate::isLeapYear(1403));
    QVERIFY(!JalaliDate::isLeapYear(1402));
    QCOMPARE(text(addJalaliMonths(from, months)), text(expected));
}

void TestInstallmentPlan::lastDueDate_data() {
    QTest::addColumn<Interval>("interval");
    QTest::addColumn<QString>("expected");
    // L = 1402/01/10, three installments.
    QTest::newRow("1 week") << Interval::week1 << "1402/01/31";
    // Weeks are plain days: 3 * 14 = 42 days from 01/10 pass the end of the 31-day first month and
    // land on 02/21.
    QTest::newRow("2 weeks") << Interval::week2 << "1402/02/21";
    QTest::newRow("3 weeks") << Interval::week3 << "1402/03/11";
    QTest::newRow("1 month") << Interval::month1 << "1402/04/10";
    QTest::newRow("2 months") << Interval::month2 << "1402/07/10";
    QTest::newRow("3 months") << Interval::month3 << "1402/10/10";
    // 3 * 4 = 12 months keep month and day and move only the year.
    QTest::newRow("4 months") << Interval::month4 << "1403/01/10";
    QTest::newRow("5 months") << Interval::month5 << "1403/04/10";
    QTest::newRow("6 months") << Interval::month6 << "1403/07/10";
    // A variable interval has no step to multiply, so there is no date, which text() shows as
    // "none".
    QTest::newRow("variable: nothing") << Interval::variable << "none";
}

void TestInstallmentPlan::lastDueDate() {
    QFETCH(Interval, interval);
    QFETCH(QString, expected);
    // The lending date's time of day is not carried into due dates.
    QCOMPARE(text(planLastDueDate(JalaliDate(1402, 1, 10, ClockTime{12, 0, 0}), 3, interval)), expected);
}

void TestInstallmentPlan::newSchedule_data() {
    QTest::addColumn<LoanPlanInput>("input");
    QTest::addColumn<QString>("expected"); // "none" for no schedule
    QTest::addColumn<qint64>("nextAmount");
    // From the 31st, the monthly dates fall on the 30th in months 7 to 11 and on the 29th in
    // Esfand 1402, then return to the 31st in 1403.
    const JalaliDate l = day(1402, 6, 31);
    const QString twelve =
        QStringList{"8370000@1402/07/30", "8330000@1402/08/30", "8330000@1402/09/30", "8330000@1402/10/30",
                    "8330000@1402/11/30", "8330000@1402/12/29", "8330000@1403/01/31", "8330000@1403/02/31",
                    "8330000@1403/03/31", "8330000@1403/04/31", "8330000@1403/05/31", "8330000@1403/06/31"}
            .join(", ");
    // 8,370,000 + 11 * 8,330,000 = 100,000,000, so the amounts pass the check exercised by
    // sumCheck().
    QTest::newRow("12 monthly, odd first, from the 31st")
        << plan(100'000'000, 12, 8'330'000, 8'370'000, OddPosition::first, Interval::month1, l) << twelve
        << qint64(8'370'000);
    // The amounts at both ends are exchanged in the text. Searching with the due date included
    // leaves the ten entries between them alone.
    QString lastTwelve = twelve;
    lastTwelve.replace("8370000@1402/07/30", "8330000@1402/07/30")
        .replace("8330000@1403/06/31", "8370000@1403/06/31");
    QTest::newRow("12 monthly, odd last")
        << plan(100'000'000, 12, 8'330'000, 8'370'000, OddPosition::last, Interval::month1, l) << lastTwelve
        << qint64(8'330'000);
    // A count of 0 gives no list at all rather than an empty one, yet newSchedule() still expects
    // the balance to equal the amount.
    QTest::newRow("no installments") << plan(1000, 0, 0, 0, OddPosition::first, Interval::month1, l) << "none"
                                     << qint64(0);
    // A single installment takes the whole amount, so regular and odd may stay 0. With the due
    // date field empty, as in the next row, it has no due date even though the interval is
    // monthly.
    QTest::newRow("one, due at the field")
        << plan(1000, 1, 0, 0, OddPosition::first, Interval::month1, l, day(1402, 9, 1)) << "1000@1402/09/01"
        << qint64(1000);
    QTest::newRow("one, the field empty")
        << plan(1000, 1, 0, 0, OddPosition::first, Interval::month1, l) << "1000@none" << qint64(1000);
    // 3 * 10 = 30 already covers the amount, so the odd field takes no part; counted in, 2 * 10 +
    // 999 would fail the sum check.
    QTest::newRow("n·R = A: the odd field ignored")
        << plan(30, 3, 10, 999, OddPosition::first, Interval::week2, day(1402, 1, 1))
        << "10@1402/01/15, 10@1402/01/29, 10@1402/02/12" << qint64(10);
    QTest::newRow("no interval: no due dates") << plan(50, 3, 10, 30, OddPosition::last, std::nullopt, l)
                                               << "10@none, 10@none, 30@none" << qint64(10);
}

void TestInstallmentPlan::newSchedule() {
    QFETCH(LoanPlanInput, input);
    QFETCH(QString, expected);
    QFETCH(qint64, nextAmount);
    const LoanSchedule s = buildNewLoanSchedule(input, day(1402, 1, 1));
    QCOMPARE(s.installments ? scheduleText(*s.installments) : QStringLiteral("none"), expected);
    QCOMPARE(s.figures.balance, input.amount);
    QVERIFY(!s.figures.nextInstallmentID); // known only from the server's reply
    if (!s.installments)
        return;
    // Nothing is paid on a new loan, so the next installment is the first entry. The return above
    // keeps this code from dereferencing a missing list.
    QCOMPARE(*s.figures.nextInstallmentAmount, nextAmount);
    QCOMPARE(text(s.figures.nextInstallmentDueDate), text(s.installments->first().dueDate));
    QCOMPARE(text(s.figures.lastInstallmentDueDate), text(s.installments->last().dueDate));
}

void TestInstallmentPlan::newScheduleFigures_data() {
    QTest::addColumn<LoanPlanInput>("input");
    QTest::addColumn<JalaliDate>("today");
    QTest::addColumn<int>("deferred");
    const JalaliDate l = day(1402, 1, 10);
    // Every unpaid installment due before today counts, whatever the step: two-monthly from 1402/01/10 has
    // 1402/03/10 overdue on 1402/04/05.
    QTest::newRow("two months, one overdue")
        << plan(90, 3, 30, 30, OddPosition::first, Interval::month2, l) << day(1402, 4, 5) << 1;
    // A due date equal to today is not overdue yet. The weekly rows show the turn: 0 on 01/17, the
    // due date itself, and 1 on 01/18.
    QTest::newRow("monthly, today the first due date")
        << plan(90, 3, 30, 30, OddPosition::first, Interval::month1, l) << day(1402, 2, 10) << 0;
    QTest::newRow("weekly, today the first due date")
        << plan(90, 3, 30, 30, OddPosition::first, Interval::week1, l) << day(1402, 1, 17) << 0;
    QTest::newRow("weekly, a day later")
        << plan(90, 3, 30, 30, OddPosition::first, Interval::week1, l) << day(1402, 1, 18) << 1;
    QTest::newRow("long past: all of them")
        << plan(90, 3, 30, 30, OddPosition::first, Interval::month1, l) << day(1410, 1, 1) << 3;
    QTest::newRow("one, due before today")
        << plan(90, 1, 0, 0, OddPosition::first, Interval::month1, l, day(1402, 1, 20)) << day(1402, 1, 21)
        << 1;
    // Without a due date an installment cannot be overdue, however late today is.
    QTest::newRow("one without a due date")
        << plan(90, 1, 0, 0, OddPosition::first, Interval::month1, l) << day(1410, 1, 1) << 0;
    QTest::newRow("no interval") << plan(90, 3, 30, 30, OddPosition::first, std::nullopt, l)
                                 << day(1410, 1, 1) << 0;
    // The 120th due date is 1400/01/01 plus 120 months, exactly today, so 119 lie before it. The
    // odd field may be 0 because 120 * 1,000,000 is the whole amount.
    QTest::newRow("120 monthly, ten years on")
        << plan(120'000'000, 120, 1'000'000, 0, OddPosition::first, Interval::month1, day(1400, 1, 1))
        << day(1410, 1, 1) << 119;
}

void TestInstallmentPlan::newScheduleFigures() {
    QFETCH(LoanPlanInput, input);
    QFETCH(JalaliDate, today);
    QFETCH(int, deferred);
    const LoanSchedule s = buildNewLoanSchedule(input, today);
    QCOMPARE(s.figures.deferredInstallmentCount, deferred);
    // The list is dereferenced without a test, so a row added to this table needs a count of at
    // least 1.
    QCOMPARE(s.installments->size(), input.count);
}

void TestInstallmentPlan::sumCheck() {
    // 30 + 2 * 30 = 90 misses the amount of 100, and so does 3 * 30, so neither way of reading the
    // plan adds up.
    const LoanPlanInput bad = plan(100, 3, 30, 30, OddPosition::first, Interval::month1, day(1402, 1, 1));
    for (bool rebuild : {false, true}) {
        try {
            // The first flag says that amounts changed. It has to be true for the rebuild to check
            // the sum, as the call at the end with false shows.
            if (rebuild)
                rebuildLoanSchedule(bad, storedPlan({30, 30, 40}, day(1402, 1, 1), Interval::month1), true,
                                    false, day(1402, 1, 1));
            else
                buildNewLoanSchedule(bad, day(1402, 1, 1));
            // Reached only when the call returned normally; QFAIL records the failure and leaves
            // the test function.
            QFAIL("no failure");
        } catch (const ApiException& e) {
            QCOMPARE(e.statusCode, 0);
            // The message is compared as a whole, so rewording it means changing this line too.
            QCOMPARE(e.message, QStringLiteral("مجموع مبلغ اقساط با مبلغ وام برابر نیست."));
        }
    }
    // An empty regular field reads 0: only an odd amount equal to A passes.
    QVERIFY_THROWS_EXCEPTION(ApiException, buildNewLoanSchedule(plan(100, 3, 0, 90, OddPosition::first,
                                                                     std::nullopt, day(1402, 1, 1)),
                                                                day(1402, 1, 1)));
    // 0 + 0 + 100 = 100 adds up, and the two zero installments stay in the schedule.
    QCOMPARE(scheduleText(
                 *buildNewLoanSchedule(plan(100, 3, 0, 100, OddPosition::last, std::nullopt, day(1402, 1, 1)),
                                       day(1402, 1, 1))
                      .installments),
             QStringLiteral("0@none, 0@none, 100@none"));
    // Without a change of amounts the sum is not checked.
    const LoanSchedule kept = rebuildLoanSchedule(
        bad, storedPlan({30, 30, 40}, day(1402, 1, 1), Interval::month1), false, true, day(1402, 1, 1));
    QCOMPARE(kept.installments->size(), 3);
}

void TestInstallmentPlan::rebuild_data() {
    QTest::addColumn<LoanPlanInput>("input");
    QTest::addColumn<QList<LoanInstallment>>("loaded");
    QTest::addColumn<bool>("amounts");
    QTest::addColumn<bool>("dates");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<qint64>("balance");
    QTest::addColumn<int>("deferred");
    QTest::addColumn<std::optional<qint64>>("nextId");
    const JalaliDate l = day(1402, 1, 10);
    // Three loaded, the first paid; today is 1402/03/20 throughout.
    QList<LoanInstallment> three = storedPlan({30, 30, 30}, l, Interval::month1);
    // A paid entry stays in the list but drops out of the balance, the overdue count and the
    // choice of the next installment.
    three[0].paid = true;
    // #102 and #103 are unpaid, so the balance is 40 + 40 = 80, and of these only #102, due
    // 1402/03/10, lies before today.
    QTest::newRow("new amount: paid ones take the new amounts")
        << plan(120, 3, 40, 40, OddPosition::first, Interval::month1, l) << three << true << false
        << "#101 40@1402/02/10, #102 40@1402/03/10, #103 40@1402/04/10" << qint64(80) << 1
        << std::optional<qint64>(102);
    // The plan's amounts of 0 go unused because the amounts flag is false. #101 is now due on
    // 03/01, before today, but it is paid, hence no overdue entry.
    QTest::newRow("new lending date: ids and amounts kept")
        << plan(90, 3, 0, 0, OddPosition::first, Interval::month1, day(1402, 2, 1)) << three << false << true
        << "#101 30@1402/03/01, #102 30@1402/04/01, #103 30@1402/05/01" << qint64(60) << 0
        << std::optional<qint64>(102);
    // Loaded entries are matched by position, so the first three keep their ids and the fourth has
    // id 0. The balance is 120 less the 30 paid.
    QTest::newRow("count grows: the new entry has no id")
        << plan(120, 4, 30, 30, OddPosition::first, Interval::month1, l) << three << true << true
        << "#101 30@1402/02/10, #102 30@1402/03/10, #103 30@1402/04/10, 30@1402/05/10" << qint64(90) << 1
        << std::optional<qint64>(102);
    QTest::newRow("count shrinks: the rest left out")
        << plan(60, 2, 30, 30, OddPosition::first, Interval::month1, l) << three << true << false
        << "#101 30@1402/02/10, #102 30@1402/03/10" << qint64(30) << 1 << std::optional<qint64>(102);
    QList<LoanInstallment> allPaid = three;
    for (LoanInstallment& e : allPaid)
        e.paid = true;
    // #101 falls on 1402/03/10, before today, but a paid entry is never deferred, and with none
    // unpaid there is no next id.
    QTest::newRow("all paid: no next installment")
        << plan(90, 3, 30, 30, OddPosition::first, Interval::month2, l) << allPaid << false << true
        << "#101 30@1402/03/10, #102 30@1402/05/10, #103 30@1402/07/10" << qint64(0) << 0
        << std::optional<qint64>();
    const QList<LoanInstallment> one{stored(7, 500, day(1402, 2, 1))};
    QTest::newRow("one: the amount and the field")
        << plan(800, 1, 0, 0, OddPosition::first, Interval::month1, l, day(1402, 3, 1)) << one << true << true
        << "#7 800@1402/03/01" << qint64(800) << 1 << std::optional<qint64>(7);
    // The field's 1402/09/01 is ignored because the dates flag is false, so the stored 1402/02/01
    // stays and counts as overdue.
    QTest::newRow("one: only the amount")
        << plan(800, 1, 0, 0, OddPosition::first, Interval::month1, l, day(1402, 9, 1)) << one << true
        << false << "#7 800@1402/02/01" << qint64(800) << 1 << std::optional<qint64>(7);
    // With the dates flag set, an empty field removes the stored due date. The installment is then
    // not overdue but still the next one.
    QTest::newRow("one: due date cleared")
        << plan(500, 1, 0, 0, OddPosition::first, Interval::month1, l) << one << false << true
        << "#7 500@none" << qint64(500) << 0 << std::optional<qint64>(7);
}

void TestInstallmentPlan::rebuild() {
    QFETCH(LoanPlanInput, input);
    QFETCH(QList<LoanInstallment>, loaded);
    QFETCH(bool, amounts);
    QFETCH(bool, dates);
    QFETCH(QString, expected);
    QFETCH(qint64, balance);
    QFETCH(int, deferred);
    QFETCH(std::optional<qint64>, nextId);
    const LoanSchedule s = rebuildLoanSchedule(input, loaded, amounts, dates, day(1402, 3, 20));
    QCOMPARE(scheduleText(*s.installments), expected);
    QCOMPARE(s.figures.balance, balance);
    QCOMPARE(s.figures.deferredInstallmentCount, deferred);
    QCOMPARE(s.figures.nextInstallmentID, nextId);
    // The paid flag is not carried into the returned entries, not even for #101, which was loaded
    // as paid. It shows only in the figures compared above.
    for (const LoanInstallment& e : *s.installments)
        QVERIFY(!e.paid);
    // The last due date is the latest among the entries.
    std::optional<JalaliDate> latest;
    for (const LoanInstallment& e : *s.installments)
        if (e.dueDate && (!latest || *e.dueDate > *latest))
            latest = e.dueDate;
    QCOMPARE(text(s.figures.lastInstallmentDueDate), text(latest));
}

void TestInstallmentPlan::inferred_data() {
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<QList<LoanInstallment>>("installments");
    QTest::addColumn<bool>("regularVariable");
    QTest::addColumn<LoanPlan>("expected");
    const JalaliDate l = JalaliDate(1402, 6, 31, ClockTime{12, 0, 0});
    const auto p = [](std::optional<qint64> r, std::optional<qint64> o, OddPosition pos,
                      std::optional<Interval> i, std::optional<JalaliDate> last) {
        return LoanPlan{r, o, pos, i, last};
    };
    QTest::newRow("10, 10, 30: odd last")
        << qint64(50) << storedPlan({10, 10, 30}, l, Interval::month1) << false
        << p(10, 30, OddPosition::last, Interval::month1, day(1402, 9, 30));
    // Steps of 21 days from 1402/06/31 give 07/21, 08/12 and 09/03.
    QTest::newRow("30, 10, 10: odd first")
        << qint64(50) << storedPlan({30, 10, 10}, l, Interval::week3) << false
        << p(10, 30, OddPosition::first, Interval::week3, day(1402, 9, 3));
    // With no single odd entry at either end, the regular amount reads 0, the odd one is empty and
    // the position is first. The interval is judged apart from the amounts: six months from 06/31
    // end on 12/29.
    QTest::newRow("10, 20, 30: variable amounts")
        << qint64(60) << storedPlan({10, 20, 30}, l, Interval::month2) << true
        << p(0, std::nullopt, OddPosition::first, Interval::month2, day(1402, 12, 29));
    QTest::newRow("middle amounts differ")
        << qint64(40) << storedPlan({10, 10, 11, 9}, l, Interval::month1) << true
        << p(0, std::nullopt, OddPosition::first, Interval::month1, day(1402, 10, 30));
    // Equal amounts show no odd entry, so the plan names the last one, with an odd amount equal to
    // the regular 10.
    QTest::newRow("all equal: odd last, equal to regular")
        << qint64(120) << storedPlan({10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}, l, Interval::month1)
        << false << p(10, 10, OddPosition::last, Interval::month1, day(1403, 6, 31));
    // One date off its step is enough for a variable interval. The last due date is still reported
    // from the final entry.
    QList<LoanInstallment> offByOne = storedPlan({10, 10, 30}, l, Interval::month1);
    offByOne[1].dueDate = offByOne[1].dueDate->addDays(1);
    QTest::newRow("second due date a day off: variable interval")
        << qint64(50) << offByOne << false
        << p(10, 30, OddPosition::last, Interval::variable, day(1402, 9, 30));
    QList<LoanInstallment> firstOff = storedPlan({10, 10, 30}, l, Interval::month1);
    // Five days after the lending date is less than the shortest step of one week, so no interval
    // fits.
    firstOff[0].dueDate = day(1402, 7, 5);
    QTest::newRow("first due date on no step: variable")
        << qint64(50) << firstOff << false
        << p(10, 30, OddPosition::last, Interval::variable, day(1402, 9, 30));
    // No due date at all means no interval, not a variable one.
    QTest::newRow("no due dates: no interval")
        << qint64(30) << QList<LoanInstallment>{stored(1, 10, {}), stored(2, 10, {}), stored(3, 10, {})}
        << false << p(10, 10, OddPosition::last, std::nullopt, std::nullopt);
    // The last due date is read from the final entry, which has none, and not from the latest date
    // present, 1402/08/01. The figures checked in rebuild() take the latest instead.
    QTest::newRow("no first due date, a later one: variable")
        << qint64(30)
        << QList<LoanInstallment>{stored(1, 10, {}), stored(2, 10, day(1402, 8, 1)), stored(3, 10, {})}
        << false << p(10, 10, OddPosition::last, Interval::variable, std::nullopt);
    // Either of two unequal entries could be the odd one, and the last is chosen.
    QTest::newRow("two, amounts differ: odd last")
        << qint64(30) << storedPlan({10, 20}, l, Interval::week1) << false
        << p(10, 20, OddPosition::last, Interval::week1, day(1402, 7, 14));
    // Two equal amounts give no odd amount here and position first, unlike the twelve equal ones
    // above.
    QList<LoanInstallment> twoOff = storedPlan({10, 10}, l, Interval::week1);
    twoOff[1].dueDate.reset();
    QTest::newRow("two, second without a due date: variable")
        << qint64(20) << twoOff << false
        << p(10, std::nullopt, OddPosition::first, Interval::variable, std::nullopt);
    // One installment shows neither a split into regular and odd nor a step between dates, so both
    // amounts stay empty and the interval reads one month.
    QTest::newRow("one: only its due date, the default interval")
        << qint64(50) << QList<LoanInstallment>{stored(1, 50, day(1402, 7, 30))} << false
        << p(std::nullopt, std::nullopt, OddPosition::first, Interval::month1, day(1402, 7, 30));
    QTest::newRow("none") << qint64(50) << QList<LoanInstallment>{} << false
                          << p(std::nullopt, std::nullopt, OddPosition::first, Interval::month1,
                               std::nullopt);
}

void TestInstallmentPlan::inferred() {
    QFETCH(qint64, amount);
    QFETCH(QList<LoanInstallment>, installments);
    QFETCH(bool, regularVariable);
    QFETCH(LoanPlan, expected);
    const InferredLoanPlan got =
        inferLoanPlan(amount, JalaliDate(1402, 6, 31, ClockTime{12, 0, 0}), installments);
    // Comparing field by field makes a failure point at the value that differs.
    QCOMPARE(got.count, int(installments.size()));
    QCOMPARE(got.regularVariable, regularVariable);
    QCOMPARE(got.plan.regularAmount, expected.regularAmount);
    QCOMPARE(got.plan.oddAmount, expected.oddAmount);
    QCOMPARE(got.plan.oddPosition, expected.oddPosition);
    QCOMPARE(got.plan.interval, expected.interval);
    QCOMPARE(text(got.plan.lastDueDate), text(expected.lastDueDate));
}

// The Q_OBJECT class is defined in a .cpp file, so the moc output has to be included after it.
PELVORA_GUILESS_TEST(TestInstallmentPlan)
#include "tst_installment_plan.moc"
