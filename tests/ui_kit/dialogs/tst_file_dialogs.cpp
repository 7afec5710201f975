#include "support/harness/kit_window.h"
#include "support/harness/spin_until.h"
#include "support/harness/user_input.h"
#include "ui_kit/dialogs/file_dialogs.h"
#include "ui_kit/style/theme.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

#include <memory>

using namespace pelvora;
using namespace pelvora::test;

namespace {

const SaveFileType workbookType{QStringLiteral("ذخیره فایل اکسل"), QStringLiteral("فایل اکسل"),
                                QStringLiteral("xlsx")};

struct ChosenPath {
    bool resumed = false;
    std::optional<QString> path;
};

QCoro::Task<void> saveThroughKit(QWidget* context, QString suggested, std::shared_ptr<ChosenPath> chosen) {
    auto asking = askSaveFilePath(context, std::move(suggested), workbookType);
    chosen->path = co_await std::move(asking);
    chosen->resumed = true;
}

QCoro::Task<void> openThroughKit(QWidget* context, std::shared_ptr<ChosenPath> chosen) {
    auto asking = askOpenFilePath(context, QStringLiteral("انتخاب فایل پشتیبان"),
                                  QStringLiteral("فایل پشتیبان پلورا (*.plv)"));
    chosen->path = co_await std::move(asking);
    chosen->resumed = true;
}

bool inLatinDigits(const QWidget* w) {
    return w && w->font().family() == theme::plainDigitsFontFamily;
}

// Whether `part` of `text`, laid out right to left, runs left to right from its first character on.
bool partReadsLeftToRight(const QString& text, const QString& part) {
    const qsizetype start = text.indexOf(part);
    if (start < 0 || part.size() < 3)
        return false;
    QTextLayout layout(text, QApplication::font());
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1000);
    layout.endLayout();
    return line.cursorToX(int(start) + 1) < line.cursorToX(int(start) + 2);
}

} // namespace

class FileDialogsTest : public QObject {
    Q_OBJECT
private slots:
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
        QTest::newRow("another suffix") << "fund.1403"
                                        << "fund.1403.xlsx";
        QTest::newRow("Esc") << QString() << QString();
    }
    void savesWhereTheUserTypes() {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QTemporaryDir folder;
        QVERIFY(QFile(folder.filePath(QStringLiteral("fund-1402.xlsx"))).open(QIODevice::WriteOnly));
        KitWindow kit;
        auto chosen = std::make_shared<ChosenPath>();
        auto waiting = saveThroughKit(kit.navigator, QStringLiteral("pelvora_vam_1403-05-09.xlsx"), chosen);

        QPointer<QFileDialog> dialog = waitForDialog<QFileDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("ذخیره فایل اکسل"));
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("فایل اکسل (*.xlsx)")});
        QCOMPARE(dialog->parentWidget(), kit.window.get());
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
        const QString type = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
        QVERIFY2(partReadsLeftToRight(type, QStringLiteral("(*.xlsx)")), qPrintable(type));

        if (typed.isEmpty())
            QVERIFY(cancelFileDialog());
        else
            QVERIFY(answerFileDialog(folder.filePath(typed)));
        QVERIFY(spinUntil([&] { return chosen->resumed; }, 5000));
        QCOMPARE(chosen->path,
                 expected.isEmpty() ? std::nullopt : std::optional<QString>(folder.filePath(expected)));
        KitWindow::settle();
        QVERIFY(!dialog);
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

        auto asker = new QWidget(kit.navigator);
        auto left = std::make_shared<ChosenPath>();
        auto waitingAgain = openThroughKit(asker, left);
        dialog = waitForDialog<QFileDialog>();
        QVERIFY(dialog);
        delete asker;
        QVERIFY(spinUntil([&] { return left->resumed; }, 5000));
        QVERIFY(!left->path);
        KitWindow::settle();
        QVERIFY(!dialog);
    }
};

PELVORA_TEST(FileDialogsTest)
#include "tst_file_dialogs.moc"
