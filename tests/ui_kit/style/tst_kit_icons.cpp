#include "ui_kit/style/app_style.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainterPath>
#include <QRawFont>
#include <QTest>

using namespace pelvora;

class KitIconsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { loadKitFonts(); }
    void everyIconHasAGlyphInItsStyle();
    void textFontIsEmbedded();
    void textFamiliesInEachWeight_data();
    void textFamiliesInEachWeight();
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

// The text font and its Latin-digit twin, each in the three weights the screens use: none falls back to a
// system font, and only the twin draws "4" unlike "۴".
void KitIconsTest::textFamiliesInEachWeight_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("latinDigits");
    for (const auto& [family, latin] :
         {std::pair{theme::fontFamily, false}, std::pair{theme::plainDigitsFontFamily, true}})
        for (const auto& [name, weight] :
             {std::pair{"regular", QFont::Normal}, std::pair{"medium", QFont::Medium},
              std::pair{"bold", QFont::Bold}})
            QTest::addRow("%s, %s", qPrintable(family), name) << family << int(weight) << latin;
}

void KitIconsTest::textFamiliesInEachWeight() {
    QFETCH(QString, family);
    QFETCH(int, weight);
    QFETCH(bool, latinDigits);
    QFont font(family);
    font.setPixelSize(20);
    font.setWeight(QFont::Weight(weight));
    const QRawFont raw = QRawFont::fromFont(font);
    QCOMPARE(raw.familyName(), family);
    QCOMPARE(int(raw.weight()), weight);
    const QList<quint32> glyphs = raw.glyphIndexesForString(QStringLiteral("4۴"));
    QCOMPARE(glyphs.size(), 2);
    QVERIFY(glyphs[0] != 0 && glyphs[1] != 0);
    const bool alike = raw.pathForGlyph(glyphs[0]) == raw.pathForGlyph(glyphs[1]);
    QCOMPARE(alike, !latinDigits);
}

void KitIconsTest::iconsAreDrawn() {
    const QImage image = iconPixmap(Icon::close, 24, Qt::black).toImage();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 128;
    QVERIFY(inked > 20);
}

PELVORA_TEST(KitIconsTest)
#include "tst_kit_icons.moc"
