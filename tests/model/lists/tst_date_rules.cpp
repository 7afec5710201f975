/*
 * Checks how a picked date is fixed for saving and how two optional dates become a search range,
 * by day or by month. In the range table a bool chooses between the two builders, so one test
 * covers both. sameInstant then compares the ends of the range, clock time included.
 */
#include "model/lists/date_rules.h"

#include <QtTest>

using namespace pelvora;

namespace {

using Day = std::optional<JalaliDate>;
using Range = std::optional<DateRange>;

JalaliDate at(int y, int m, int d, int hour, int minute, int second) {
    return JalaliDate(y, m, d, ClockTime{hour, minute, second});
}

// Equal dates with the same time of day, or both without one.
bool sameInstant(const Day& a, const Day& b) {
    if (a.has_value() != b.has_value())
        return false;
    // After the first check both are set or both are empty, so testing a alone is enough before
    // the dereference.
    return !a || (*a == *b && a->time() == b->time());
}

} // namespace

class TestDateRules : public QObject {
    Q_OBJECT

private slots:
    void chosenDateAtNoon_data() {
        QTest::addColumn<JalaliDate>("chosen");
        QTest::newRow("a plain day") << JalaliDate(1403, 1, 1);
        // A time the date already has is replaced, not kept: 23:59:59 and 00:00:00 both become
        // 12:00:00 on the same day.
        QTest::newRow("a day with a late time") << at(1403, 12, 30, 23, 59, 59);
        QTest::newRow("a day at midnight") << at(1402, 6, 31, 0, 0, 0);
    }
    void chosenDateAtNoon() {
        QFETCH(JalaliDate, chosen);
        const JalaliDate saved = chosenDateToSave(chosen);
        QCOMPARE(saved.julianDay(), chosen.julianDay());
        QCOMPARE(saved.time(), std::optional(ClockTime{12, 0, 0}));
    }

    void ranges_data() {
        QTest::addColumn<bool>("months");
        QTest::addColumn<Day>("first");
        QTest::addColumn<Day>("last");
        QTest::addColumn<Range>("range");
        const Day none;
        // Ends are widened to whole days whatever time was given: noon on 1403/02/12 becomes
        // 23:59:59.
        QTest::newRow("days: both ends")
            << false << Day(JalaliDate(1403, 2, 10)) << Day(at(1403, 2, 12, 12, 0, 0))
            << Range(DateRange{at(1403, 2, 10, 0, 0, 0), at(1403, 2, 12, 23, 59, 59)});
        QTest::newRow("days: one day")
            << false << Day(at(1403, 2, 10, 12, 0, 0)) << Day(JalaliDate(1403, 2, 10))
            << Range(DateRange{at(1403, 2, 10, 0, 0, 0), at(1403, 2, 10, 23, 59, 59)});
        QTest::newRow("days: only the last") << false << none << Day(JalaliDate(1403, 2, 10))
                                             << Range(DateRange{none, at(1403, 2, 10, 23, 59, 59)});
        // One missing end leaves the range open on that side, but two missing ends give no range
        // at all.
        QTest::newRow("days: neither end") << false << none << none << Range();
        // Only year and month count: 1403/03/17 becomes 03/01 and 1403/07/05 becomes 07/30. These
        // ends carry no clock time.
        QTest::newRow("months: a 31-day and a 30-day month")
            << true << Day(JalaliDate(1403, 3, 17)) << Day(JalaliDate(1403, 7, 5))
            << Range(DateRange{JalaliDate(1403, 3, 1), JalaliDate(1403, 7, 30)});
        // 1403 is a leap year, so Esfand ends on day 30; in 1402 it ends on day 29.
        QTest::newRow("months: Esfand of a leap year") << true << none << Day(JalaliDate(1403, 12, 1))
                                                       << Range(DateRange{none, JalaliDate(1403, 12, 30)});
        QTest::newRow("months: Esfand of a common year")
            << true << Day(at(1402, 12, 20, 12, 0, 0)) << Day(JalaliDate(1402, 12, 1))
            << Range(DateRange{JalaliDate(1402, 12, 1), JalaliDate(1402, 12, 29)});
        QTest::newRow("months: neither end") << true << none << none << Range();
    }
    void ranges() {
        QFETCH(bool, months);
        QFETCH(Day, first);
        QFETCH(Day, last);
        QFETCH(Range, range);
        const Range made = months ? monthSearchRange(first, last) : daySearchRange(first, last);
        // Has to come first: once both agree, a value in made means that range can be dereferenced
        // too.
        QCOMPARE(made.has_value(), range.has_value());
        if (!made)
            return;
        QVERIFY(sameInstant(made->from, range->from));
        QVERIFY(sameInstant(made->to, range->to));
    }
};

PELVORA_GUILESS_TEST(TestDateRules)
#include "tst_date_rules.moc"
