/*
 * Checks how CrossFadeStack goes from one page to another: the opacity of both pages, the height
 * of the stack on the way, focus and mouse, and what is left when a run ends, turns back or is
 * overtaken by a third page. Each test builds a StackWindow, sets the motion scale and switches
 * page. No run is waited for: the tests take the animation from transition() and set its time by
 * hand, then let settle() bring the layouts up to date. The motion scale is shared by the whole
 * program, so cleanup() puts it back to 0.
 */
#include "ui_kit/style/cross_fade_stack.h"
#include "ui_kit/style/theme.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace pelvora;

namespace {

// A page without an effect, or with its effect switched off, is painted in full and counts as 1.0,
// so the checks hold whether a finished run removes the effect or only disables it.
qreal opacityOf(const QWidget* page) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(page->graphicsEffect());
    return effect && effect->isEnabled() ? effect->opacity() : 1.0;
}

// A window whose column holds the stack of two pages, 120 and 40 high, each with a field; a stretch below
// lets the stack take its own height.
struct StackWindow {
    StackWindow() {
        auto* column = new QVBoxLayout(&window);
        stack = new CrossFadeStack;
        // Page 0 is 120 high and page 1 is 40; the tests below count on these indexes and heights.
        for (const int height : {120, 40}) {
            auto* page = new QWidget;
            auto* layout = new QVBoxLayout(page);
            layout->setContentsMargins(0, 0, 0, 0);
            auto* edit = new QLineEdit;
            layout->addWidget(edit);
            page->setFixedHeight(height);
            pages << page;
            edits << edit;
            stack->addPage(page);
        }
        column->addWidget(stack);
        column->addStretch(1);
        window.resize(300, 400);
        window.show();
        // hasFocus() is true only inside the active window, so the focus checks need this window
        // to be the active one.
        QApplication::setActiveWindow(&window);
        settle();
    }
    // A changed size reaches the outer layouts through posted events, and handling one may post
    // another; hence several passes.
    static void settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    QWidget window;
    CrossFadeStack* stack;
    QList<QWidget*> pages;
    QList<QLineEdit*> edits;
};

} // namespace

class CrossFadeStackTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after each data row, and also when a failed check has left the test early, so no row
    // starts with the scale of the one before.
    void cleanup() { theme::motion::setAnimationScale(0); }
    void switchCrossFadesAndFollowsHeight_data();
    void switchCrossFadesAndFollowsHeight();
    void switchBackMidRunEndsOnTheOriginal();
    void thirdPageMidRunDropsTheOneFadingOut();
};

void CrossFadeStackTest::switchCrossFadesAndFollowsHeight_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("animated, shrinking") << 1.0 << 0 << 1;
    QTest::newRow("animated, growing") << 1.0 << 1 << 0;
    QTest::newRow("without animations: at once") << 0.0 << 0 << 1;
}

void CrossFadeStackTest::switchCrossFadesAndFollowsHeight() {
    QFETCH(double, scale);
    QFETCH(int, from);
    QFETCH(int, to);
    StackWindow w;
    // In the growing row this first move goes from page 0 to page 1 while the scale is still 0
    // from cleanup(), so it is over before the switch under test.
    w.stack->setCurrentIndex(from);
    StackWindow::settle();
    const int fromHeight = w.pages[from]->height();
    const int toHeight = w.pages[to]->height();
    QCOMPARE(w.stack->height(), fromHeight);
    w.edits[from]->setFocus();
    QVERIFY(w.edits[from]->hasFocus());

    theme::motion::setAnimationScale(scale);
    w.stack->setCurrentIndex(to);
    QCOMPARE(w.stack->currentIndex(), to);
    // The keyboard goes to the new page at once.
    QVERIFY(w.edits[to]->hasFocus());
    QVariantAnimation* run = w.stack->transition();
    if (scale > 0) {
        QVERIFY(run);
        // Held still, so that a slow event loop cannot move it on between the steps below.
        run->pause();
        StackWindow::settle();
        QVERIFY(w.pages[from]->isVisible());
        QVERIFY(w.pages[to]->isVisible());
        QCOMPARE(w.stack->height(), fromHeight);
        // The page fading out takes neither the mouse nor the keyboard.
        QVERIFY(w.pages[from]->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(!w.pages[to]->testAttribute(Qt::WA_TransparentForMouseEvents));
        w.edits[from]->setFocus();
        QVERIFY(w.edits[to]->hasFocus());

        run->setCurrentTime(run->duration() / 2);
        StackWindow::settle();
        // Both directions meet at (120 + 40) / 2 = 80. This and the two opacities need the
        // progress to be 0.5 at half the time.
        QCOMPARE(w.stack->height(), (fromHeight + toHeight) / 2);
        QCOMPARE(opacityOf(w.pages[from]), 0.5);
        QCOMPARE(opacityOf(w.pages[to]), 0.5);
        // Both pages stand at the top, each at its own height.
        QCOMPARE(w.pages[from]->geometry(), QRect(0, 0, w.stack->width(), fromHeight));
        QCOMPARE(w.pages[to]->geometry(), QRect(0, 0, w.stack->width(), toHeight));
        // Reaching the end time stops the animation even though it is paused, so the run ends
        // here.
        run->setCurrentTime(run->duration());
    } else {
        QVERIFY(!run);
    }
    StackWindow::settle();
    QVERIFY(!w.stack->transition());
    QVERIFY(w.pages[from]->isHidden());
    QVERIFY(w.pages[to]->isVisible());
    QCOMPARE(opacityOf(w.pages[to]), 1.0);
    // If the attribute stayed set, the page would ignore the mouse when it is shown again.
    QVERIFY(!w.pages[from]->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(w.stack->sizeHint().height(), toHeight);
    QCOMPARE(w.stack->height(), toHeight);
}

void CrossFadeStackTest::switchBackMidRunEndsOnTheOriginal() {
    StackWindow w;
    theme::motion::setAnimationScale(1);
    w.stack->setCurrentIndex(1);
    QVariantAnimation* out = w.stack->transition();
    QVERIFY(out);
    out->pause();
    out->setCurrentTime(out->duration() / 4);
    StackWindow::settle();
    const int reached = w.stack->height();
    QVERIFY(reached < 120 && reached > 40);
    const qreal newPageOpacity = opacityOf(w.pages[1]);

    w.stack->setCurrentIndex(0);
    QVariantAnimation* back = w.stack->transition();
    QVERIFY(back);
    QVERIFY(back != out);
    back->pause();
    StackWindow::settle();
    // It turns around from where it stood, not from the ends.
    QCOMPARE(w.stack->height(), reached);
    QCOMPARE(opacityOf(w.pages[1]), newPageOpacity);
    // The two opacities add up to 1: had the new page reached 0.25, the old one would go on from
    // 0.75.
    QCOMPARE(opacityOf(w.pages[0]), 1.0 - newPageOpacity);
    QVERIFY(w.pages[1]->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(!w.pages[0]->testAttribute(Qt::WA_TransparentForMouseEvents));
    back->setCurrentTime(back->duration());
    StackWindow::settle();
    QCOMPARE(w.stack->currentIndex(), 0);
    QVERIFY(w.pages[0]->isVisible());
    QVERIFY(w.pages[1]->isHidden());
    QCOMPARE(opacityOf(w.pages[0]), 1.0);
    QCOMPARE(w.stack->height(), 120);
}

void CrossFadeStackTest::thirdPageMidRunDropsTheOneFadingOut() {
    StackWindow w;
    auto* third = new QWidget;
    third->setFixedHeight(80);
    w.stack->addPage(third);
    QVERIFY(third->isHidden());
    theme::motion::setAnimationScale(1);
    w.stack->setCurrentIndex(1);
    // No pause is needed here: no events are handled before the next switch, so no timer can move
    // the run.
    w.stack->transition()->setCurrentTime(w.stack->transition()->duration() / 2);
    w.stack->setCurrentIndex(2);
    // Only two pages take part in a fade. Page 0, still fading out, is hidden at once, and page 1
    // becomes the one that fades out.
    QVERIFY(w.pages[0]->isHidden());
    QVERIFY(w.pages[1]->isVisible());
    QVERIFY(third->isVisible());
    w.stack->transition()->setCurrentTime(w.stack->transition()->duration());
    StackWindow::settle();
    QVERIFY(w.pages[1]->isHidden());
    QVERIFY(third->isVisible());
    QCOMPARE(w.stack->height(), 80);
}

PELVORA_TEST(CrossFadeStackTest)
#include "tst_cross_fade_stack.moc"
