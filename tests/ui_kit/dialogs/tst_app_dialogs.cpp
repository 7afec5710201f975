/*
 * Checks the kit's dialogs: their frame, size and texts, the answers they give, and what happens
 * while an action of theirs runs. In most tests a show function puts the dialog on the navigator
 * and returns a task; the test then works on topContent(), and runTask() hands over the answer,
 * which is empty after a dismissal. Pending stands in for an operation that ends when the test
 * says so, which leaves time to look at the state in between. KitWindow::settle() goes before
 * checks that depend on finished layout or resumed actions.
 */
#include "core/net/api_exception.h"
#include "support/harness/kit_window.h"
#include "support/harness/pending.h"
#include "support/harness/run_task.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/dialogs/form_bottom_bar.h"
#include "ui_kit/dialogs/menu_dialog.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/progress_dialog.h"
#include "ui_kit/style/app_style.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>

#include <list>

using namespace pelvora;
using pelvora::test::KitWindow;
using pelvora::test::Pending;

// Lets DialogType be a column of test data, which Qt Test keeps by meta-type.
Q_DECLARE_METATYPE(pelvora::DialogType)

namespace {

QWidget* page(const QString& name) {
    auto* w = new QWidget;
    w->setObjectName(name);
    return w;
}

// Icon and rotation are the same for all items, so two with the same title differ at most in their
// action; equalItemsRunTogether() builds on that. Without an action the function is empty, and
// choosing the item is itself the answer.
MenuDialogItem item(const QString& title, MenuDialogItem::Action action = {}) {
    MenuDialogItem it;
    it.icon = Icon::removeCircle;
    it.rotation = -45;
    it.title = title;
    it.action = std::move(action);
    return it;
}

} // namespace

class AppDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // Set for the whole application before any dialog is built, since positions checked below,
    // such as the primary button at the far left, hold for right to left.
    void initTestCase() { QApplication::setLayoutDirection(Qt::RightToLeft); }
    void typedMenuAnswersItsValues_data();
    void typedMenuAnswersItsValues();
    void titleBarPresence_data();
    void titleBarPresence();
    void contentInsets_data();
    void contentInsets();
    void actionRowNeedsPrimaryAction();
    void widthStaysInBounds_data();
    void widthStaysInBounds();
    void closeButtonDismisses();
    void menuItemWithoutActionIsTheResult();
    void menuActionReturningNoneKeepsDialogOpen();
    void menuActionResultClosesDialog();
    void menuFailureReportedAndRowsEnabled();
    void equalItemsRunTogether();
    void dialogRemovedByReplaceAllWhileItsActionRuns();
    void progressDialogRefusesEveryClose();
    void formBottomBarBlock_data();
    void formBottomBarBlock();
    void heightFollowsContent_data();
    void heightFollowsContent();
    void serverTextsReorderNothing_data();
    void serverTextsReorderNothing();
    void titleHasRoom_data();
    void titleHasRoom();
    void settersInAnyOrder();
};

void AppDialogsTest::titleBarPresence_data() {
    QTest::addColumn<DialogType>("type");
    QTest::addColumn<bool>("title");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QRgb>("color");
    // No bar is expected here, so the colour is not looked at and 0 is only a filler.
    QTest::newRow("none, no title") << DialogType::none << false << false << QRgb(0);
    QTest::newRow("none, title") << DialogType::none << true << true << theme::colors::primary;
    QTest::newRow("info") << DialogType::info << true << true << theme::colors::info;
    // A typed dialog has its coloured bar even without a title; only type none without a title
    // goes without one.
    QTest::newRow("warning, no title") << DialogType::warning << false << true << theme::colors::warning;
    QTest::newRow("danger") << DialogType::danger << true << true << theme::colors::error;
    QTest::newRow("success") << DialogType::success << true << true << theme::colors::success;
}

void AppDialogsTest::titleBarPresence() {
    QFETCH(DialogType, type);
    QFETCH(bool, title);
    QFETCH(bool, present);
    QFETCH(QRgb, color);
    AppDialog dialog(type, title ? std::optional(QStringLiteral("حذف عضو")) : std::nullopt);
    dialog.setContent(QStringLiteral("متن"));
    QCOMPARE(dialog.titleBar() != nullptr, present);
    if (present) {
        QCOMPARE(dialog.titleBar()->height(), 56);
        // The colour is looked for by its name in the style sheet, so the bar need not be painted.
        QVERIFY(dialog.titleBar()->styleSheet().contains(theme::color(color).name()));
    }
    QCOMPARE(dialogTypeText(type).startsWith(QStringLiteral("DialogType.")), true);
}

void AppDialogsTest::serverTextsReorderNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    // Left in, the override would draw the name backwards, as "exe.live".
    QTest::newRow("override") << QStringLiteral("\u202Eevil.exe") << QStringLiteral("evil.exe");
    QTest::newRow("embedding, closed") << QStringLiteral("\u202BAB12\u202C") << QStringLiteral("AB12");
    // An isolate that is never closed would take in the text after the name, so an unpaired mark
    // has to go as well.
    QTest::newRow("isolate left open") << QStringLiteral("\u2066مریم") << QStringLiteral("مریم");
    QTest::newRow("plain") << QStringLiteral("مریم احمدی") << QStringLiteral("مریم احمدی");
}

// A member's name from the server stands in row-menu titles and in confirmations.
void AppDialogsTest::serverTextsReorderNothing() {
    QFETCH(QString, name);
    QFETCH(QString, shown);
    AppDialog dialog(DialogType::none, name);
    // The name stands in the middle of a sentence, where a mark left in it could also reorder the
    // application's own words after it.
    dialog.setContent(QStringLiteral("حذف ") + name + QStringLiteral(" برگشت‌پذیر نیست."));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(), shown);
    QCOMPARE(dialog.contentLabel()->text(),
             QStringLiteral("حذف ") + shown + QStringLiteral(" برگشت‌پذیر نیست."));
}

void AppDialogsTest::contentInsets_data() {
    QTest::addColumn<bool>("text");
    QTest::addColumn<QMargins>("insets");
    // A text gets 22 at the sides and 18 above and below; a widget of the caller's gets 8 all
    // round.
    QTest::newRow("text") << true << QMargins(22, 18, 22, 18);
    QTest::newRow("view") << false << QMargins(8, 8, 8, 8);
}

void AppDialogsTest::contentInsets() {
    QFETCH(bool, text);
    QFETCH(QMargins, insets);
    AppDialog dialog(DialogType::none);
    if (text)
        dialog.setContent(QStringLiteral(
            "حذف انتقال برگشت‌پذیر نخواهد بود؛ آیا اطمینان "
            "دارید؟"));
    else
        dialog.setContent(new QLabel(QStringLiteral("نما")));
    QCOMPARE(dialog.contentInsets(), insets);
    if (text) {
        QVERIFY(dialog.contentLabel()->alignment().testFlag(Qt::AlignJustify));
        // Plain text means that markup in a message is shown as typed and not interpreted.
        QCOMPARE(dialog.contentLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(dialog.contentLabel()->font().pixelSize(), 16);
    }
}

void AppDialogsTest::actionRowNeedsPrimaryAction() {
    AppDialog plain(DialogType::none);
    // A secondary button alone makes no row; the primary action decides whether there is one.
    plain.setActions(nullptr, new QPushButton(kit_texts::cancel));
    QVERIFY(!plain.actionRow());

    auto* primary = new QPushButton(QStringLiteral("حذف"));
    auto* secondary = new QPushButton(kit_texts::cancel);
    auto* leading = new QPushButton(QStringLiteral("امروز"));
    setButtonKind(leading, ButtonKind::text);
    AppDialog full(DialogType::none);
    full.setActions(primary, secondary, leading);
    // The layout places the buttons when the dialog is shown, so the size and show() come before
    // the positions are compared.
    full.resize(400, 300);
    full.show();
    QVERIFY(full.actionRow());
    // Every button of the row is bold once shown (its kind's style sheet applied), the leading one too.
    for (QPushButton* button : {primary, secondary, leading})
        QVERIFY2(button->font().bold(), qPrintable(button->text()));
    // Right to left: the primary action stands at the far left, the secondary one to its right.
    QVERIFY(primary->geometry().right() < secondary->geometry().left());
}

void AppDialogsTest::widthStaysInBounds_data() {
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<int>("textLength");
    QTest::addColumn<int>("width");
    QTest::newRow("short text: the minimum") << 1280 << 1 << 304;
    QTest::newRow("long text: the maximum") << 1280 << 400 << 560;
    // Here the window sets the limit, not the dialog's maximum: 500 - 2 * 24 = 452.
    QTest::newRow("narrow window: 24 from its edges") << 500 << 400 << 452;
}

void AppDialogsTest::widthStaysInBounds() {
    QFETCH(int, windowWidth);
    QFETCH(int, textLength);
    QFETCH(int, width);
    KitWindow w(QSize(windowWidth, 800));
    auto answer = showAppDialog<bool>(w.navigator, [textLength] {
        auto* dialog = new AppDialog(DialogType::none, QStringLiteral("عنوان"));
        // One letter repeated has no spaces to break at, so the text asks for a width that depends
        // on its length alone.
        dialog->setContent(QString(textLength, QChar(0x0628)));
        return dialog;
    });
    KitWindow::settle();
    QCOMPARE(w.topContent()->width(), width);
    // Closing without a result finishes the task, so runTask() below gets an empty answer and does
    // not wait on an open dialog.
    w.navigator->pop();
    QCOMPARE(test::runTask(std::move(answer)), std::nullopt);
}

void AppDialogsTest::closeButtonDismisses() {
    KitWindow w;
    auto answer = showAppDialog<bool>(
        w.navigator, [] { return new AppDialog(DialogType::warning, QStringLiteral("ترک صندوق")); });
    w.topContent()->findChild<QToolButton*>(QStringLiteral("dialogCloseButton"))->click();
    QCOMPARE(test::runTask(std::move(answer)), std::nullopt);
    // No page was pushed before the dialog, so an empty stack means that the dialog has gone.
    QCOMPARE(w.navigator->depth(), 0);
}

namespace {
enum class RowChoice { open, remove, share };
}

void AppDialogsTest::typedMenuAnswersItsValues_data() {
    // Entries are counted with the separator, which takes place 1; that is why the second plain
    // entry is 2 and the one with an action is 3.
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("answer"); // -1: none
    QTest::newRow("plain entry") << 0 << int(RowChoice::open);
    QTest::newRow("second plain entry") << 2 << int(RowChoice::remove);
    QTest::newRow("entry with an action") << 3 << int(RowChoice::share);
    QTest::newRow("dismissed") << -1 << -1;
}

void AppDialogsTest::typedMenuAnswersItsValues() {
    QFETCH(int, entry);
    QFETCH(int, answer);
    KitWindow w;
    // An item carries either a fixed value or an action that produces one; the empty entry between
    // them is the separator.
    QList<TypedMenuEntry<RowChoice>> entries = {
        TypedMenuItem<RowChoice>{item(QStringLiteral("ویرایش")), RowChoice::open}, std::nullopt,
        TypedMenuItem<RowChoice>{item(QStringLiteral("حذف")), RowChoice::remove},
        TypedMenuItem<RowChoice>{
            item(QStringLiteral("اشتراک‌گذاری")), std::nullopt,
            []() -> QCoro::Task<std::optional<RowChoice>> { co_return RowChoice::share; }}};
    auto chosen = chooseFromMenu<RowChoice>(w.navigator, QStringLiteral("منو"), entries);
    auto* menu = qobject_cast<MenuDialog*>(w.topContent());
    QVERIFY(menu);
    if (entry >= 0)
        menu->activate(entry);
    else
        w.navigator->pop();
    // The chosen action is a coroutine, so it gets a chance to run before the answer is fetched.
    KitWindow::settle();
    const std::optional<RowChoice> result = test::runTask(std::move(chosen));
    // The rows use -1 for no answer, so the sign tells whether a value is expected before the
    // values are compared.
    QCOMPARE(result.has_value(), answer >= 0);
    if (result)
        QCOMPARE(int(*result), answer);
}

void AppDialogsTest::menuItemWithoutActionIsTheResult() {
    KitWindow w;
    auto chosen = showMenuDialog(w.navigator, QStringLiteral("کد ورود به برنامه"),
                                 {item(QStringLiteral("تغییر")), std::nullopt, item(QStringLiteral("حذف"))});
    auto* menu = qobject_cast<MenuDialog*>(w.topContent());
    // The separator has no row widget but keeps its index, so the last item is row 2 and its
    // answer is 2 as well.
    QVERIFY(menu && !menu->row(1));
    QTest::mouseClick(menu->row(2), Qt::LeftButton);
    QCOMPARE(test::runTask(std::move(chosen)), std::optional<int>(2));
}

void AppDialogsTest::menuActionReturningNoneKeepsDialogOpen() {
    KitWindow w;
    // Unresolved until the test says so, which holds the first item in its running state for the
    // checks below.
    Pending<bool> acting;
    auto chosen = showMenuDialog(
        w.navigator, QStringLiteral("منو"),
        {item(QStringLiteral("اشتراک‌گذاری"), [&acting] { return acting.wait(); }),
         item(QStringLiteral("دیگر"))});
    auto* menu = qobject_cast<MenuDialog*>(w.topContent());
    KitWindow::settle();
    menu->activate(0);
    QVERIFY(menu->runningItem());
    // The running row's tint and progress line reach both edges of the dialog.
    const QRect running(menu->row(0)->mapTo(menu, QPoint(0, 0)), menu->row(0)->size());
    // QRect::right() is left + width - 1, so a row as wide as the dialog ends at width() - 1.
    QCOMPARE(running.left(), 0);
    QCOMPARE(running.right(), menu->width() - 1);
    // The other row is disabled too, so a second action cannot be started by hand while the first
    // one runs.
    QVERIFY(!menu->row(0)->isEnabled() && !menu->row(1)->isEnabled());
    // false means that the action ended without a result: the menu stays open, and its rows can be
    // used again. With true it would close and answer the item's index.
    acting.resolve(false);
    KitWindow::settle();
    QCOMPARE(w.navigator->depth(), 1);
    QVERIFY(!menu->runningItem());
    QVERIFY(menu->row(0)->isEnabled() && menu->row(1)->isEnabled());
    w.navigator->pop();
    QCOMPARE(test::runTask(std::move(chosen)), std::nullopt);
}

void AppDialogsTest::menuActionResultClosesDialog() {
    KitWindow w;
    Pending<bool> acting;
    auto chosen = showMenuDialog(w.navigator, QStringLiteral("منو"),
                                 {item(QStringLiteral("دیگر")), std::nullopt,
                                  item(QStringLiteral("حذف"), [&acting] { return acting.wait(); })});
    qobject_cast<MenuDialog*>(w.topContent())->activate(2);
    acting.resolve(true);
    // The answer is the item's place in the list, separator included, and not the true that its
    // action returned.
    QCOMPARE(test::runTask(std::move(chosen)), std::optional<int>(2));
}

void AppDialogsTest::menuFailureReportedAndRowsEnabled() {
    KitWindow w;
    Pending<bool> acting;
    auto chosen = showMenuDialog(w.navigator, QStringLiteral("منو"),
                                 {item(QStringLiteral("حذف"), [&acting] { return acting.wait(); })});
    auto* menu = qobject_cast<MenuDialog*>(w.topContent());
    menu->activate(0);
    // A failed action neither closes the menu nor answers for it. The text of the exception
    // becomes the message shown, and the row is enabled for another try.
    acting.reject(ApiException(404, QStringLiteral("یافت نشد")));
    KitWindow::settle();
    QCOMPARE(w.navigator->depth(), 1);
    QVERIFY(menu->row(0)->isEnabled());
    QCOMPARE(w.messages()->current()->text, QStringLiteral("یافت نشد"));
    w.navigator->pop();
    QCOMPARE(test::runTask(std::move(chosen)), std::nullopt);
}

void AppDialogsTest::equalItemsRunTogether() {
    KitWindow w;
    Pending<bool> acting;
    MenuDialogItem first = item(QStringLiteral("تکرار"), [&acting] { return acting.wait(); });
    MenuDialogItem twin = item(QStringLiteral("تکرار"));
    // Equality leaves the action out: one item has an action and the other has none, yet they are
    // equal.
    QVERIFY(first == twin);
    auto* menu = new MenuDialog(QStringLiteral("منو"), {first, twin, item(QStringLiteral("دیگر"))});
    w.navigator->pushRoute(menu, RouteOptions::overlay());
    menu->activate(0);
    // The running item is known by its value and not by its place, so starting the first one makes
    // its twin count as running too.
    QVERIFY(menu->runningItem() && *menu->runningItem() == twin);
    // Finishes the action while the menu and `acting` still exist.
    acting.resolve(false);
    KitWindow::settle();
}

void AppDialogsTest::dialogRemovedByReplaceAllWhileItsActionRuns() {
    KitWindow w;
    w.navigator->pushRoute(page("home"));
    Pending<int> deleting;
    QList<bool> busyChanges;
    // The action waits on `deleting`, which the test ends only after the button and its dialog are
    // gone.
    auto* confirm = new AsyncTextButton(QStringLiteral("حذف"), [&deleting] { return deleting.waitVoid(); });
    confirm->setOnBusyChanged([&busyChanges](bool busy) { busyChanges << busy; });
    // Turns null when the button is deleted, which tells deletion from mere hiding.
    QPointer<AsyncTextButton> alive(confirm);
    auto answer = showAppDialog<bool>(w.navigator, [confirm] {
        auto* dialog = new AppDialog(DialogType::danger, QStringLiteral("حذف عضو"));
        dialog->setContent(QStringLiteral("آیا اطمینان دارید؟"));
        dialog->setActions(confirm);
        return dialog;
    });
    confirm->click();
    QVERIFY(confirm->isBusy());
    // Takes away the home page and the dialog together. The caller waiting for an answer must
    // still get one, an empty one, though the button's action has not ended.
    w.navigator->replaceAll(page("signIn"));
    QCOMPARE(test::runTask(std::move(answer)), std::nullopt);
    KitWindow::settle();
    QVERIFY(!alive);
    // The failure arrives after the button's deletion. The resumed action must not report busy as
    // false, which would add a second entry to the list, and must not show a message over the new
    // page.
    deleting.reject(ApiException(500, QStringLiteral("دیر رسید")));
    KitWindow::settle();
    QCOMPARE(busyChanges, QList<bool>{true}); // nothing touched the deleted button
    QVERIFY(!w.messages()->current());
    QCOMPARE(w.navigator->depth(), 1);
    // One route object left means that the old ones were deleted and not just taken off the stack.
    QCOMPARE(w.navigator->findChildren<Route*>().size(), 1);
}

void AppDialogsTest::progressDialogRefusesEveryClose() {
    KitWindow w;
    w.navigator->pushRoute(page("home"));
    QPointer<Route> progress = showProgressDialog(w.navigator, QStringLiteral("در حال ایجاد فایل اکسل…"),
                                                  QStringLiteral("ممکن است چند دقیقه طول بکشد."));
    QVERIFY(progress);
    KitWindow::settle();
    // The text and the subtitle each on one line (a wrapped label alone would ask for a narrow box).
    for (QLabel* label : progress->content()->findChildren<QLabel*>())
        QVERIFY2(label->height() < 2 * label->fontMetrics().lineSpacing(), qPrintable(label->text()));
    // Three ways a user could leave are tried: going back, Escape, and a click at (3, 3), near the
    // corner and away from the dialog's box. The depth of 2, home and progress, must outlast them
    // all.
    QVERIFY(!w.navigator->maybePop());
    QTest::keyClick(progress->content(), Qt::Key_Escape);
    QTest::mouseClick(progress, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(w.navigator->depth(), 2);
    // Code that holds the route can still close it.
    w.navigator->close(progress);
    QCOMPARE(w.navigator->depth(), 1);
}

void AppDialogsTest::formBottomBarBlock_data() {
    QTest::addColumn<bool>("submit");
    QTest::newRow("back alone") << false;
    QTest::newRow("back and submit") << true;
}

void AppDialogsTest::formBottomBarBlock() {
    QFETCH(bool, submit);
    KitWindow w;
    w.navigator->pushRoute(page("home"));
    auto* form = page("form");
    Pending<int> saving;
    // Without a submit button the bar is given null and shows the back button alone.
    auto* save =
        submit ? new AsyncButton(QStringLiteral("ذخیره"), [&saving] { return saving.waitVoid(); }) : nullptr;
    auto* bar = new FormBottomBar(save, form);
    // The form has no layout, so the bar is placed by hand, much wider than the 384 of its
    // buttons.
    bar->setGeometry(0, 700, 1280, 80);
    w.navigator->pushRoute(form);
    KitWindow::settle();
    QCOMPARE(bar->objectName(), QStringLiteral("bottomButtonsBar"));
    if (submit) {
        QCOMPARE(bar->backButton()->width(), save->width());
        // Two equal buttons and a gap of 12 fill the same block of 384 that the back button fills
        // alone, so each is (384 - 12) / 2 = 186 wide.
        QCOMPARE(bar->backButton()->width() * 2 + 12, 384);
    } else {
        QCOMPARE(bar->backButton()->width(), 384);
    }
    bar->backButton()->click();
    // The form was pushed above the home page, so going back leaves a depth of 1.
    QCOMPARE(w.navigator->depth(), 1);
}

void AppDialogsTest::heightFollowsContent_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("scrollable");
    QTest::addColumn<bool>("anchorTop");
    QTest::newRow("animated: old height first, new one at the end") << 1.0 << false << false;
    QTest::newRow("animated inside the scroll area") << 1.0 << true << false;
    QTest::newRow("without animations: the new height at once") << 0.0 << false << false;
    QTest::newRow("anchored at the top: grows downwards") << 1.0 << true << true;
    QTest::newRow("anchored at the top, without animations") << 0.0 << false << true;
}

void AppDialogsTest::heightFollowsContent() {
    QFETCH(double, scale);
    QFETCH(bool, scrollable);
    QFETCH(bool, anchorTop);
    KitWindow w;
    auto* body = new QWidget;
    // The fixed height makes the growth known: from 100 to 300 the dialog must gain exactly 200.
    body->setFixedHeight(100);
    auto answer = showAppDialog<bool>(w.navigator, [body, scrollable, anchorTop] {
        auto* dialog = new AppDialog(DialogType::none, QStringLiteral("عنوان"));
        dialog->setScrollable(scrollable);
        dialog->setContent(body);
        dialog->setAnchorTop(anchorTop);
        return dialog;
    });
    KitWindow::settle();
    auto* dialog = qobject_cast<AppDialog*>(w.topContent());
    QVERIFY(dialog);
    const int before = dialog->height();
    const int top = dialog->y();
    // Centred, the dialog moves up by half of what it grows; anchored, its top stays.
    const auto checkTop = [&] {
        // When 200 are gained, a centred dialog moves up by 100, so its top plus half its height
        // stays the same; halfway, with 100 gained, it has moved by 50.
        if (anchorTop)
            QCOMPARE(dialog->y(), top);
        else
            QCOMPARE(dialog->y() + dialog->height() / 2, top + before / 2);
    };

    // A scale of 100 makes the animation so slow that the time spent in settle() hardly moves it,
    // and the test sets its position itself. A scale of 0 stays 0, so the rows without animations
    // are not affected.
    theme::motion::setAnimationScale(scale * 100); // driven by hand below
    body->setFixedHeight(300);
    KitWindow::settle();
    QVariantAnimation* animation = dialog->heightAnimation();
    if (scale > 0) {
        QVERIFY(animation);
        QCOMPARE(animation->startValue().toInt(), before);
        QCOMPARE(animation->endValue().toInt(), before + 200);
        // The content already has its new height, but the dialog must not have jumped to its own.
        QVERIFY(dialog->height() < before + 200);
        // Half the time must give half the growth, 100 of 200.
        animation->setCurrentTime(animation->duration() / 2);
        KitWindow::settle();
        QCOMPARE(dialog->height(), before + 100);
        checkTop();
        // The content fits at the end: no scroll bar on the way.
        if (auto* scroll = dialog->findChild<QScrollArea*>(QStringLiteral("dialogScroll")))
            QVERIFY(!scroll->verticalScrollBar()->isVisible());
        animation->setCurrentTime(animation->duration());
        KitWindow::settle();
        // The finished animation is let go, so null means that the height is at rest.
        QVERIFY(!dialog->heightAnimation());
    } else {
        QVERIFY(!animation);
    }
    QCOMPARE(dialog->height(), before + 200);
    checkTop();
    // Back to no animation before the dialog closes; otherwise the stretched scale would still be
    // set for the close and for later tests.
    theme::motion::setAnimationScale(0);
    w.navigator->pop();
    QCOMPARE(test::runTask(std::move(answer)), std::nullopt);
}

// A title that fits within the dialog's maximum width widens the dialog to stand on one line in the bar of
// 56; one that does not wraps into two lines at the font's own spacing in a bar grown for them, the second
// cut with "…" when the text goes on. No line is wider than the title's room, and the content starts below
// the bar.
void AppDialogsTest::titleHasRoom_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("maxWidth");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("cut");
    const QString columns =
        QStringLiteral("ستون‌های اکسل واریزها و برداشت‌های سپرده");
    // The same text stands on one line within 560 and takes two within 400, so these rows differ
    // only in the room given. Three copies of it need more than two lines, which forces the cut.
    QTest::newRow("short") << QStringLiteral("ترک صندوق") << 560 << 1 << false;
    QTest::newRow("widened to fit") << columns << 560 << 1 << false;
    QTest::newRow("two lines within 400") << columns << 400 << 2 << false;
    QTest::newRow("longer than two lines") << (columns + u' ' + columns + u' ' + columns) << 400 << 2 << true;
}

void AppDialogsTest::titleHasRoom() {
    QFETCH(QString, title);
    QFETCH(int, maxWidth);
    QFETCH(int, lines);
    QFETCH(bool, cut);
    KitWindow w;
    auto answer = showAppDialog<bool>(w.navigator, [title, maxWidth] {
        auto* dialog = new AppDialog(DialogType::none, title);
        dialog->setContent(QStringLiteral("متن"));
        dialog->setWidthRange(theme::metrics::dialogMinWidth, maxWidth);
        return dialog;
    });
    KitWindow::settle();
    auto* dialog = qobject_cast<AppDialog*>(w.topContent());
    QVERIFY(dialog);
    QVERIFY(dialog->width() <= maxWidth);
    auto* label = dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"));
    // Asks for the lines at the width the dialog really got, so they can be measured against the
    // label as it stands.
    const QStringList shown = dialog->titleLines(dialog->width());
    QCOMPARE(shown.size(), lines);
    const QFontMetrics metrics(label->font());
    for (const QString& line : shown)
        QVERIFY2(metrics.horizontalAdvance(line) <= label->width(), qPrintable(line));
    // U+2026 is the single ellipsis character; it must be there when text was left out and missing
    // when all of it fits.
    QCOMPARE(shown.back().endsWith(QChar(0x2026)), cut);
    // The space at the break is dropped from both lines, so joining them with one space must give
    // back the whole title.
    if (!cut)
        QCOMPARE(shown.join(u' '), title);
    const int spacing = metrics.lineSpacing();
    // One line keeps the standard bar. Two lines need twice the font's spacing and at least 16
    // more, so with a spacing of 25 the bar is 66 or higher.
    if (lines == 1)
        QCOMPARE(dialog->titleBar()->height(), theme::metrics::titleBarHeight);
    else
        QVERIFY(dialog->titleBar()->height() >= 2 * spacing + 16);
    QVERIFY(label->height() >= lines * spacing);
    // Mapped into the dialog's coordinates, as the holder may sit inside another widget.
    QVERIFY(dialog->contentHolder()->mapTo(dialog, QPoint(0, 0)).y() >= dialog->titleBar()->height());
    // The height worked out in advance for the window must match the one in use, or a wrapped
    // title would take its second line from the content.
    QCOMPARE(dialog->height(), dialog->overlaySize(w.navigator->size()).height());
    w.navigator->pop();
    QCOMPARE(test::runTask(std::move(answer)), std::nullopt);
}

// The setters act on the built dialog: a subclass that sets its frame before its content and actions builds
// the same dialog as one that sets it after them.
void AppDialogsTest::settersInAnyOrder() {
    // Builds one dialog with the frame settings applied either after or before the content and
    // actions; everything else is the same.
    const auto build = [](bool contentFirst) {
        auto dialog = std::make_unique<AppDialog>(DialogType::info, QStringLiteral("دسترسی"));
        const auto frame = [&dialog] {
            dialog->setScrollable(false);
            dialog->setContentInsets(QMargins(4, 6, 4, 6));
            dialog->setDividerAboveActions(true);
        };
        if (!contentFirst)
            frame();
        auto* body = new QWidget;
        body->setFixedSize(300, 120);
        dialog->setContent(body);
        dialog->setActions(new QPushButton(kit_texts::confirm), new QPushButton(kit_texts::cancel));
        if (contentFirst)
            frame();
        dialog->setWidthRange(304, 456);
        // No navigator shows this dialog, so the test gives it the size it asks for in a window of
        // 1280 by 800.
        dialog->resize(dialog->overlaySize(QSize(1280, 800)));
        dialog->show();
        KitWindow::settle();
        return dialog;
    };
    const std::unique_ptr<AppDialog> first = build(true);
    const std::unique_ptr<AppDialog> last = build(false);
    QCOMPARE(first->size(), last->size());
    for (AppDialog* dialog : {first.get(), last.get()}) {
        // setScrollable(false) has to remove the scroll area even when the content was already
        // inside it, and leave the holder directly in the dialog.
        QVERIFY(!dialog->findChild<QScrollArea*>());
        QCOMPARE(dialog->contentInsets(), QMargins(4, 6, 4, 6));
        QCOMPARE(dialog->contentHolder()->parentWidget(), dialog);
        QFrame* divider = nullptr;
        // The divider is recognised as the direct child frame that is at most 1 high.
        for (QFrame* child : dialog->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly))
            if (child->maximumHeight() == 1)
                divider = child;
        QVERIFY(divider);
        // Top to bottom: the bar, the content at its own height, the divider, the actions.
        const QRect content = dialog->contentHolder()->geometry();
        // QRect::bottom() is the last row inside the rectangle, so the next widget starts at
        // bottom + 1 when there is no gap between them.
        QCOMPARE(content.top(), dialog->titleBar()->geometry().bottom() + 1);
        // The content's fixed 120 and the insets of 6 above and 6 below, with nothing stretched.
        QCOMPARE(content.height(), 120 + 12);
        QCOMPARE(divider->y(), content.bottom() + 1);
        QCOMPARE(dialog->actionRow()->y(), divider->y() + 1);
        // The action row ends on the dialog's last pixel row, so no space is left over below it.
        QCOMPARE(dialog->actionRow()->geometry().bottom(), dialog->height() - 1);
    }
}

PELVORA_TEST(AppDialogsTest)
#include "tst_app_dialogs.moc"
