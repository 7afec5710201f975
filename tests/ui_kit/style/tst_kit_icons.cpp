#include "ui_kit/style/app_style.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QRawFont>
#include <QTest>

using namespace pelvora;

class KitIconsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { loadKitFonts(); }
    void everyIconHasAGlyphInItsStyle();
    void textFontIsEmbedded();
    void iconsAreDrawn();
};

void KitIconsTest::everyIconHasAGlyphInItsStyle() {
    const QStringList families{QStringLiteral("Material Icons"), QStringLiteral("Material Icons Round"),
                               QStringLiteral("Material Icons Outlined"),
                               QStringLiteral("Material Icons Sharp")};
    for (const IconGlyph& glyph : iconTable()) {
        const QString family = iconFontFamily(glyph.style);
        QCOMPARE(family, families[int(glyph.style)]);
        const QRawFont raw = QRawFont::fromFont(iconFont(glyph.style, 24));
        QVERIFY2(raw.isValid() && raw.familyName() == family, glyph.name);
        QVERIFY2(raw.supportsCharacter(glyph.codePoint), glyph.name);
    }
}

void KitIconsTest::textFontIsEmbedded() {
    QVERIFY(QFontDatabase::families().contains(theme::fontFamily));
    const QRawFont raw = QRawFont::fromFont(theme::text::body.font());
    QCOMPARE(raw.familyName(), theme::fontFamily);
    QVERIFY(raw.supportsCharacter(QChar(0x067E))); // پ
    QVERIFY(raw.supportsCharacter(QChar(0x06F4))); // ۴
}

void KitIconsTest::iconsAreDrawn() {
    const QImage image = iconPixmap(Icon::close, 24, Qt::black).toImage();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 128;
    QVERIFY(inked > 20);
}

QTEST_MAIN(KitIconsTest)
#include "tst_kit_icons.moc"
