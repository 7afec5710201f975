/*
 * Drives the kit's save and open file dialogs as a user would and checks what the asking code gets
 * back. Small coroutines ask for a path and put the outcome in a shared ChosenPath. Meanwhile the
 * test finds the dialog, inspects it, types a path or cancels, and spins the event loop until the
 * coroutine has resumed. The folder a save opens in comes from preferences installed for the whole
 * process, so the tests that install them take them out again at the end.
 */
#include "core/l10n/date_text.h"
#include "core/l10n/jalali_date.h"
#include "core/l10n/persian_text.h"
#include "core/l10n/qt_translations.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/preference_keys.h"
#include "support/harness/kit_window.h"
#include "support/harness/run_task.h"
#include "support/harness/spin_until.h"
#include "support/harness/user_input.h"
#include "ui_kit/dialogs/file_dialogs.h"
#include "ui_kit/dialogs/save_file.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/style/theme.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGlyphRun>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QTreeView>

#include <memory>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Gives the dialog's title, the words of its name filter and the suffix. The filter is shown as
// the words followed by "(*.xlsx)".
const SaveFileType workbookType{QStringLiteral("ذخیره فایل اکسل"), QStringLiteral("فایل اکسل"),
                                QStringLiteral("xlsx")};

// Shared by a coroutine and the test that waits on it. An empty path alone could mean "cancelled"
// or "still waiting"; `resumed` tells the two apart.
struct ChosenPath {
    bool resumed = false;
    std::optional<QString> path;
};

QCoro::Task<void> saveThroughKit(QWidget* context, QString suggested, std::shared_ptr<ChosenPath> chosen) {
    auto asking = askSaveFilePath(context, std::move(suggested), workbookType);
    chosen->path = co_await std::move(asking);
    // Set after the path, so a test that sees `resumed` can read the result.
    chosen->resumed = true;
}

QCoro::Task<void> openThroughKit(QWidget* context, std::shared_ptr<ChosenPath> chosen) {
    auto asking = askOpenFilePath(context, QStringLiteral("انتخاب فایل پشتیبان"),
                                  QStringLiteral("فایل پشتیبان پلورا (*.plv)"));
    chosen->path = co_await std::move(asking);
    chosen->resumed = true;
}

// Goes through the whole save, not just the question: the bytes are written and a message is
// shown, and the path comes back empty if the writing fails.
QCoro::Task<void> saveBytesThroughKit(QWidget* context, QByteArray bytes,
                                      std::shared_ptr<ChosenPath> chosen) {
    SaveFileJob job;
    job.suggestedName = QStringLiteral("pelvora_vam.xlsx");
    job.suffix = QStringLiteral("xlsx");
    // The lambda keeps its own copy of the bytes, so the job doesn't depend on this coroutine's
    // parameter once it is moved away.
    job.bytes = [bytes] { return readyFileBytes(bytes); };
    job.savedText = QStringLiteral("فایل اکسل با موفقیت ذخیره شد.");
    job.where = QStringLiteral("test");
    auto saving = saveFileAs(context, SaveFilePlatform::system(workbookType), std::move(job));
    chosen->path = co_await std::move(saving);
    chosen->resumed = true;
}

// The newest message: those shown before it are let go (they queue, each for its time).
QString shownMessage(const KitWindow& kit) {
    MessageHost* host = kit.messages();
    // Messages dismissed here are gone for good, so a later call sees only what has been shown
    // since, or the same last message again.
    while (host->waiting() > 0)
        host->dismissCurrent();
    const std::optional<Message> shown = host->current();
    return shown ? shown->text : QString();
}

// A null widget counts as false, so requiring this to be true also fails when the dialog has no
// such child.
bool inLatinDigits(const QWidget* w) {
    return w && w->font().family() == theme::plainDigitsFontFamily;
}

// Whether `part` of `text`, laid out right to left, runs left to right from its first character to its last.
bool partReadsLeftToRight(const QString& text, const QString& part) {
    const qsizetype start = text.indexOf(part);
    // A part of one character would pass with nothing compared, as the loop below works on pairs.
    if (start < 0 || part.size() < 3)
        return false;
    QTextLayout layout(text, QApplication::font());
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Only one line is laid out, so it must be wide enough for the whole text: characters that
    // fall off it have no glyphs and fail the check.
    line.setLineWidth(1000);
    layout.endLayout();
    // Each character's glyphs left of the next one's.
    const auto left = [&layout](qsizetype at) {
        // Asks for one character at a time, since a run covering several would give only their
        // common left edge. -1 stands for a character without glyphs.
        const QList<QGlyphRun> runs = layout.glyphRuns(int(at), 1);
        return runs.isEmpty() ? qreal(-1) : runs.first().boundingRect().left();
    };
    // "(*.xlsx)" has eight characters, so seven pairs are compared. If the opening bracket is
    // drawn to the right of the star, the first pair already fails. A last character without
    // glyphs fails too, as its -1 is never to the right of the one before.
    for (qsizetype at = start; at + 1 < start + part.size(); ++at)
        if (left(at) < 0 || left(at) >= left(at + 1))
            return false;
    return true;
}

} // namespace

// Qt Test runs the private slots in order, and a slot ending in _data supplies the rows for the
// one it is named after. Each test makes its own window and temporary folder.
class FileDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests. The direction belongs to the application, so the dialogs made
    // later inherit it.
    void initTestCase() { QApplication::setLayoutDirection(Qt::RightToLeft); }

    // The save dialog in Persian, the suggested name filled in, names in the Latin-digit family; what the
    // user types comes back with the suffix, Esc gives nothing.
    void savesWhereTheUserTypes_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("without suffix") << "fund-1403"
                                        << "fund-1403.xlsx";
        QTest::newRow("with suffix") << "fund-1403.xlsx"
                                     << "fund-1403.xlsx";
        // What follows the last dot is not taken for a suffix to replace: ".xlsx" is added after
        // "1403".
        QTest::newRow("another suffix") << "fund.1403"
                                        << "fund.1403.xlsx";
        // An empty `typed` makes the test cancel instead of answering, and an empty `expected`
        // stands for no path at all.
        QTest::newRow("Esc") << QString() << QString();
    }
    void savesWhereTheUserTypes() {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QTemporaryDir folder;
        // The unnamed QFile closes at the end of the statement and leaves an empty file behind.
        // Its name differs from the typed ones, so no row names an existing file.
        QVERIFY(QFile(folder.filePath(QStringLiteral("fund-1402.xlsx"))).open(QIODevice::WriteOnly));
        KitWindow kit;
        auto chosen = std::make_shared<ChosenPath>();
        // Returns as soon as the coroutine waits for the dialog, so the test can go on and play
        // the user.
        auto waiting = saveThroughKit(kit.navigator, QStringLiteral("pelvora_vam_1403-05-09.xlsx"), chosen);

        QPointer<QFileDialog> dialog = waitForDialog<QFileDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("ذخیره فایل اکسل"));
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("فایل اکسل (*.xlsx)")});
        QCOMPARE(dialog->parentWidget(), kit.window.get());
        // The names looked up here and below are those of the child widgets in Qt's own dialog; a
        // native platform dialog would have none of them.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        QCOMPARE(name->text(), QStringLiteral("pelvora_vam_1403-05-09.xlsx"));
        QVERIFY(inLatinDigits(name));
        for (const char* list : {"listView", "treeView"})
            QVERIFY2(inLatinDigits(dialog->findChild<QAbstractItemView*>(QLatin1String(list))), list);
        QVERIFY(inLatinDigits(dialog->findChild<QComboBox*>(QStringLiteral("lookInCombo"))));
        QVERIFY(!inLatinDigits(dialog->findChild<QAbstractButton*>()));
        // Paths and the type's patterns read left to right amid the Persian texts.
        QCOMPARE(dialog->findChild<QComboBox*>(QStringLiteral("lookInCombo"))->layoutDirection(),
                 Qt::LeftToRight);
        // Brackets, star and dot have no strong direction of their own, so in a right-to-left line
        // they can end up on the wrong side of "xlsx".
        const QString type = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
        QVERIFY2(partReadsLeftToRight(type, QStringLiteral("(*.xlsx)")), qPrintable(type));

        // A full path is typed, so the result doesn't depend on the folder the dialog opened in.
        if (typed.isEmpty())
            QVERIFY(cancelFileDialog());
        else
            QVERIFY(answerFileDialog(folder.filePath(typed)));
        QVERIFY(spinUntil([&] { return chosen->resumed; }, 5000));
        QCOMPARE(chosen->path,
                 expected.isEmpty() ? std::nullopt : std::optional<QString>(folder.filePath(expected)));
        KitWindow::settle();
        // The QPointer becomes null only when the dialog is destroyed, so this tells a deleted
        // dialog from one merely hidden.
        QVERIFY(!dialog);
    }

    // A save opens first in the Documents folder, then where the last file was saved (kept in the
    // preferences, so a new dialog or run opens there too; a folder since removed gives way to Documents
    // again). A file that cannot be written says where and why, and leaves the folder as it was.
    void opensWhereTheLastFileWent() {
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        // On Linux Qt finds Documents through HOME and the user-dirs file in the config folder.
        // Both must point into the temporary home before the first dialog opens, or the test would
        // use the real user's folders.
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
        auto prefs = std::make_shared<MemoryPreferences>();
        installSaveFolderPreferences(prefs);
        // Runs also when a failed check returns early, so the changed environment and preferences
        // don't reach the next test.
        const auto restore = qScopeGuard([&] {
            installSaveFolderPreferences(nullptr);
            qputenv("HOME", oldHome);
            qputenv("XDG_CONFIG_HOME", oldConfig);
        });
        const QString documents = home.filePath(QStringLiteral("Documents"));
        const QString reports = home.filePath(QStringLiteral("گزارش‌ها 1403"));
        QVERIFY(QDir().mkpath(documents) && QDir().mkpath(reports));
        KitWindow kit;
        // Does one whole save and checks the folder the dialog opened in. An empty result means
        // the save itself gave no path; "-" means a step on the way failed, and it matches no
        // expected value. The check macros can't be used here, since they return without a value.
        const auto save = [&](const QString& typed, const QString& openedIn) -> std::optional<QString> {
            auto chosen = std::make_shared<ChosenPath>();
            auto saving = saveBytesThroughKit(kit.navigator, QByteArray("PK"), chosen);
            QPointer<QFileDialog> dialog = waitForDialog<QFileDialog>();
            if (!dialog || dialog->directory().absolutePath() != openedIn) {
                qWarning() << "opened in" << (dialog ? dialog->directory().absolutePath() : QString());
                return QStringLiteral("-");
            }
            if (!answerFileDialog(typed) || !spinUntil([&] { return chosen->resumed; }, 5000))
                return QStringLiteral("-");
            KitWindow::settle();
            return chosen->path;
        };

        // The first save: Documents; the user types a path elsewhere.
        QCOMPARE(save(reports + QStringLiteral("/vam"), documents), reports + QStringLiteral("/vam.xlsx"));
        // The folder kept is the one holding the saved file, not the one the dialog opened in.
        QCOMPARE(prefs->getString(prefkey::lastSaveFolder), std::optional<QString>(reports));
        QCOMPARE(shownMessage(kit), QStringLiteral("فایل اکسل با موفقیت ذخیره شد."));
        // The next one opens there: a bare name is saved beside the last file.
        QCOMPARE(save(QStringLiteral("vam-2"), reports), reports + QStringLiteral("/vam-2.xlsx"));
        QVERIFY(QFile::exists(reports + QStringLiteral("/vam-2.xlsx")));

        // A folder that is a file: the save fails, saying where and why; the folder kept is still the last.
        const QString plain = home.filePath(QStringLiteral("plain.txt"));
        // No file can be created beneath a regular file, whatever the user's permissions, so the
        // save fails even when the tests run as root.
        QVERIFY(QFile(plain).open(QIODevice::WriteOnly));
        QCOMPARE(save(plain + QStringLiteral("/vam"), reports), std::nullopt);
        const QString message = shownMessage(kit);
        const QString prefix = QStringLiteral("فایل نوشته نشد: ") + QChar(0x200E) + plain +
                               QStringLiteral("/vam.xlsx") + QChar(0x200E) + QStringLiteral(": ");
        // The reason's wording isn't fixed here; it only has to be there, longer than two
        // characters.
        QVERIFY2(message.startsWith(prefix) && message.size() > prefix.size() + 2, qPrintable(message));
        // As the message bar shows it (without embeddings or isolates), the path reads as it is spelled.
        QVERIFY(partReadsLeftToRight(withoutBidiControls(message), plain + QStringLiteral("/vam.xlsx")));
        QCOMPARE(prefs->getString(prefkey::lastSaveFolder), std::optional<QString>(reports));

        // The folder removed: Documents again.
        QVERIFY(QDir(reports).removeRecursively());
        // The preference still names the removed folder at this point; the successful save then
        // replaces it with Documents.
        QCOMPARE(save(documents + QStringLiteral("/vam"), documents),
                 documents + QStringLiteral("/vam.xlsx"));
        QCOMPARE(prefs->getString(prefkey::lastSaveFolder), std::optional<QString>(documents));
    }

    // The details of the files in the folder the dialog opens: sizes, types and dates in Persian (Qt's
    // translation, the Jalali calendar), each column as wide as what it shows at the dialog's first size.
    void detailsInPersianThatFit() {
        QVERIFY(installQtTranslations());
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("گزارش‌ها")));
        const QString bookPath = folder.filePath(QStringLiteral("vam-1403.xlsx"));
        {
            QFile book(bookPath);
            QVERIFY(book.open(QIODevice::WriteOnly));
            // 2048 bytes are 2 × 1024, which the size column shows as "2.0" KB.
            book.write(QByteArray(2048, 'x'));
        }
        // The first day of 1403 is 20 March 2024; the time is 12:30 local time.
        const JalaliDate nowruz(1403, 1, 1, ClockTime{12, 30, 0});
        {
            // Opened again after the writing handle has closed, so that no later write replaces
            // the time set here. setFileTime needs an open file.
            QFile book(bookPath);
            QVERIFY(book.open(QIODevice::ReadOnly));
            QVERIFY(book.setFileTime(localFromJalali(nowruz), QFileDevice::FileModificationTime));
        }
        auto prefs = std::make_shared<MemoryPreferences>();
        // Stored before the dialog is asked for, so that it opens in the prepared folder.
        runTask(prefs->setString(prefkey::lastSaveFolder, folder.path()));
        installSaveFolderPreferences(prefs);
        const auto forget = qScopeGuard([] { installSaveFolderPreferences(nullptr); });

        KitWindow kit;
        auto chosen = std::make_shared<ChosenPath>();
        auto waiting = saveThroughKit(kit.navigator, QStringLiteral("vam.xlsx"), chosen);
        QPointer<QFileDialog> dialog = waitForDialog<QFileDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->directory().absolutePath(), folder.path());
        auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(details && reachable(details));
        const QAbstractItemModel* files = details->model();
        const QModelIndex root = details->rootIndex();
        // Qt's file model reads the folder in the background, so the rows come some time after the
        // dialog is up. Two are expected: the subfolder and the workbook.
        QVERIFY(spinUntil([&] { return files->rowCount(root) == 2; }, 10000));
        KitWindow::settle();
        const auto shown = [&](int row, int column) {
            const QModelIndex index = files->index(row, column, root);
            return fileListText(index, index.data().toString(), details->layoutDirection());
        };
        // The sort order isn't assumed: the row whose name has "xlsx" is the workbook, and with
        // two rows the other is 1 minus it.
        const int bookRow = shown(0, 0).contains(QStringLiteral("xlsx")) ? 0 : 1;
        const int folderRow = 1 - bookRow;
        QCOMPARE(shown(folderRow, 2), QStringLiteral("پوشه"));
        QCOMPARE(shown(bookRow, 1),
                 QCoreApplication::translate("QFileSystemModel", "%1 KB").arg(QStringLiteral("2.0")));
        // translate() gives back the English source when no translation is loaded, and the
        // comparison above would then still hold. This makes sure the unit is Persian.
        QVERIFY2(shown(bookRow, 1).contains(QStringLiteral("کیلوبایت")), qPrintable(shown(bookRow, 1)));
        QVERIFY2(shown(bookRow, 2).contains(QStringLiteral("پرونده")) &&
                     shown(bookRow, 2).contains(QStringLiteral("xlsx")),
                 qPrintable(shown(bookRow, 2)));
        QCOMPARE(shown(bookRow, 3), fileNameShownIn(jalaliDateText(nowruz), details->layoutDirection()));
        // Every column fits what it shows; the name has room.
        QHeaderView* header = details->header();
        // Starts at column 1, because names can be of any length; the name column only has to be
        // at least 150 pixels wide. For the others the delegate says how much room the cell needs,
        // with the view's own font and style.
        for (int row : {0, 1})
            for (int column = 1; column < header->count(); ++column) {
                QStyleOptionViewItem option;
                option.initFrom(details->viewport());
                const QModelIndex index = files->index(row, column, root);
                const int needed = details->itemDelegateForIndex(index)->sizeHint(option, index).width();
                QVERIFY2(needed <= header->sectionSize(column),
                         qPrintable(QStringLiteral("%1: %2 > %3")
                                        .arg(shown(row, column))
                                        .arg(needed)
                                        .arg(header->sectionSize(column))));
            }
        QVERIFY(header->sectionSize(0) >= 150);
        QVERIFY(cancelFileDialog());
        // Lets the coroutine finish while the window and the installed preferences still exist.
        QVERIFY(spinUntil([&] { return chosen->resumed; }, 5000));
    }

    // The open dialog gives the existing file typed; the screen that asked gone, it closes with nothing.
    void opensOneExistingFile() {
        QTemporaryDir folder;
        const QString backup = folder.filePath(QStringLiteral("pelvora-1402.plv"));
        QVERIFY(QFile(backup).open(QIODevice::WriteOnly));
        KitWindow kit;
        auto chosen = std::make_shared<ChosenPath>();
        auto waiting = openThroughKit(kit.navigator, chosen);
        QPointer<QFileDialog> dialog = waitForDialog<QFileDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("انتخاب فایل پشتیبان"));
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        QVERIFY(answerFileDialog(backup));
        QVERIFY(spinUntil([&] { return chosen->resumed; }, 5000));
        QCOMPARE(chosen->path, std::optional<QString>(backup));

        // A context of its own, so that it can be deleted while the window stays.
        auto asker = new QWidget(kit.navigator);
        // A fresh result, as the first already has `resumed` set and would end the wait at once.
        auto left = std::make_shared<ChosenPath>();
        auto waitingAgain = openThroughKit(asker, left);
        dialog = waitForDialog<QFileDialog>();
        QVERIFY(dialog);
        // Deleted with the dialog still open. The coroutine must resume all the same, with no
        // path, rather than wait forever.
        delete asker;
        QVERIFY(spinUntil([&] { return left->resumed; }, 5000));
        QVERIFY(!left->path);
        KitWindow::settle();
        QVERIFY(!dialog);
    }
};

PELVORA_TEST(FileDialogsTest)
#include "tst_file_dialogs.moc"
