#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

using namespace pelvora;

// The start-up order: the fonts are prepared before the application exists (see main below), the style is
// started (the fonts registered on a worker), widgets are made, then the style is finished. The program makes
// its root window in between.
class AppStyleStepsTest : public QObject {
    Q_OBJECT
private slots:
    void widgetsMadeBeforeTheFinishTakeTheKitFont() {
        startAppStyle();
        QWidget before;
        auto* child = new QLabel(QStringLiteral("ورود"), &before);
        (new QVBoxLayout(&before))->addWidget(child);
        finishAppStyle(); // waits for the text fonts only
        QWidget after;
        // The icon families wait for the rest of the load.
        for (IconStyle style :
             {IconStyle::regular, IconStyle::round, IconStyle::outlined, IconStyle::sharp}) {
            const QString icons = iconFontFamily(style);
            QVERIFY(icons.startsWith(QStringLiteral("Material Icons")));
            QCOMPARE(QFontInfo(QFont(icons)).family(), icons);
        }
        QCOMPARE(iconFontFamily(IconStyle::regular), QStringLiteral("Material Icons"));

        const QString family = theme::text::body.font().family();
        for (const QWidget* widget :
             {static_cast<const QWidget*>(&before), static_cast<const QWidget*>(child),
              static_cast<const QWidget*>(&after)}) {
            QCOMPARE(widget->font().family(), family);
            QCOMPARE(QFontInfo(widget->font()).family(), family); // the embedded font, not a fallback
        }
        QCOMPARE(QApplication::layoutDirection(), Qt::RightToLeft);

        // A second finish, and a later applyAppStyle, change nothing.
        finishAppStyle();
        applyAppStyle();
        QCOMPARE(QApplication::font().family(), family);
    }
};

// As the program's main: the font loading starts before the QApplication and has ended before it is gone.
int main(int argc, char** argv) {
    prepareKitFonts();
    QApplication app(argc, argv);
    const auto fontsLoaded = qScopeGuard([] { loadKitFonts(); });
    AppStyleStepsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_app_style_steps.moc"
