/*
 * Checks that the kit's widgets can be worked by keyboard and that a screen reader is told the
 * right names, roles and states. Keys are sent through QTest, to a lone widget or to a page in a
 * KitWindow, and the outcome is read from counters, from the navigator's depth or from QAccessible
 * interfaces. The accessibility and focus-mark set-up in initTestCase() comes before any widget is
 * made. accessibleText() is tested by itself first, and later tests rely on it or expect names
 * cleaned in the same way.
 */
#include "support/harness/kit_window.h"
#include "support/harness/spin_until.h"
#include "support/harness/test_registry.h"
#include "ui_kit/accessibility/accessible_texts.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/forms/press_keys.h"
#include "ui_kit/lists/chrome/list_app_bar.h"
#include "ui_kit/lists/expandable_list_row.h"
#include "ui_kit/lists/paged_rows_view.h"
#include "ui_kit/lists/whole_list_model.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/focus_marks.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace pelvora;
using pelvora::test::KitWindow;

namespace {

// A page of the window holding `content`, shown and active, its first focusable widget focused.
QWidget* showPage(KitWindow& kit, QWidget* content) {
    kit.navigator->pushRoute(content);
    // Key focus and shortcuts need an active window. A window system may ignore or delay
    // activateWindow(), so the application is also told directly, and the pending events are
    // handled before the test sends keys.
    kit.window->activateWindow();
    QApplication::setActiveWindow(kit.window.get());
    QCoreApplication::processEvents();
    return content;
}

ListRowContent textRow(int row) {
    ListRowContent content;
    // The amount is one more than the row, so row 2 shows 3; the tests below count on this when
    // they compare names.
    content.key = QString::number(row);
    // A member's name as the server sends it, isolated for drawing, and an amount.
    content.cells = {RowCell(QStringLiteral("\u2068علی رضایی\u2069")),
                     RowCell(QStringLiteral("%1 ریال").arg(row + 1))};
    return content;
}

} // namespace

class TestKeyboardAccess : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        installKitAccessibility();
        installFocusMarks();
    }

    void accessibleTextsCarryNoSteering_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("read");
        // The isolates go from both the name and the shortcut, while the brackets and the
        // non-joiner inside the name stay.
        QTest::newRow("isolates") << QStringLiteral("\u2068نیک‌نام\u2069 (\u2066Ctrl+F\u2069)")
                                  << QStringLiteral("نیک‌نام (Ctrl+F)");
        // The kashida (U+0640) only stretches the join between two letters; the word is the same
        // without it.
        QTest::newRow("kashida") << QStringLiteral("تاییـد") << QStringLiteral("تایید");
        QTest::newRow("marks and embeddings")
            << QStringLiteral("\u200F۱۲\u200E\u202B٬\u202C۳\u061C") << QStringLiteral("۱۲٬۳");
        // Spaces at both ends go, and the space, line break and space in the middle become a
        // single space.
        QTest::newRow("spaces folded") << QStringLiteral("  جمع \n ۴۴۵ ") << QStringLiteral("جمع ۴۴۵");
        // The non-joiner is invisible as well but belongs to Persian spelling, so dropping every
        // invisible character would fail here.
        QTest::newRow("non-joiner kept")
            << QStringLiteral("صندوق‌ها") << QStringLiteral("صندوق‌ها");
    }
    void accessibleTextsCarryNoSteering() {
        QFETCH(QString, shown);
        QFETCH(QString, read);
        QCOMPARE(accessibleText(shown), read);
    }

    // Space, Enter, F4 and Alt+Down open what a click opens; other keys and a disabled control do not.
    void pressKeysOpen_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("opened");
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true << 1;
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true << 1;
        // Keypad Enter carries a modifier of its own, which must not count against it as Ctrl does
        // in the Ctrl+Return row.
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << 1;
        QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier) << true << 1;
        QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier) << true << 1;
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << true << 0;
        QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << true << 0;
        QTest::newRow("disabled") << int(Qt::Key_Space) << int(Qt::NoModifier) << false << 0;
    }
    void pressKeysOpen() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, enabled);
        QFETCH(int, opened);
        QLineEdit edit;
        edit.setReadOnly(true);
        edit.setText(QStringLiteral("علی رضایی"));
        int opens = 0;
        // A key click is a press and a release, so a count of exactly 1 also shows that the
        // release does not open a second time.
        openOnPressKeys(&edit, [&opens] { ++opens; });
        // Disabled only after the keys were installed, so the state has to be looked at when the
        // key arrives.
        edit.setEnabled(enabled);
        QTest::keyClick(&edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(opens, opened);
        // The text must outlast Space and the letter too, which would change an editable field.
        QCOMPARE(edit.text(), QStringLiteral("علی رضایی"));
        // A read-only field that opens a picker is a combo box to a screen reader.
        QCOMPARE(QAccessible::queryAccessibleInterface(&edit)->role(), QAccessible::ComboBox);
    }

    // Space on the date field opens its picker and keeps the date; Escape closes the picker.
    void dateFieldOpensItsPickerFromTheKeyboard() {
        KitWindow kit;
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        auto* field = new JalaliDateField({QStringLiteral("تاریخ"), false, false, false});
        column->addWidget(field);
        showPage(kit, page);
        field->setText(QStringLiteral("1403/01/05"));
        // Focus and a full selection are the state in which one typed character would replace the
        // whole date. A Space that reached the editor would therefore show in the text compared
        // below.
        field->lineEdit()->setFocus(Qt::TabFocusReason);
        field->lineEdit()->selectAll(); // as Tab leaves it
        QTest::keyClick(field->lineEdit(), Qt::Key_Space);
        // Depth 1 is the page and depth 2 the picker above it. The depth is polled, so the picker
        // need not be open as soon as the key click returns.
        QVERIFY(test::spinUntil([&] { return kit.navigator->depth() == 2; }, 2000));
        QCOMPARE(field->text(), QStringLiteral("1403/01/05"));
        // Sent to whatever has the focus now, as a real key press would be, and not to a picker
        // widget the test has looked up.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(test::spinUntil([&] { return kit.navigator->depth() == 1; }, 2000));
        QCOMPARE(field->text(), QStringLiteral("1403/01/05"));
    }

    // The list: the arrows move its current row, Space and Enter tap it, and a screen reader reads its rows,
    // the current one focused.
    void pagedRowsByKeyboardAndReader() {
        KitWindow kit;
        auto* view = new PagedRowsView;
        auto* model = new WholeListModel(view);
        auto* delegate = new ExpandableListRow(view);
        view->setRowDelegate(delegate);
        view->setModel(model);
        model->setRows(5, [](int row, bool) { return textRow(row); });
        showPage(kit, view);
        QSignalSpy clicks(view, &QAbstractItemView::clicked);
        view->setFocus(Qt::TabFocusReason);
        // No key has been pressed yet: a focused list must already have a current row, or the
        // arrows would have nowhere to start.
        QCOMPARE(view->currentIndex().row(), 0);
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(view->currentIndex().row(), 2);
        QTest::keyClick(view, Qt::Key_Space);
        QTest::keyClick(view, Qt::Key_Return);
        // One click for Space and one for Return. The entry at 1 is Return's, and its index must
        // be the current row, 2.
        QCOMPARE(clicks.count(), 2);
        QCOMPARE(clicks.at(1).at(0).value<QModelIndex>().row(), 2);

        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        // The view gives each row an interface of its own, though the rows are drawn by a delegate
        // and are not widgets.
        QCOMPARE(list->childCount(), 5);
        for (int row = 0; row < 5; ++row) {
            QAccessibleInterface* item = list->child(row);
            QVERIFY(item);
            QCOMPARE(item->role(), QAccessible::ListItem);
            // The name joins both cells with " · " and has lost the isolates that textRow() put
            // around the member's name; for row 2 the amount is 3.
            QCOMPARE(item->text(QAccessible::Name), QStringLiteral("علی رضایی · %1 ریال").arg(row + 1));
            // The keyboard focus stays on the view, so the row's focused state has to come from
            // the current index.
            QCOMPARE(item->state().focused, row == 2);
            QCOMPARE(item->state().selected, row == 2);
            // A screen reader walks the tree both ways, so child(), indexOfChild() and parent()
            // have to agree.
            QCOMPARE(list->indexOfChild(item), row);
            QCOMPARE(item->parent(), list);
        }
        QCOMPARE(list->focusChild(), list->child(2));
        // New rows: the interfaces follow them.
        model->setRows(3, [](int row, bool) { return textRow(row + 10); });
        // Five rows became three, numbered from 10, so the first amount is 10 + 1 = 11. Old
        // interfaces or texts kept from before the change would fail one of these two checks.
        QCOMPARE(list->childCount(), 3);
        QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("علی رضایی · 11 ریال"));
    }

    // Buttons are what they do: a push, a toggle, a menu, a check box, a tab; names without steering.
    void buttonRoles() {
        QPushButton push(QStringLiteral("تاییـد"));
        QPushButton chip(QStringLiteral("واریز"));
        chip.setCheckable(true);
        chip.setChecked(true);
        QToolButton menuButton;
        // The button has no text, so its name can only come from the tool tip.
        menuButton.setToolTip(QStringLiteral("مرتب‌سازی"));
        QMenu menu;
        menuButton.setMenu(&menu);
        QCheckBox box(QStringLiteral("گروه"));
        QToolButton tab;
        tab.setText(QStringLiteral("تنظیمات"));
        tab.setCheckable(true);
        // A checkable tool button does not say by itself that it is a tab, so the role is set by
        // hand. The isolates in the description are expected to be gone when it is read back.
        setAccessibleRole(&tab, QAccessible::PageTab);
        setAccessibleTexts(&tab, QStringLiteral("تنظیمات"), QStringLiteral("\u2068۱ مورد\u2069"));

        QAccessibleInterface* pushed = QAccessible::queryAccessibleInterface(&push);
        QCOMPARE(pushed->role(), QAccessible::Button);
        QCOMPARE(pushed->text(QAccessible::Name), QStringLiteral("تایید"));
        QVERIFY(!pushed->state().checkable);
        QAccessibleInterface* toggle = QAccessible::queryAccessibleInterface(&chip);
        QCOMPARE(toggle->role(), QAccessible::Button);
        QVERIFY(toggle->state().checkable);
        QVERIFY(toggle->state().checked);
        // Done through the action interface, as assistive software does it. The chip starts
        // checked, so the toggle must leave it unchecked.
        toggle->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(!chip.isChecked());
        QAccessibleInterface* menuShown = QAccessible::queryAccessibleInterface(&menuButton);
        QCOMPARE(menuShown->role(), QAccessible::ButtonMenu);
        QCOMPARE(menuShown->text(QAccessible::Name), QStringLiteral("مرتب‌سازی"));
        QVERIFY(menuShown->state().hasPopup);
        QCOMPARE(QAccessible::queryAccessibleInterface(&box)->role(), QAccessible::CheckBox);
        QAccessibleInterface* tabbed = QAccessible::queryAccessibleInterface(&tab);
        QCOMPARE(tabbed->role(), QAccessible::PageTab);
        QCOMPARE(tabbed->text(QAccessible::Description), QStringLiteral("۱ مورد"));
    }

    // Find opens the search and Print prints, each named in its tool tip; not while a dialog covers them.
    void listKeys() {
        KitWindow kit;
        int searches = 0;
        QList<ExportType> exports;
        ListAppBarSetup setup;
        setup.title = QStringLiteral("واریز و برداشت");
        setup.onSearch = [&searches] { ++searches; };
        setup.onExport = [&exports](ExportType type) { exports.append(type); };
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        auto* bar = new ListAppBar(setup);
        column->addWidget(bar);
        column->addStretch();
        showPage(kit, page);
        // accessibleText() takes out direction marks, so that the end of the tool tip can be
        // compared with the plain shortcut; the native text is used because it differs between
        // platforms.
        QVERIFY(accessibleText(bar->searchButton()->toolTip())
                    .endsWith(QLatin1Char('(') +
                              QKeySequence(QKeySequence::Find).toString(QKeySequence::NativeText) +
                              QLatin1Char(')')));
        // Sent to the window and not to the bar, so the keys must work wherever the focus is.
        QTest::keySequence(kit.window.get(), QKeySequence(QKeySequence::Find));
        QTest::keySequence(kit.window.get(), QKeySequence(QKeySequence::Print));
        QCOMPARE(searches, 1);
        QCOMPARE(exports, QList<ExportType>{ExportType::print});
        auto* dialog = new QLabel(QStringLiteral("پرسش"));
        // An overlay leaves the page below it on the stack, so the bar still exists and only being
        // covered keeps the second Find from counting.
        kit.navigator->pushRoute(dialog, RouteOptions::overlay());
        QCoreApplication::processEvents();
        QTest::keySequence(kit.window.get(), QKeySequence(QKeySequence::Find));
        QCOMPARE(searches, 1);
    }
};

PELVORA_TEST(TestKeyboardAccess)
#include "tst_keyboard_access.moc"
