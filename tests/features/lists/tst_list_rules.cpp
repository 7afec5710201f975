// The rules of the fund list base without widgets: which identity each event renews, and the row menu and
// add buttons by access level.
#include "features/lists/list_rules.h"
#include "support/harness/metatypes.h"

#include <QtTest>

using namespace pelvora;

// Runs tables of events and access levels through the list rules and compares the answers, with no
// window or fake behind them. Qt Test calls the slot ending in _data first and then the test of
// the same name once per row. QFETCH finds a column by its name and type, so a column renamed or
// retyped in one slot has to change in the other.
Q_DECLARE_METATYPE(ListEvent)

class ListRulesTest : public QObject {
    Q_OBJECT

private slots:
    void renewal_data() {
        QTest::addColumn<ListEvent>("event");
        QTest::addColumn<bool>("list");
        QTest::addColumn<bool>("statistics");
        QTest::newRow("search") << ListEvent::searched << true << true;
        QTest::newRow("chip") << ListEvent::chipToggled << true << true;
        QTest::newRow("saved entry asking a full reload") << ListEvent::fullReload << true << true;
        QTest::newRow("sort keeps the statistics") << ListEvent::sortChanged << true << false;
        QTest::newRow("retry with a fresh list") << ListEvent::retriedFresh << true << true;
        QTest::newRow("retry in place") << ListEvent::retriedInPlace << false << true;
        QTest::newRow("placed locally") << ListEvent::placedLocally << false << false;
    }
    void renewal() {
        QFETCH(ListEvent, event);
        QFETCH(bool, list);
        QFETCH(bool, statistics);
        // The parentheses keep the comma inside the braces from splitting the macro's arguments.
        QCOMPARE(renewalFor(event), (ListRenewal{list, statistics}));
    }

    void rowMenu_data() {
        QTest::addColumn<AccessLevel>("level");
        QTest::addColumn<bool>("rowAllows");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<bool>("actions");
        QTest::addColumn<bool>("addButtons");
        const QStringList edit{QStringLiteral("ویرایش"), QStringLiteral("حذف")};
        const QStringList details{QStringLiteral("جزییات")};
        QTest::newRow("readWrite") << AccessLevel::readWrite << true << edit << true << true;
        // The row's own flag narrows only the menu. The action and add button answers take the
        // level alone, so both stay true here.
        QTest::newRow("readWrite, row not editable")
            << AccessLevel::readWrite << false << details << true << true;
        QTest::newRow("read") << AccessLevel::read << true << details << true << false;
        // No access gives an empty menu even though the row itself allows editing.
        QTest::newRow("none") << AccessLevel::none << true << QStringList() << false << false;
    }
    void rowMenu() {
        QFETCH(AccessLevel, level);
        QFETCH(bool, rowAllows);
        QFETCH(QStringList, titles);
        QFETCH(bool, actions);
        QFETCH(bool, addButtons);
        QStringList shown;
        for (RowMenuEntry entry : standardRowMenu(level, rowAllows))
            shown << rowMenuEntryTitle(entry);
        // The list comparison covers order too: "ویرایش" has to come before "حذف".
        QCOMPARE(shown, titles);
        QCOMPARE(rowActionsShown(level), actions);
        QCOMPARE(addButtonsShown(level), addButtons);
    }
};

PELVORA_TEST(ListRulesTest)
#include "tst_list_rules.moc"
