// Qt's own texts in Persian: the file dialog the image fields open speaks the program's language.
#include "core/l10n/qt_translations.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPushButton>
#include <QtTest>

using namespace pelvora;

class QtTranslationsTest : public QObject {
    Q_OBJECT
private slots:
    void fileDialogSpeaksPersian() {
        const QString installed =
            QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_fa.qm");
        if (!QFileInfo::exists(installed))
            QSKIP("qt6-translations-l10n is not installed (scripts/bootstrap installs it)");
        QVERIFY(installQtTranslations());
        QFileDialog dialog(nullptr, QStringLiteral("Upload Image"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        const QList<QAbstractButton*> shown = buttons->buttons();
        QVERIFY(!shown.isEmpty());
        for (QAbstractButton* button : shown) {
            const QString text = button->text().remove(QLatin1Char('&'));
            QVERIFY2(std::any_of(text.begin(), text.end(),
                                 [](QChar c) { return c.script() == QChar::Script_Arabic; }),
                     qPrintable(text));
        }
    }
};

PELVORA_TEST(QtTranslationsTest)
#include "tst_qt_translations.moc"
