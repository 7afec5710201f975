/*
 * Checks the animated texts, bars and dots and the tooltips of the kit. The motion scale is a
 * setting shared by all the tests here: at 0 a change takes its final state at once, which lets
 * results be compared directly. Tests that need a running animation raise it to 1 and put it back
 * to 0 before they end.
 */
#include "core/l10n/money.h"
#include "ui_kit/elements/animated_values.h"
#include "ui_kit/elements/app_tooltip.h"
#include "ui_kit/style/theme.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace pelvora;

class AnimatedElementsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        // Without this, a text read right after `setTarget` could be an intermediate value.
        theme::motion::setAnimationScale(0);
    }
    void moneyTexts_data();
    void moneyTexts();
    void countTexts();
    void countingEndsExactAndRedWhenNegative();
    void barFollowsItsFlag();
    void dotsTakeTurns();
    void tooltips();
    void tooltipFadesOut();
};

void AnimatedElementsTest::moneyTexts_data() {
    QTest::addColumn<double>("value");
    // Held as a number and cast back in the test, so the rows depend on rial being 0 and toman
    // being 1.
    QTest::addColumn<int>("currency");
    QTest::addColumn<bool>("counting");
    QTest::addColumn<qint64>("rials"); // what is formatted
    // Ten rials make a toman: 1234567.4 loses its last digit and fraction, giving 1234560 rials,
    // or 123456 whole tomans.
    QTest::newRow("toman counting cuts to whole tomans") << 1234567.4 << 1 << true << qint64(1234560);
    // Cut toward zero to -1234560; rounding down would give -1234570.
    QTest::newRow("toman counting, negative toward zero") << -1234567.6 << 1 << true << qint64(-1234560);
    // Once counting is over the odd 7 rials are kept.
    QTest::newRow("toman final value exact") << 1234567.0 << 1 << false << qint64(1234567);
    QTest::newRow("rial counting to the nearest rial") << 1234567.6 << 0 << true << qint64(1234568);
}

void AnimatedElementsTest::moneyTexts() {
    QFETCH(double, value);
    QFETCH(int, currency);
    QFETCH(bool, counting);
    QFETCH(qint64, rials);
    const auto c = static_cast<Currency>(currency);
    QCOMPARE(animated::moneyText(value, c, counting), formatMoney(c, rials));
    // The cut amount is a multiple of ten, so as tomans it has no fraction; the text would
    // otherwise flicker between two forms while counting.
    if (counting && c == Currency::toman)
        QVERIFY(!animated::moneyText(value, c, counting).contains(QChar(0x066B))); // no decimal separator
}

void AnimatedElementsTest::countTexts() {
    // With the flag off the digits are plain and 1234.5 rounds up to 1235; with it on, 1234.4
    // rounds down to 1234 and takes the Persian form.
    QCOMPARE(animated::countText(1234.5, false), QStringLiteral("1235"));
    QCOMPARE(animated::countText(1234.4, true), formatFaInteger(1234));
}

void AnimatedElementsTest::countingEndsExactAndRedWhenNegative() {
    AnimatedMoneyText money(1000000, theme::text::body, Currency::toman);
    QCOMPARE(money.shownText(), formatMoney(Currency::toman, 1000000));
    // Deliberately not a multiple of ten: a text left in its counting form would read as -1500000
    // rials and fail the next check.
    money.setTarget(-1500005);
    QCOMPARE(money.shownText(), formatMoney(Currency::toman, -1500005)); // exact once done
    QCOMPARE(money.textColor(), QColor::fromRgba(0xFFF44336));
    AnimatedCountText count(42, true);
    QCOMPARE(count.shownText(), formatFaInteger(42));
}

void AnimatedElementsTest::barFollowsItsFlag() {
    // Animation is on here so that a bar which grew to its first state would be caught short of
    // 1.0.
    theme::motion::setAnimationScale(1);
    AnimatedBar full(true);
    QCOMPARE(full.progress(), 1.0); // drawn full at once
    AnimatedBar empty(false);
    QCOMPARE(empty.progress(), 0.0);
    // Turning the bar off must now land on 0 without waiting.
    theme::motion::setAnimationScale(0);
    full.setOn(false);
    QCOMPARE(full.progress(), 0.0);
}

void AnimatedElementsTest::dotsTakeTurns() {
    // Dot 0 peaks at phase 0.25 and dot 1 at 0.45, so each turn starts 0.2 later. The second peak
    // is compared loosely because 0.45 less 0.2 need not be exactly 0.25 in floating point.
    QCOMPARE(animated::dotScale(0.25, 0), 1.0);
    QVERIFY(animated::dotScale(0.25, 1) < 1.0);
    QVERIFY(qFuzzyCompare(animated::dotScale(0.45, 1), 1.0));
    LoadingDotsIndicator dots(Qt::white, 16);
    QCOMPARE(dots.size(), QSize(32, 16));
}

void AnimatedElementsTest::tooltips() {
    QWidget window;
    window.resize(400, 300);
    auto* column = new QVBoxLayout(&window);
    auto* first = new QPushButton(QStringLiteral("+"));
    auto* second = new QPushButton(QStringLiteral("-"));
    auto* silent = new QPushButton(QStringLiteral("?"));
    column->addWidget(first);
    column->addWidget(second);
    column->addWidget(silent);
    // Showing the window lays out the column; until then the buttons have no real positions for a
    // tooltip to be placed against.
    window.show();
    AppTooltip a(QStringLiteral("افزودن"), first);
    AppTooltip b(QStringLiteral("حذف"), second);
    AppTooltip none(QString(), silent);
    none.show();
    QVERIFY(!none.isShown()); // an empty message shows nothing
    a.show();
    QVERIFY(a.isShown());
    QVERIFY(a.boxGeometry().center().y() > first->geometry().center().y()); // below its view
    b.show();
    QVERIFY(!a.isShown()); // one at a time
    // A hidden tooltip stays in the list while another covers it, oldest first, which is how `a`
    // can return when `b` hides.
    QCOMPARE(AppTooltip::openTooltips(), (QList<AppTooltip*>{&a, &b}));
    b.hide();
    QVERIFY(a.isShown()); // the most recent other shows again
}

void AnimatedElementsTest::tooltipFadesOut() {
    theme::motion::setAnimationScale(1);
    QWidget window;
    window.resize(400, 300);
    auto* button = new QPushButton(QStringLiteral("+"), &window);
    window.show();
    AppTooltip tip(QStringLiteral("افزودن"), button);
    // Searches for the box's label itself, because `isShown()` already turns false when the fade
    // begins. The button cannot match: its text differs and it is no QLabel.
    const auto boxVisible = [&] {
        for (QLabel* label : window.findChildren<QLabel*>())
            if (label->text() == QStringLiteral("افزودن") && label->isVisible())
                return true;
        return false;
    };
    tip.show();
    tip.hide();
    QVERIFY(!tip.isShown()); // closed at once …
    QVERIFY(boxVisible());   // … while the box fades
    tip.show();              // shown again during the fade: it stays
    QVERIFY(tip.isShown());
    // Longer than a whole fade, so if the first hide's fade were still running, the box would be
    // gone by now.
    QTest::qWait(2 * AppTooltip::fadeOutMs + 50);
    QVERIFY(boxVisible());
    tip.hide();
    QTRY_VERIFY(!boxVisible());
    theme::motion::setAnimationScale(0);
}

PELVORA_TEST(AnimatedElementsTest)
#include "tst_animated_elements.moc"
