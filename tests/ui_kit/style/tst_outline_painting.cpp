/*
 * Draws the same rounded box twice, once as a plain antialiased stroke and once with
 * drawThinRoundedOutline, and looks for the pixel where the two differ most. A difference of one
 * step in a colour channel is allowed, as rounding may differ. A box without width must leave the
 * picture as it was.
 */
#include "ui_kit/style/outline_painting.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace pelvora;

// The cheap outline must give the pixels of the plain antialiased stroke it replaces.
class OutlinePaintingTest : public QObject {
    Q_OBJECT
private slots:
    void sameAsTheStroke_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("radius");
        QTest::addColumn<int>("alpha");
        QTest::newRow("tile") << QSize(192, 192) << 4 << 0x1F;
        QTest::newRow("resized tile") << QSize(190, 181) << 4 << 0x1F;
        QTest::newRow("opaque, tall (several pieces)") << QSize(40, 300) << 4 << 0xFF;
        QTest::newRow("wide and low") << QSize(300, 12) << 4 << 0x80;
        QTest::newRow("one pixel high") << QSize(50, 1) << 4 << 0x80;
        QTest::newRow("square corners") << QSize(100, 130) << 0 << 0x60;
        // Half of the shorter side limits the radius: min(8, 10 / 2) = 5.
        QTest::newRow("radius over half the side") << QSize(10, 10) << 8 << 0xC0;
    }
    void sameAsTheStroke() {
        QFETCH(QSize, size);
        QFETCH(int, radius);
        QFETCH(int, alpha);
        const QColor background(0xFA, 0xFA, 0xFA);
        const QColor color(0, 0, 0, alpha);
        const QRect box(QPoint(3, 2), size); // not at the origin
        // The picture is 8 larger than the box each way, leaving 3 columns to the left, 5 to the
        // right, 2 rows above and 6 below, so paint outside the box is found too.
        QImage expected(size + QSize(8, 8), QImage::Format_ARGB32_Premultiplied);
        expected.fill(background);
        QImage actual = expected;
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(color, 1));
            p.setBrush(Qt::NoBrush);
            const int r = std::min(radius, std::min(size.width(), size.height()) / 2);
            // Half a pixel inwards puts the middle of the 1 wide pen on pixel centres; on the edge
            // itself the stroke would spread over two rows at half strength.
            p.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
        }
        {
            QPainter p(&actual);
            drawThinRoundedOutline(p, box, radius, color);
        }
        int worst = 0;
        QPoint where;
        for (int y = 0; y < actual.height(); ++y)
            for (int x = 0; x < actual.width(); ++x) {
                const QRgb a = actual.pixel(x, y);
                const QRgb e = expected.pixel(x, y);
                const int d = std::max({std::abs(qRed(a) - qRed(e)), std::abs(qGreen(a) - qGreen(e)),
                                        std::abs(qBlue(a) - qBlue(e))});
                // Only a larger difference replaces the last, so the message names the first of
                // several equally bad pixels.
                if (d > worst) {
                    worst = d;
                    where = QPoint(x, y);
                }
            }
        QVERIFY2(
            worst <= 1,
            qPrintable(QStringLiteral("off by %1 at (%2, %3)").arg(worst).arg(where.x()).arg(where.y())));
    }

    void anEmptyBoxDrawsNothing() {
        QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        const QImage before = image;
        QPainter p(&image);
        drawThinRoundedOutline(p, QRect(5, 5, 0, 10), 4, Qt::black);
        // Ends the painting before the image is compared.
        p.end();
        QCOMPARE(image, before);
    }
};

PELVORA_TEST(OutlinePaintingTest)
#include "tst_outline_painting.moc"
