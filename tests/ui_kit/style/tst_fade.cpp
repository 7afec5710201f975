/*
 * Checks fadeVisible, which shows or hides a widget through its opacity effect, or does so at once
 * when the motion scale is 0. The tests find the animation through the effect of the widget and
 * set its time by hand instead of waiting for it. They look at both ends of a fade, at a repeated
 * request and at a request that reverses a fade half way.
 */
#include "ui_kit/style/fade.h"
#include "ui_kit/style/theme.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QTest>
#include <QVBoxLayout>

using namespace pelvora;

namespace {

// The -1 is no possible opacity, so a part without an effect fails every comparison below. The
// effect must therefore stay on the part after the fade, and be there without animations too.
qreal fadeOpacity(const QWidget* widget) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    return effect ? effect->opacity() : -1;
}

// Finds the animation only as a child of the effect; null means no fade has been left there.
QPropertyAnimation* runningFade(const QWidget* widget) {
    return widget->graphicsEffect() ? widget->graphicsEffect()->findChild<QPropertyAnimation*>() : nullptr;
}

} // namespace

class FadeTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { theme::motion::setAnimationScale(0); }
    void endsVisibleAtOneHiddenAtZero_data();
    void endsVisibleAtOneHiddenAtZero();
    void turnsARunningFadeAround();
};

void FadeTest::endsVisibleAtOneHiddenAtZero_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("visible");
    QTest::newRow("fade in") << 1.0 << true;
    QTest::newRow("fade out") << 1.0 << false;
    QTest::newRow("shown at once without animations") << 0.0 << true;
    QTest::newRow("hidden at once without animations") << 0.0 << false;
}

void FadeTest::endsVisibleAtOneHiddenAtZero() {
    QFETCH(double, scale);
    QFETCH(bool, visible);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* part = new QWidget;
    column->addWidget(part);
    // Starts in the opposite state, so that the call has something to change.
    part->setVisible(!visible);
    window.show();
    theme::motion::setAnimationScale(scale);
    fadeVisible(part, visible);
    QPropertyAnimation* fade = runningFade(part);
    if (scale > 0) {
        QVERIFY(fade);
        // While fading out the part still holds its place.
        QVERIFY(part->isVisible());
        // No events have been handled since the call, so the fade still stands at its start.
        QCOMPARE(fadeOpacity(part), visible ? 0.0 : 1.0);
        fade->setCurrentTime(fade->duration());
    } else {
        QVERIFY(!fade);
    }
    QCOMPARE(part->isVisible(), visible);
    QCOMPARE(fadeOpacity(part), visible ? 1.0 : 0.0);
    // Asking for the state it is in changes nothing.
    fadeVisible(part, visible);
    QCOMPARE(part->isVisible(), visible);
    QCOMPARE(fadeOpacity(part), visible ? 1.0 : 0.0);
}

void FadeTest::turnsARunningFadeAround() {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* part = new QWidget;
    column->addWidget(part);
    window.show();
    theme::motion::setAnimationScale(1);
    fadeVisible(part, false);
    QPropertyAnimation* out = runningFade(part);
    QVERIFY(out);
    out->setCurrentTime(out->duration() / 2);
    // Read before the second call, which replaces the animation; the way back must start from this
    // value or the part would jump.
    const qreal halfway = fadeOpacity(part);
    fadeVisible(part, true);
    QPropertyAnimation* back = runningFade(part);
    QVERIFY(back);
    QCOMPARE(back->startValue().toReal(), halfway);
    back->setCurrentTime(back->duration());
    // The fade out it replaced does not hide the part afterwards.
    QCoreApplication::processEvents();
    QVERIFY(part->isVisible());
    QCOMPARE(fadeOpacity(part), 1.0);
}

PELVORA_TEST(FadeTest)
#include "tst_fade.moc"
