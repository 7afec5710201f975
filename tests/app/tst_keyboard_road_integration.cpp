// The main road walked by keyboard alone, the program run as main runs it against the development server:
// the number and the code typed at sign-in, the fund opened from its tile, the deposits from the drawer, a
// deposit entered (New, then Tab, typing, Space and Enter on the member and date fields) and saved, then the
// list exported to Excel and to PDF through Qt's own file dialog, the files read back. Only key events into
// the focused widget: no click, no text set, no slot called.
#include "app/startup/root_view.h"
#include "core/l10n/money.h"
#include "core/l10n/qt_translations.h"
#include "features/funds/shell/fund_home_shell.h"
#include "features/ledger/deposits/deposit_form_body.h"
#include "features/ledger/deposits/deposit_form_screen.h"
#include "features/ledger/deposits/deposit_list_screen.h"
#include "features/ledger/ledger_texts.h"
#include "features/members/picker/member_picker_dialog.h"
#include "features/members/picker/member_picker_state.h"
#include "program_run.h"
#include "reports/export/export_columns_dialog.h"
#include "reports/viewer/report_viewer_screen.h"
#include "support/harness/list_screen_waits.h"
#include "support/harness/spin_until.h"
#include "support/harness/temp_data_dir.h"
#include "support/harness/user_input.h"
#include "support/reports/pdf_tools.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/accessibility/accessible_texts.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

constexpr char kRoadCode[] = "135246";

// What the focused widget is, for a failure's message.
QString focusedName() {
    QWidget* w = QApplication::focusWidget();
    if (!w)
        return QStringLiteral("(nothing)");
    QString text = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        text += QLatin1Char('#') + w->objectName();
    if (!w->accessibleName().isEmpty())
        text += QStringLiteral(" \"%1\"").arg(w->accessibleName());
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        text += QStringLiteral(" \"%1\"").arg(b->text());
    return text;
}

// Presses Tab (Shift+Tab when `back`) until the focused widget is one `wanted` accepts, at most `most`
// times; false when it is not reached, the widgets passed named in the warning.
template <class Wanted> bool tabTo(Wanted wanted, int most, bool back = false, QStringList* trail = nullptr) {
    QStringList passed;
    const auto keep = qScopeGuard([&] {
        if (trail)
            *trail = passed;
    });
    for (int i = 0; i <= most; ++i) {
        if (QWidget* w = QApplication::focusWidget(); w && wanted(w))
            return true;
        passed << focusedName();
        pressKey(Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        KitWindow::settle();
    }
    qWarning().noquote() << "not reached; Tab passed:" << passed.join(QStringLiteral(" | "));
    return false;
}

// The platform's key for `key` (Ctrl+N for New), into the focused widget.
void pressStandardKey(QKeySequence::StandardKey key) {
    QTest::keySequence(keyTarget(), QKeySequence(key));
}

// A widget a reader hears as `name`.
auto named(const QString& name) {
    return [name = accessibleText(name)](QWidget* w) {
        // A drop-down is read by its choice, named by its label (its accessible name).
        const QAccessibleInterface* read = QAccessible::queryAccessibleInterface(w);
        return read && (read->text(QAccessible::Name) == name || w->accessibleName() == name);
    };
}

} // namespace

// Presses `key` on the focused tool button, whose menu opens in an event loop of its own: inside it, the
// arrows move to the entry showing `entry` and Enter takes it. False when the menu or the entry does not
// come.
bool pressIntoItsMenu(Qt::Key key, const QString& entry) {
    auto chosen = std::make_shared<std::optional<bool>>();
    QTimer::singleShot(0, qApp, [chosen, entry] {
        QMenu* menu = waitForDialog<QMenu>(5000);
        if (!menu) {
            *chosen = false;
            return;
        }
        for (int i = 0;
             i <= menu->actions().size() && (!menu->activeAction() || menu->activeAction()->text() != entry);
             ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        const bool found = menu->activeAction() && menu->activeAction()->text() == entry;
        QTest::keyClick(menu, found ? Qt::Key_Return : Qt::Key_Escape);
        *chosen = found;
    });
    QWidget* window = QApplication::activeWindow();
    pressKey(key);
    const bool done = spinUntil([&] { return chosen->has_value(); }, 10000) && **chosen;
    // Offscreen no window manager gives the window back its activation once the popup closed.
    if (window)
        activateWindowOf(window);
    return done;
}

// Qt's own file dialog, typed into by keys: the name field (Tab to it when it has no focus), the path over
// what it offers, Enter; then `window` active again. False when no dialog comes or it does not close.
bool typeIntoFileDialog(const QString& path, QWidget* window) {
    QPointer<QFileDialog> dialog = waitForDialog<QFileDialog>();
    if (!dialog)
        return false;
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name || !spinUntil([&] { return QApplication::activeWindow() == dialog; }, 5000) ||
        !tabTo([name](QWidget* w) { return w == name; }, 20))
        return false;
    retypeText(path);
    pressKey(Qt::Key_Return);
    const bool closed = spinUntil([&] { return !dialog || !dialog->isVisible(); }, 15000);
    activateWindowOf(window); // as a window manager does once the dialog closed
    return closed;
}

// Whether a cell of the workbook's first sheet holds `value` (tests/reports/xlsx_dump.py reads it).
bool cellsHold(const QString& path, double value) {
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(PELVORA_TEST_DATA_DIR "/../reports/xlsx_dump.py"), path});
    reader.waitForFinished(60000);
    const QJsonObject cells =
        QJsonDocument::fromJson(reader.readAllStandardOutput()).object()["cells"].toObject();
    for (auto it = cells.begin(); it != cells.end(); ++it)
        if (it->toObject()["value"].toDouble() == value)
            return true;
    return false;
}

class TestKeyboardRoadIntegration : public QObject {
    Q_OBJECT

    DevServerFixture server_;
    std::unique_ptr<TempDataDir> dataDir_;
    ProgramRun run_;

    QWidget* window() const { return run_.root.get(); }
    QString shownMessage() const {
        const std::optional<Message> message = MessageHost::of(window())->current();
        return message ? message->text : QString();
    }

private slots:
    void initTestCase() {
        QVERIFY2(server_.start(kRoadCode), qPrintable(server_.errorString()));
        prepareProgramRuns(server_);
        dataDir_ = std::make_unique<TempDataDir>();
        theme::motion::setAnimationScale(0);
        QVERIFY(run_.start());
        activateWindowOf(window());
    }
    void cleanupTestCase() {
        QVERIFY(run_.quit());
        dataDir_.reset();
        QVERIFY(server_.stop().clean());
    }

    void theMainRoad() {
        // Sign-in: the number field has the focus; Enter sends it, the code sends itself.
        QVERIFY2(spinUntil([&] { return focusedName().contains(QStringLiteral("mobile")); }),
                 qPrintable(focusedName()));
        typeText(QStringLiteral("09120000000"));
        pressKey(Qt::Key_Return);
        QVERIFY(spinUntil(
            [&] {
                auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                return edit && edit->placeholderText() == QStringLiteral("کد تایید");
            },
            ProgramRun::kWaitMs));
        typeText(QString::fromLatin1(kRoadCode));
        QVERIFY(spinUntil(
            [&] {
                return run_.top() && run_.top()->objectName() == QStringLiteral("userHomeScreen") &&
                       labelHolding(window(), demo::kFundName);
            },
            ProgramRun::kWaitMs));
        KitWindow::settle();

        // The user home in reading order: the refresh button, the fund's tile, then the bottom tabs.
        QVERIFY(tabTo(named(QStringLiteral("تازه‌سازی")), 3));
        QStringList trail;
        QVERIFY(tabTo(named(QStringLiteral("ورود")), 6, false, &trail));
        QVERIFY2(!trail.join(QLatin1Char('|')).contains(QStringLiteral("صندوق‌های من")),
                 qPrintable(trail.join(QLatin1Char('|'))));
        pressKey(Qt::Key_Return);
        QVERIFY(spinUntil([&] { return qobject_cast<FundHomeShell*>(run_.top()) != nullptr; },
                          ProgramRun::kWaitMs));
        KitWindow::settle();

        // The drawer's deposits entry, by Tab and Enter.
        QVERIFY(tabTo(named(QStringLiteral("واریزها و برداشت‌های سپرده")), 40));
        pressKey(Qt::Key_Return);
        DepositListScreen* list = nullptr;
        QVERIFY(
            spinUntil([&] { return (list = window()->findChild<DepositListScreen*>()) && reachable(list); },
                      ProgramRun::kWaitMs));
        QVERIFY(listSettled(list));
        const qint64 rowsBefore = list->statistics()->statistics()->count;

        // New: the add buttons open, the focus on the deposit's; Enter opens its form.
        pressStandardKey(QKeySequence::New);
        QVERIFY2(spinUntil([&] { return named(ledger_texts::registerDeposit)(QApplication::focusWidget()); },
                           5000),
                 qPrintable(focusedName()));
        pressKey(Qt::Key_Return);
        DepositFormScreen* form = nullptr;
        QVERIFY(spinUntil(
            [&] {
                form = qobject_cast<DepositFormScreen*>(run_.top());
                return form && form->accountField()->isChoosable();
            },
            ProgramRun::kWaitMs));
        KitWindow::settle();

        // The member field has the focus: Space opens the picker, a name typed searches, Enter takes the
        // first one found.
        QVERIFY2(named(ledger_texts::depositor)(QApplication::focusWidget()), qPrintable(focusedName()));
        pressKey(Qt::Key_Space);
        MemberPicker* picker = nullptr;
        QVERIFY(
            spinUntil([&] { return (picker = window()->findChild<MemberPicker*>()) && reachable(picker); }));
        QVERIFY(spinUntil([&] { return picker->searchField()->hasFocus(); }, 5000));
        typeText(QStringLiteral("زهرا"));
        QVERIFY(spinUntil(
            [&] {
                return !picker->state().shown().isEmpty() &&
                       memberFullName(picker->state().shown().first()).contains(QStringLiteral("زهرا"));
            },
            ProgramRun::kWaitMs));
        pressKey(Qt::Key_Return);
        QVERIFY(spinUntil([&] { return run_.top() == form && form->members().size() == 1; },
                          ProgramRun::kWaitMs));
        QVERIFY(memberFullName(form->members().first()).contains(QStringLiteral("زهرا")));

        // The account: the first one, by the arrow; the amount typed.
        QVERIFY(tabTo(named(QStringLiteral("حساب")), 3));
        if (form->accountField()->selectedId() == std::nullopt)
            pressKey(Qt::Key_Down);
        QVERIFY(form->accountField()->selectedId().has_value());
        QVERIFY(tabTo(named(kit_texts::amount), 3));
        typeText(QStringLiteral("2500000"));

        // The date: Space opens its picker, Enter takes the date it shows.
        QVERIFY(tabTo(named(depositFormDateLabel(false)), 3));
        pressKey(Qt::Key_Space);
        QVERIFY(spinUntil([&] { return run_.top() != form; }, 5000));
        pressKey(Qt::Key_Return);
        QVERIFY(spinUntil([&] { return run_.top() == form; }, 5000));
        QVERIFY(!shownFieldText(form, depositFormDateLabel(false)).isEmpty());

        // The months it pays for: Space opens the month range, Enter takes the one it shows.
        QVERIFY(tabTo(named(QStringLiteral("بابت ماه")), 2));
        pressKey(Qt::Key_Space);
        QVERIFY(spinUntil([&] { return run_.top() != form; }, 5000));
        pressKey(Qt::Key_Return);
        QVERIFY(spinUntil([&] { return run_.top() == form; }, 5000));
        QVERIFY(spinUntil([&] { return !shownFieldText(form, QStringLiteral("بابت ماه")).isEmpty(); }, 5000));

        // Saved by Tab to "ثبت" and Enter: the list has one row more.
        QVERIFY(tabTo(named(QStringLiteral("ثبت")), 6));
        pressKey(Qt::Key_Return);
        QVERIFY(spinUntil([&] { return run_.top() != form; }, ProgramRun::kWaitMs));
        QVERIFY(spinUntil(
            [&] {
                const auto& shown = list->statistics()->statistics();
                return shown && shown->count == rowsBefore + 1 && !list->model()->loading();
            },
            ProgramRun::kWaitMs));

        // Excel: the export button, its menu by the arrows, the columns dialog's "ذخیره", the file's name
        // typed into Qt's file dialog.
        QTemporaryDir folder;
        QVERIFY(tabTo(named(list_texts::exportMenu), 40));
        QVERIFY(pressIntoItsMenu(Qt::Key_Return, list_texts::excel));
        QVERIFY(spinUntil([&] { return window()->findChild<ExportColumnsDialog*>() != nullptr; }, 5000));
        QVERIFY(tabTo(named(QStringLiteral("ذخیره")), 30));
        pressKey(Qt::Key_Return);
        QVERIFY(typeIntoFileDialog(folder.filePath(QStringLiteral("variz")), window()));
        QVERIFY(spinUntil([&] { return shownMessage() == QStringLiteral("فایل اکسل با موفقیت ذخیره شد."); },
                          ProgramRun::kWaitMs));
        const QString workbook = folder.filePath(QStringLiteral("variz.xlsx"));
        QVERIFY(QFileInfo::exists(workbook));
        QVERIFY2(cellsHold(workbook, 2500000), qPrintable(workbook));

        // PDF: Print, the columns dialog's "پیش‌نمایش", the viewer's "PDF", the name typed.
        pressStandardKey(QKeySequence::Print);
        QVERIFY(spinUntil([&] { return window()->findChild<ExportColumnsDialog*>() != nullptr; }, 5000));
        QVERIFY(tabTo(named(QStringLiteral("پیش‌نمایش")), 30));
        pressKey(Qt::Key_Return);
        ReportViewerScreen* viewer = nullptr;
        QVERIFY(spinUntil(
            [&] {
                return (viewer = window()->findChild<ReportViewerScreen*>()) && reachable(viewer) &&
                       !viewer->busy();
            },
            ProgramRun::kWaitMs));
        QVERIFY(tabTo(named(QStringLiteral("PDF")), 20));
        pressKey(Qt::Key_Return);
        QVERIFY(typeIntoFileDialog(folder.filePath(QStringLiteral("variz-report")), window()));
        QVERIFY(spinUntil([&] { return shownMessage() == QStringLiteral("فایل PDF با موفقیت ذخیره شد."); },
                          ProgramRun::kWaitMs));
        const QByteArray pdf = readFileBytes(folder.filePath(QStringLiteral("variz-report.pdf")));
        QVERIFY(pdfPageCount(pdf) >= 1);
        QVERIFY(pdfText(pdf).contains(formatMoney(Currency::rial, 2500000).section(QLatin1Char(' '), 0, 0)));
    }
};

PELVORA_TEST(TestKeyboardRoadIntegration)
#include "tst_keyboard_road_integration.moc"
