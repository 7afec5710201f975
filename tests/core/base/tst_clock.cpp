/*
 * Checks two test helpers: a TestClock replaces Clock::instance() only while it lives, and
 * runTask() passes a task's exception on to its caller.
 */
#include <QTest>

#include "support/fakes/test_clock.h"
#include "support/harness/run_task.h"

using namespace pelvora;

class TestClockAndRunner : public QObject {
    Q_OBJECT
private slots:
    void installedClockIsRestored() {
        {
            test::TestClock clock(QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC));
            QCOMPARE(Clock::instance().now().date(), QDate(2020, 1, 1));
        }
        // The inner scope has destroyed the test clock; 2020 here would mean it was still
        // installed.
        QVERIFY(Clock::instance().now().date().year() >= 2024);
    }
    void runnerRethrowsTheTaskError() {
        auto failing = []() -> QCoro::Task<int> {
            auto step = []() -> QCoro::Task<void> { co_return; };
            auto pending = step();
            co_await std::move(pending);
            throw std::logic_error("boom");
        };
        QVERIFY_THROWS_EXCEPTION(std::logic_error, test::runTask(failing()));
    }
};

PELVORA_GUILESS_TEST(TestClockAndRunner)
#include "tst_clock.moc"
