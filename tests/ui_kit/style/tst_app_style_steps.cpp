#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace pelvora;

// The start-up order: the style is started (the fonts loading on a worker), widgets are made, then the style
// is finished. The program makes its root window in between.
class AppStyleStepsTest : public QObject {
    Q_OBJECT
private slots:
    void widgetsMadeBeforeTheFinishTakeTheKitFont() {
        startAppStyle();
        QWidget before;
        auto* child = new QLabel(QStringLiteral("ورود"), &before);
        (new QVBoxLayout(&before))->addWidget(child);
        // The icon families wait for the load under way.
        QCOMPARE(iconFontFamily(IconStyle::regular), QStringLiteral("Material Icons"));
        finishAppStyle();
        QWidget after;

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

QTEST_MAIN(AppStyleStepsTest)
#include "tst_app_style_steps.moc"
