/*
 * Checks that the kit's fonts are the embedded ones and that its own drawing of icons and text
 * lines matches Qt's. The font tests ask QRawFont which font was really picked, since Qt quietly
 * puts another in place of a missing one. The drawing tests paint the same content twice, through
 * the kit and through QPainter::drawText, and compare the two images pixel for pixel. All of them
 * need the fonts loaded by initTestCase().
 */
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTest>

using namespace pelvora;

class KitIconsTest : public QObject {
    Q_OBJECT
private slots:
    // Must come before the first look-up of a kit family, which would otherwise end in a
    // substitute font.
    void initTestCase() { loadKitFonts(); }
    void everyIconHasAGlyphInItsStyle();
    void textFontIsEmbedded();
    void textFamiliesInEachWeight_data();
    void textFamiliesInEachWeight();
    void iconsAreDrawn();
    void iconsDrawAsTheirText_data();
    void iconsDrawAsTheirText();
    void textLinesDrawAsDrawTextDraws_data();
    void textLinesDrawAsDrawTextDraws();
};

void KitIconsTest::everyIconHasAGlyphInItsStyle() {
    // Indexed by the number of the icon style below, so the order here must follow the values of
    // the enum, and a new style needs its family at the matching place.
    const QStringList families{QStringLiteral("Material Icons"), QStringLiteral("Material Icons Round"),
                               QStringLiteral("Material Icons Outlined"),
                               QStringLiteral("Material Icons Sharp")};
    for (const IconGlyph& glyph : iconTable()) {
        const QString family = iconFontFamily(glyph.style);
        QCOMPARE(family, families[int(glyph.style)]);
        const QRawFont raw = QRawFont::fromFont(iconFont(glyph.style, 24));
        // The family name is compared as well, because a substitute font is also valid and might
        // even have the character.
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
    // Two families in three weights give six rows.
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
    // When a weight is missing Qt picks the nearest one it has; the weight of the raw font shows
    // that.
    QCOMPARE(int(raw.weight()), weight);
    const QList<quint32> glyphs = raw.glyphIndexesForString(QStringLiteral("4۴"));
    QCOMPARE(glyphs.size(), 2);
    // Glyph 0 stands for a missing character. Without this check two missing digits would share
    // one shape and pass as alike.
    QVERIFY(glyphs[0] != 0 && glyphs[1] != 0);
    // Shapes are compared and not glyph indexes, since two digits drawn alike may still be
    // separate glyphs.
    const bool alike = raw.pathForGlyph(glyphs[0]) == raw.pathForGlyph(glyphs[1]);
    QCOMPARE(alike, !latinDigits);
}

void KitIconsTest::iconsAreDrawn() {
    const QImage image = iconPixmap(Icon::close, 24, Qt::black).toImage();
    int inked = 0;
    // Counts the pixels that are more than half opaque; a pixmap left transparent gives 0.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 128;
    QVERIFY(inked > 20);
}

void KitIconsTest::iconsDrawAsTheirText_data() {
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<int>("flip");
    QTest::addColumn<int>("direction");
    // Seven boxes, four turns and two directions give 56 rows; the two mirrored ones below make
    // 58. They take in boxes off the pixel grid, one wider than high, one with a broken size and
    // one that starts outside the picture.
    for (const auto& [name, rect] :
         {std::pair{"16", QRectF(3, 5, 16, 16)}, std::pair{"18", QRectF(2, 2, 18, 18)},
          std::pair{"20 off the pixels", QRectF(4.5, 3.25, 20, 20)},
          std::pair{"24 wide box", QRectF(1, 1, 36, 24)}, std::pair{"48", QRectF(0, 0, 48, 48)},
          std::pair{"60 past its box", QRectF(-6, 4, 60, 60)},
          std::pair{"13.4", QRectF(7.3, 6.6, 13.4, 13.4)}})
        for (const auto& [turn, rotation] : {std::pair{"upright", 0.0}, std::pair{"turned 180", 180.0},
                                             std::pair{"turned -45", -45.0}, std::pair{"turned 90", 90.0}})
            for (const auto& [way, direction] : {std::pair{"right to left", int(Qt::RightToLeft)},
                                                 std::pair{"left to right", int(Qt::LeftToRight)}})
                QTest::addRow("%s, %s, %s", name, turn, way) << rect << rotation << 0 << direction;
    QTest::newRow("mirrored across") << QRectF(2, 2, 24, 24) << 0.0 << int(Qt::Horizontal)
                                     << int(Qt::RightToLeft);
    QTest::newRow("mirrored both ways")
        << QRectF(2, 2, 24, 24) << 30.0 << int(Qt::Horizontal | Qt::Vertical) << int(Qt::LeftToRight);
}

// Every icon, drawn twice into the same picture, gives the pixels of its code point drawn as a text centred
// in its box in the icon font (the glyph shaped once is drawn as drawText draws it), in each size, turn and
// direction the screens use.
void KitIconsTest::iconsDrawAsTheirText() {
    QFETCH(QRectF, rect);
    QFETCH(double, rotation);
    QFETCH(int, flip);
    QFETCH(int, direction);
    const IconTransform transform{rotation, Qt::Orientations(flip)};
    // Draws one icon on a fresh picture, either through paintIcon or by hand as the text it must
    // match. A glyph that runs past the edge is cut in the same way in both.
    const auto picture = [&](const IconGlyph& glyph, bool asText) {
        QImage image(72, 72, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setLayoutDirection(Qt::LayoutDirection(direction));
        // The text branch saves and restores the painter, the icon branch does not: whatever
        // paintIcon left changed in the painter would show in the second pass.
        for (int pass = 0; pass < 2; ++pass) {
            const QColor color = pass == 0 ? QColor(0x0277BD) : QColor(0x80FF5722);
            if (!asText) {
                paintIcon(painter, rect, glyph.icon, color, transform);
                continue;
            }
            // The shorter side decides the size: the box of 36 by 24 at (1, 1) has its centre at
            // (19, 13), and the glyph gets the square from (7, 1) to (31, 25).
            const double side = std::min(rect.width(), rect.height());
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            // With the origin at the centre the icon turns and mirrors in place. The painter
            // applies the last call first, so the glyph is mirrored and then turned; in the other
            // order a glyph mirrored one way would turn the opposite way.
            painter.translate(rect.center());
            painter.rotate(rotation);
            painter.scale(flip & Qt::Horizontal ? -1 : 1, flip & Qt::Vertical ? -1 : 1);
            // The font size is a whole number while the box is not: a side of 13.4 gives a font of
            // 13 centred in a square of 13.4. The lower bound keeps a side under 1 from asking for
            // size 0.
            painter.setFont(iconFont(glyph.style, qMax(1, int(side))));
            painter.setPen(color);
            const char32_t codePoint = glyph.codePoint;
            painter.drawText(QRectF(-side / 2, -side / 2, side, side), Qt::AlignCenter,
                             QString::fromUcs4(&codePoint, 1));
            painter.restore();
        }
        return image;
    };
    for (const IconGlyph& glyph : iconTable())
        QVERIFY2(picture(glyph, false) == picture(glyph, true), glyph.name);
}

void KitIconsTest::textLinesDrawAsDrawTextDraws_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<int>("align");
    QTest::addColumn<int>("direction");
    // rle holds U+2067, which opens a right-to-left isolate, and pdi holds U+2069, which closes
    // it: the text between them runs right to left whatever the direction of the painter.
    const QString rle = QString(QChar(0x2067)), pdi = QString(QChar(0x2069));
    // Seven texts, three boxes, three alignments and two directions give 126 rows. The text with a
    // line break must still come out as one line, as drawText does with Qt::TextSingleLine.
    const QList<std::pair<const char*, QString>> texts = {
        {"digits", QStringLiteral("۱۲")},
        {"amount", QStringLiteral("۱۲٬۵۰۰٬۰۰۰ ریال")},
        {"isolated name", rle + QStringLiteral("مریم کاظمی‌نژاد") + pdi},
        {"months", rle + QStringLiteral("برای ماه‌های ۱۴۰۲/۰۱ تا ۱۴۰۲/۰۳") + pdi},
        {"mixed", QStringLiteral("IR12 0170 ۳۴")},
        {"space at the end", QStringLiteral("بیشتر ")},
        {"two lines", QStringLiteral("یک\nدو")},
    };
    const QList<std::pair<const char*, QRectF>> rects = {{"roomy", QRectF(4, 6, 220, 22)},
                                                         {"off the pixels", QRectF(3.5, 2.25, 180.5, 19.5)},
                                                         {"too narrow", QRectF(10, 4, 40, 12)}};
    // Without Qt::AlignAbsolute, left and right change places in a right-to-left painter: "start"
    // then means the right edge, while "right" stays right in both directions.
    const QList<std::pair<const char*, int>> aligns = {
        {"centred", int(Qt::AlignCenter)},
        {"right", int(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter)},
        {"start", int(Qt::AlignLeft | Qt::AlignVCenter)}};
    for (const auto& [what, text] : texts)
        for (const auto& [room, rect] : rects)
            for (const auto& [side, align] : aligns)
                for (const auto& [way, direction] :
                     {std::pair{"rtl", int(Qt::RightToLeft)}, std::pair{"ltr", int(Qt::LeftToRight)}})
                    QTest::addRow("%s, %s, %s, %s", what, room, side, way)
                        << text << rect << align << direction;
}

// A line drawn by drawTextLine gives the pixels of drawText's, twice over in each font the rows use (the
// second time from what the first shaped).
void KitIconsTest::textLinesDrawAsDrawTextDraws() {
    QFETCH(QString, text);
    QFETCH(QRectF, rect);
    QFETCH(int, align);
    QFETCH(int, direction);
    for (const theme::TextStyle& style : {theme::text::body, theme::text::subtitle, theme::text::detailLabel,
                                          theme::TextStyle{16, QFont::Bold}, theme::TextStyle{11}}) {
        // Both colours go onto the same picture with one painter and one font, so the second line
        // is drawn over the first.
        const auto picture = [&](bool kit) {
            QImage image(240, 32, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setLayoutDirection(Qt::LayoutDirection(direction));
            painter.setFont(style.font());
            for (const QColor& color : {QColor(0x616161), QColor(0x800277BD)}) {
                painter.setPen(color);
                if (kit)
                    drawTextLine(painter, rect, Qt::Alignment(align), text);
                else
                    painter.drawText(rect, align | Qt::TextSingleLine, text);
            }
            return image;
        };
        // The message gives only the pixel size of the style; the text, box, alignment and
        // direction are in the name of the row.
        QVERIFY2(picture(true) == picture(false), qPrintable(QString::number(style.pixelSize)));
    }
}

PELVORA_TEST(KitIconsTest)
#include "tst_kit_icons.moc"
