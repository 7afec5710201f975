// What a screen reader reads of the program's main screens, through Qt's accessibility tree (the interfaces
// at-spi would be given), the program run as main runs it against the development server: the sign-in
// screen, the user home's funds and settings tabs, the fund home with its drawer, the deposits list with its
// rows and the deposit form. Every shown control that takes the focus has a name, every list with rows reads
// them, and no role says other than what the control does.
#include "app/startup/root_view.h"
#include "core/l10n/qt_translations.h"
#include "features/funds/shell/fund_home_shell.h"
#include "features/ledger/deposits/deposit_form_screen.h"
#include "features/ledger/deposits/deposit_list_screen.h"
#include "features/ledger/ledger_texts.h"
#include "features/members/picker/member_picker_dialog.h"
#include "features/members/picker/member_picker_state.h"
#include "program_run.h"
#include "support/harness/list_screen_waits.h"
#include "support/harness/shown_rows.h"
#include "support/harness/spin_until.h"
#include "support/harness/temp_data_dir.h"
#include "support/harness/user_input.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/accessibility/accessible_texts.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/lists/paged_rows_view.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QMetaEnum>
#include <QtTest>

#include <algorithm>

using namespace pelvora;
using namespace pelvora::test;

namespace {

constexpr char kTreeCode[] = "246802";

QString roleName(QAccessible::Role role) {
    return QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(role));
}

// The controls that are pressed, as a screen reader must announce them.
bool pressable(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::ComboBox:
    case QAccessible::ListItem:
    case QAccessible::MenuItem:
        return true;
    default:
        return false;
    }
}

// The tab bars of the screens, by their object names: their items are tabs.
bool isTabBar(const QObject* object) {
    static const QStringList names{QStringLiteral("userHomeTabBar"), QStringLiteral("dashboardTabRow")};
    return object && names.contains(object->objectName());
}

bool insideTabBar(const QWidget* widget) {
    for (const QWidget* w = widget->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (isTabBar(w))
            return true;
    return false;
}

// Reads the accessibility tree under `root`, as a reader walks it (hidden parts left out), and answers what
// contradicts the rules, a line a fault naming the control by its widgets' path.
class TreeReading {
public:
    QStringList faults;
    QStringList names;    // every shown control's name
    QStringList rowNames; // every list row's name
    int controls = 0;     // shown focusable controls read

    explicit TreeReading(QWidget* root) { read(QAccessible::queryAccessibleInterface(root), 0); }

private:
    static QString pathOf(const QObject* object) {
        QStringList parts;
        for (const QObject* o = object; o && parts.size() < 6; o = o->parent())
            parts.prepend(QString::fromLatin1(o->metaObject()->className()) +
                          (o->objectName().isEmpty() ? QString() : QLatin1Char('#') + o->objectName()));
        return parts.join(QStringLiteral(" > "));
    }
    void fault(const QAccessibleInterface* node, const QString& what) {
        faults << QStringLiteral("%1 (%2, \"%3\"): %4")
                      .arg(pathOf(node->object()), roleName(node->role()), node->text(QAccessible::Name),
                           what);
    }

    void readRows(QAccessibleInterface* list, const QAbstractItemView* view) {
        const int rows = view->model() ? view->model()->rowCount(view->rootIndex()) : 0;
        if (rows == 0)
            return;
        if (list->childCount() == 0) {
            fault(list, QStringLiteral("a list of %1 rows with no readable row").arg(rows));
            return;
        }
        int unnamed = 0;
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface* item = list->child(i);
            if (!item || item->role() == QAccessible::ColumnHeader || item->role() == QAccessible::RowHeader)
                continue;
            const QString name = item->text(QAccessible::Name).trimmed();
            if (name.isEmpty())
                ++unnamed;
            else
                rowNames << name;
        }
        if (unnamed > 0)
            fault(list, QStringLiteral("%1 of its rows without a name").arg(unnamed));
    }

    void read(QAccessibleInterface* node, int depth) {
        if (!node || !node->isValid() || depth > 80)
            return;
        const QAccessible::State state = node->state();
        if (state.invisible)
            return;
        QObject* object = node->object();
        auto* widget = qobject_cast<QWidget*>(object);
        const QString name = node->text(QAccessible::Name).trimmed();
        if (!name.isEmpty())
            names << name;
        // A Tab stop (a widget that takes the focus only from a click, a page holding it, is none).
        if (state.focusable && !state.disabled && widget && (widget->focusPolicy() & Qt::TabFocus)) {
            ++controls;
            if (name.isEmpty())
                fault(node, QStringLiteral("takes the focus and has no name"));
        }
        if (auto* button = qobject_cast<QAbstractButton*>(object); button && button->isCheckable()) {
            const QAccessible::Role role = node->role();
            if (!state.checkable)
                fault(node, QStringLiteral("a check-able button read as not check-able"));
            if (role != QAccessible::Button && role != QAccessible::CheckBox &&
                role != QAccessible::RadioButton && role != QAccessible::PageTab)
                fault(node,
                      QStringLiteral("a check-able button read as neither toggle, check box, radio nor tab"));
        }
        if (qobject_cast<QAbstractButton*>(widget) && insideTabBar(widget) &&
            node->role() != QAccessible::PageTab)
            fault(node, QStringLiteral("an item of a tab bar not read as a tab"));
        if (widget && isTabBar(widget) && node->role() != QAccessible::PageTabList)
            fault(node, QStringLiteral("a tab bar not read as a tab list"));
        // A control drawn by its own code that reacts to a press shows the hand over it.
        if (widget && !qobject_cast<QAbstractButton*>(widget) && widget->testAttribute(Qt::WA_SetCursor) &&
            widget->cursor().shape() == Qt::PointingHandCursor && widget->isEnabled()) {
            if (!pressable(node->role()))
                fault(node, QStringLiteral("pressed by a click, read as no button"));
            if (!state.focusable)
                fault(node, QStringLiteral("pressed by a click, out of the keyboard's reach"));
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(object)) {
            readRows(node, view);
            return; // its rows are read above
        }
        for (int i = 0; i < node->childCount(); ++i)
            read(node->child(i), depth + 1);
    }
};

} // namespace

class TestAccessibilityTreeIntegration : public QObject {
    Q_OBJECT

    DevServerFixture server_;
    std::unique_ptr<TempDataDir> dataDir_;
    ProgramRun run_;

    QWidget* window() const { return run_.root.get(); }
    // The tree of the window now, its faults failing the test with `screen` named.
    TreeReading readWindow(const char* screen) {
        KitWindow::settle();
        TreeReading reading(window());
        if (!reading.faults.isEmpty())
            qWarning().noquote() << screen << ":\n  " << reading.faults.join(QStringLiteral("\n  "));
        return reading;
    }

private slots:
    void initTestCase() {
        QVERIFY2(server_.start(kTreeCode), qPrintable(server_.errorString()));
        prepareProgramRuns(server_);
        dataDir_ = std::make_unique<TempDataDir>();
        theme::motion::setAnimationScale(0);
        QVERIFY(run_.start());
    }
    void cleanupTestCase() {
        QVERIFY(run_.quit());
        dataDir_.reset();
        QVERIFY(server_.stop().clean());
    }

    void signInScreen() {
        const TreeReading tree = readWindow("sign-in");
        QVERIFY2(tree.faults.isEmpty(), qPrintable(tree.faults.join(QLatin1Char('\n'))));
        QVERIFY(tree.controls >= 2);
    }

    void userHome() {
        QVERIFY(run_.signInByTyping(kTreeCode, demo::kFundName));
        QVERIFY(spinUntil([&] { return shownButton(window(), QStringLiteral("ورود")) != nullptr; },
                          ProgramRun::kWaitMs));
        const TreeReading funds = readWindow("user home, funds");
        QVERIFY2(funds.faults.isEmpty(), qPrintable(funds.faults.join(QLatin1Char('\n'))));
        QVERIFY(funds.names.contains(demo::kFundName));
        QVERIFY(clickShown(window(), QStringLiteral("تنظیمات")));
        const TreeReading settings = readWindow("user home, settings");
        QVERIFY2(settings.faults.isEmpty(), qPrintable(settings.faults.join(QLatin1Char('\n'))));
        QVERIFY(clickShown(window(), QStringLiteral("صندوق‌های من")));
    }

    void fundHomeWithItsDrawer() {
        QVERIFY(clickShown(window(), QStringLiteral("ورود"), ProgramRun::kWaitMs));
        QVERIFY(spinUntil([&] { return qobject_cast<FundHomeShell*>(run_.top()) != nullptr; }));
        const TreeReading shell = readWindow("fund home");
        QVERIFY2(shell.faults.isEmpty(), qPrintable(shell.faults.join(QLatin1Char('\n'))));
        QVERIFY(shell.names.contains(QStringLiteral("واریزها و برداشت‌های سپرده")));
    }

    void depositListAndForm() {
        QVERIFY(clickLabel(window(), QStringLiteral("واریزها و برداشت‌های سپرده")));
        DepositListScreen* list = nullptr;
        QVERIFY(
            spinUntil([&] { return (list = window()->findChild<DepositListScreen*>()) && reachable(list); },
                      ProgramRun::kWaitMs));
        QVERIFY(listSettled(list));
        const TreeReading rows = readWindow("deposits");
        QVERIFY2(rows.faults.isEmpty(), qPrintable(rows.faults.join(QLatin1Char('\n'))));
        QVERIFY(rows.rowNames.size() >= 10);
        QVERIFY(rows.names.contains(
            QStringLiteral("واریزها و برداشت‌های سپرده"))); // the list, by its title
        // The statistics bar, as text: the count of rows among its figures.
        QVERIFY(std::any_of(rows.names.begin(), rows.names.end(),
                            [](const QString& name) { return name.contains(QStringLiteral("تعداد")); }));

        QVERIFY(clickNamed(list, list_texts::add));
        const TreeReading opened = readWindow("deposits, the add buttons open");
        QVERIFY2(opened.faults.isEmpty(), qPrintable(opened.faults.join(QLatin1Char('\n'))));
        QVERIFY(opened.names.contains(ledger_texts::registerDeposit));
        QVERIFY(clickFabEntry(list, ledger_texts::registerDeposit));
        DepositFormScreen* form = nullptr;
        QVERIFY(spinUntil([&] { return (form = qobject_cast<DepositFormScreen*>(run_.top())) != nullptr; }));
        QVERIFY(spinUntil([&] { return form->accountField()->isChoosable(); }));
        const TreeReading fields = readWindow("deposit form");
        QVERIFY2(fields.faults.isEmpty(), qPrintable(fields.faults.join(QLatin1Char('\n'))));
        for (const QString& label : {ledger_texts::depositor, kit_texts::amount})
            QVERIFY2(fields.names.contains(accessibleText(label)), qPrintable(label));

        // The member picker over it: its search field, its rows of members, its buttons.
        QVERIFY(tapField(form, ledger_texts::depositor));
        MemberPicker* picker = nullptr;
        QVERIFY(spinUntil([&] {
            return (picker = window()->findChild<MemberPicker*>()) && reachable(picker) &&
                   !picker->state().shown().isEmpty();
        }));
        const TreeReading chooser = readWindow("member picker");
        QVERIFY2(chooser.faults.isEmpty(), qPrintable(chooser.faults.join(QLatin1Char('\n'))));
        QVERIFY(chooser.rowNames.size() >= 2);
    }
};

PELVORA_TEST(TestAccessibilityTreeIntegration)
#include "tst_accessibility_tree_integration.moc"
