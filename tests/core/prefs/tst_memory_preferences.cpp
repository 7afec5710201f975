/*
 * Checks that the in-memory store remembers each value's type, tells an empty list from a missing
 * key, and forgets removed keys.
 */
#include <QTest>

#include "core/prefs/memory_preferences.h"
#include "support/harness/run_task.h"

using namespace pelvora;

class TestMemoryPreferences : public QObject {
    Q_OBJECT
private slots:
    void valuesKeepTheirType() {
        MemoryPreferences prefs;
        test::runTask(prefs.setInt(QStringLiteral("n"), 5));
        test::runTask(prefs.setStringList(QStringLiteral("l"), {}));
        QCOMPARE(prefs.getInt(QStringLiteral("n")), std::optional<qint64>(5));
        QCOMPARE(prefs.getStringList(QStringLiteral("l")), std::optional<QStringList>(QStringList{}));
        // The 5 was stored as an integer, so reading it as a bool throws instead of converting it.
        QVERIFY_THROWS_EXCEPTION(PreferenceTypeError, prefs.getBool(QStringLiteral("n")));
        QVERIFY(!prefs.getString(QStringLiteral("missing")));
        test::runTask(prefs.remove(QStringLiteral("n")));
        QVERIFY(!prefs.contains(QStringLiteral("n")));
    }
};

PELVORA_GUILESS_TEST(TestMemoryPreferences)
#include "tst_memory_preferences.moc"
