// First-generation dates: 14 hours later, the UTC day; and the last day of the Jalali month holding it.

#include "import/backup/v1_date_text.h"
#include "import/v1_backup_fixture.h"

#include <QtTest>

#include <limits>
#include <stdexcept>

using namespace pelvora;
using pelvora::testing::utcMs;

// Every expected value follows from adding 14 hours (50400000 ms) to the input and taking the UTC
// day of the sum. The rows sit on both sides of the points where that day, the month or the
// allowed range changes.
class TestV1DateText : public QObject {
    Q_OBJECT
private slots:
    void dateText_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<bool>("withTime");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << qint64(0) << false << "1970-01-01";
        // The time part is fixed at 08:30:00Z and does not come from the input: midnight here and
        // ten in the morning below both give it.
        QTest::newRow("zero with time") << qint64(0) << true << "1970-01-01T08:30:00Z";
        // 20:30 plus 14 hours is 10:30 on 20 March, already the next day.
        QTest::newRow("evening of 19 March") << utcMs("2020-03-19T20:30:00Z") << false << "2020-03-20";
        QTest::newRow("evening of 20 March") << utcMs("2020-03-20T20:29:59Z") << false << "2020-03-21";
        QTest::newRow("ten in the morning, the next day")
            << utcMs("2020-03-20T10:00:00Z") << true << "2020-03-21T08:30:00Z";
        QTest::newRow("14 h before 1970 is its first day") << qint64(-50400000) << false << "1970-01-01";
        // The sum is -1 ms, which must round down to the day before and not towards zero.
        QTest::newRow("a millisecond earlier") << qint64(-50400001) << false << "1969-12-31";
        // The limit of 8640000000000000 ms either side of 1970 applies to the shifted instant, so
        // the input limits lie 14 hours lower.
        QTest::newRow("last instant") << qint64(8640000000000000 - 50400000) << false << "275760-09-13";
        QTest::newRow("first instant") << qint64(-8640000000000000 - 50400000) << false << "-271821-04-20";
    }
    void dateText() {
        QFETCH(qint64, ms);
        QFETCH(bool, withTime);
        QFETCH(QString, expected);
        QCOMPARE(v1DateText(ms, withTime), expected);
    }

    void outOfRange_data() {
        QTest::addColumn<qint64>("ms");
        QTest::newRow("after the last instant") << qint64(8640000000000000 - 50400000 + 1);
        QTest::newRow("before the first instant") << qint64(-8640000000000000 - 50400000 - 1);
        // Adding 14 hours to this value would overflow qint64, so the range has to be checked
        // before the addition.
        QTest::newRow("largest") << std::numeric_limits<qint64>::max();
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min();
    }
    void outOfRange() {
        QFETCH(qint64, ms);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, v1DateText(ms));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, v1MonthEndText(ms));
    }

    void monthEnd_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Esfand of leap 1403 ends on its 30th")
            << utcMs("2025-03-10T00:00:00Z") << "2025-03-20";
        QTest::newRow("Esfand of 1404 ends on its 29th") << utcMs("2026-03-10T00:00:00Z") << "2026-03-20";
        QTest::newRow("Farvardin 1403, its first day") << utcMs("2024-03-20T00:00:00Z") << "2024-04-19";
        QTest::newRow("Shahrivar 1403 ends on its 31st") << utcMs("2024-09-01T00:00:00Z") << "2024-09-21";
        QTest::newRow("Mehr 1403, its last day") << utcMs("2024-10-21T00:00:00Z") << "2024-10-21";
        QTest::newRow("Bahman 1403 ends on its 30th") << utcMs("2025-02-01T00:00:00Z") << "2025-02-18";
        // The sum is midnight of 21 March 2025, 1 Farvardin 1404, whose month has 31 days. Without
        // the shift the answer would be 2025-03-20, the end of Esfand.
        QTest::newRow("14 h later is Farvardin 1404") << utcMs("2025-03-20T10:00:00Z") << "2025-04-20";
    }
    void monthEnd() {
        QFETCH(qint64, ms);
        QFETCH(QString, expected);
        QCOMPARE(v1MonthEndText(ms), expected);
    }
};

PELVORA_GUILESS_TEST(TestV1DateText)
#include "tst_v1_date_text.moc"
