/*
 * Checks the switch, tile and list of the settings screens by sending them clicks and keys and
 * reading back their signals, state and pixels. A switch only asks for a change through
 * flipRequested, and its owner answers with setChecked. A tile reports clicks and passes its
 * enabled state on to its switch, if it has one. A list hides and shows tiles, and its groups
 * follow. Animations are off throughout, so each result can be read straight after the call.
 */
#include "ui_kit/style/theme.h"
#include "ui_kit/tiles/settings_tile.h"
#include "ui_kit/tiles/toggle_switch.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

using namespace pelvora;

class SettingsTilesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        theme::motion::setAnimationScale(0);
    }

    // A click asks for the opposite position and leaves the switch where it is until the owner moves it.
    void clickAsksAndWaits_data() {
        QTest::addColumn<bool>("checked");
        QTest::newRow("off asks for on") << false;
        QTest::newRow("on asks for off") << true;
    }
    void clickAsksAndWaits() {
        QFETCH(bool, checked);
        ToggleSwitch toggle;
        toggle.setChecked(checked);
        toggle.show();
        QSignalSpy asked(&toggle, &ToggleSwitch::flipRequested);
        QTest::mouseClick(&toggle, Qt::LeftButton);
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.at(0).at(0).toBool(), !checked);
        QCOMPARE(toggle.isChecked(), checked);
        // A thumb position of 1 is "on" in either layout direction; only the drawing is mirrored.
        QCOMPARE(toggle.thumbPosition(), checked ? 1.0 : 0.0);

        // Here the test plays the owner and grants the request.
        toggle.setChecked(!checked);
        QCOMPARE(toggle.thumbPosition(), checked ? 0.0 : 1.0);
    }

    void disabledSwitchAsksNothing() {
        ToggleSwitch toggle;
        toggle.setEnabled(false);
        toggle.show();
        QSignalSpy asked(&toggle, &ToggleSwitch::flipRequested);
        QTest::mouseClick(&toggle, Qt::LeftButton);
        QCOMPARE(asked.count(), 0);
    }

    // In right to left the "on" thumb sits at the left end: the primary colour is drawn left of the centre.
    void onThumbAtLeftInRightToLeft_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<bool>("thumbLeft");
        QTest::newRow("right to left") << Qt::RightToLeft << true;
        QTest::newRow("left to right") << Qt::LeftToRight << false;
    }
    void onThumbAtLeftInRightToLeft() {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(bool, thumbLeft);
        ToggleSwitch toggle;
        toggle.setLayoutDirection(direction);
        toggle.setChecked(true);
        // The switch is never shown, so it gets its size by hand; render() paints it without a
        // window.
        toggle.resize(toggle.sizeHint());
        QImage image(toggle.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        toggle.render(&image);
        const QColor primary = theme::color(theme::colors::primary);
        auto isPrimary = [&](int x) { return image.pixelColor(x, image.height() / 2) == primary; };
        // Looks at two columns of the middle row, each 2 pixels inwards from a quarter of the
        // width: 12 and 28 if it were 40 wide. Exactly one of them must have the primary colour,
        // so the track next to the thumb needs another one.
        const int quarter = image.width() / 4;
        QCOMPARE(isPrimary(quarter + 2), thumbLeft);
        QCOMPARE(isPrimary(image.width() - quarter - 2), !thumbLeft);
    }

    void tileClickAndKeys() {
        SettingsTile tile({QStringLiteral("واحد پول"), Icon::payments, QStringLiteral("ریال")});
        tile.show();
        QSignalSpy clicked(&tile, &SettingsTile::clicked);
        QTest::mouseClick(&tile, Qt::LeftButton);
        QTest::keyClick(&tile, Qt::Key_Return);
        // The mouse and the Return key each count as one click; the click on the disabled tile
        // below must leave the count at 2.
        QCOMPARE(clicked.count(), 2);
        tile.setTileEnabled(false);
        QTest::mouseClick(&tile, Qt::LeftButton);
        QCOMPARE(clicked.count(), 2);
        QVERIFY(tile.toggle() == nullptr);
    }

    void tileSwitchFollowsTile() {
        // The fourth value gives this tile a switch; the tile in the test above leaves it out and
        // has none.
        SettingsTile tile({QStringLiteral("دریافت دعوت"), Icon::person, {}, true});
        QVERIFY(tile.toggle());
        tile.setTileEnabled(false);
        QVERIFY(!tile.toggle()->isEnabled());
        tile.setTileEnabled(true);
        QVERIFY(tile.toggle()->isEnabled());
    }

    // Hidden tiles take their divider with them; a group with no tile shown disappears.
    void hiddenTilesAndGroups() {
        SettingsList list;
        list.resize(800, 600);
        auto* first = list.addTile(new SettingsTile({QStringLiteral("یک")}));
        auto* second = list.addTile(new SettingsTile({QStringLiteral("دو")}));
        // Tiles added after this go into the new group, so lone has a parent of its own and the
        // first two share theirs.
        list.addGroup();
        auto* lone = list.addTile(new SettingsTile({QStringLiteral("سه")}));
        list.show();
        // isVisible() is true only when all the parents are shown too, so the list has to be on
        // the screen before the checks.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.setTileShown(first, false);
        QVERIFY(second->isVisible());
        list.setTileShown(lone, false);
        QVERIFY(!lone->parentWidget()->isVisible());
        QVERIFY(second->parentWidget()->isVisible());
        // Showing the tile must bring back the group that vanished with it.
        list.setTileShown(lone, true);
        QVERIFY(lone->parentWidget()->isVisible());
    }
};

PELVORA_TEST(SettingsTilesTest)
#include "tst_settings_tiles.moc"
