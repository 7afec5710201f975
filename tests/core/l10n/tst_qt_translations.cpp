// Qt's own texts in Persian, from inside the program: the file dialog and the context menu of a text field
// speak the program's language whether or not the system holds Qt's translations.
#include "core/l10n/qt_translations.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

#include <memory>

using namespace pelvora;

namespace {

bool inPersian(QString text) {
    text.remove(QLatin1Char('&'));
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Arabic; });
}

} // namespace

class QtTranslationsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(installQtTranslations());
        // The texts come from the program's resources, not from Qt's translations folder.
        QVERIFY(qtTranslationsFolder().startsWith(QLatin1Char(':')));
        QVERIFY(QDir(qtTranslationsFolder()).exists(QStringLiteral("qtbase_fa.qm")));
    }

    void fileDialogSpeaksPersian() {
        QFileDialog dialog(nullptr, QStringLiteral("Upload Image"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        const QList<QAbstractButton*> shown = buttons->buttons();
        QVERIFY(!shown.isEmpty());
        for (QAbstractButton* button : shown)
            QVERIFY2(inPersian(button->text()), qPrintable(button->text()));
        for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
            auto* label = dialog.findChild<QLabel*>(QLatin1String(name));
            QVERIFY2(label && inPersian(label->text()), name);
        }
        auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(details);
        const QAbstractItemModel* files = details->model();
        for (int column = 0; column < files->columnCount(); ++column) {
            const QString title = files->headerData(column, Qt::Horizontal).toString();
            QVERIFY2(inPersian(title), qPrintable(title));
        }
    }

    void textFieldMenuSpeaksPersian() {
        QLineEdit field(QStringLiteral("۱۲۳"));
        const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        int named = 0;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            QVERIFY2(inPersian(action->text()), qPrintable(action->text()));
            ++named;
        }
        QVERIFY(named >= 5); // undo, redo, cut, copy, paste, delete, select all
    }
};

PELVORA_TEST(QtTranslationsTest)
#include "tst_qt_translations.moc"
