#include "core/base/image_compress.h"

#include "support/harness/run_task.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QtTest>

using namespace pelvora;

namespace {

QByteArray encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage decode(const QByteArray& bytes) {
    QImage image;
    image.loadFromData(bytes, "JPG");
    return image;
}

QImage noise(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    QRandomGenerator rng(1234);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, 0xff000000u | (rng.generate() & 0xffffffu));
    return image;
}

} // namespace

class TestImageCompress : public QObject {
    Q_OBJECT

private slots:
    void targetSize_data();
    void targetSize();
    void compressesAndScales_data();
    void compressesAndScales();
    void nearestNeighbourSampling();
    void noiseStepsQualityDown_data();
    void noiseStepsQualityDown();
    void badBytesGiveNothing_data();
    void badBytesGiveNothing();
    void runsInBackground();
    void transparentPixelsBecomeWhite();
    void coveringSourceFitsTheBox_data();
    void coveringSourceFitsTheBox();
};

void TestImageCompress::transparentPixelsBecomeWhite() {
    QImage clear(16, 16, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    clear.save(&buffer, "PNG");
    const std::optional<QByteArray> jpeg = compressImageForUpload(png);
    QVERIFY(jpeg);
    const QImage decoded = QImage::fromData(*jpeg);
    QVERIFY(qGray(decoded.pixel(8, 8)) > 240); // white, not black
}

void TestImageCompress::targetSize_data() {
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("within bounds") << QSize(200, 100) << QSize(200, 100);
    QTest::newRow("exactly 256") << QSize(256, 256) << QSize(256, 256);
    QTest::newRow("exactly 8") << QSize(8, 8) << QSize(8, 8);
    QTest::newRow("large square") << QSize(1000, 1000) << QSize(256, 256);
    QTest::newRow("wide") << QSize(4000, 3000) << QSize(256, 192);
    QTest::newRow("tall") << QSize(300, 600) << QSize(128, 256);
    QTest::newRow("rounded to nearest") << QSize(257, 100) << QSize(256, 100); // 99.61
    QTest::newRow("long thin becomes 1 not 0") << QSize(10000, 8) << QSize(256, 1);
    QTest::newRow("tiny square") << QSize(2, 2) << QSize(8, 8);
    QTest::newRow("tiny wide") << QSize(6, 3) << QSize(16, 8);
    QTest::newRow("tiny tall") << QSize(3, 5) << QSize(8, 13); // 13.33
    QTest::newRow("one side small only") << QSize(300, 4) << QSize(600, 8);
    QTest::newRow("one pixel") << QSize(1, 1) << QSize(8, 8);
}

void TestImageCompress::targetSize() {
    QFETCH(QSize, source);
    QFETCH(QSize, expected);
    QCOMPARE(uploadImageSize(source), expected);
}

void TestImageCompress::compressesAndScales_data() {
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("png tiny") << QSize(2, 3) << QByteArray("PNG") << QSize(8, 12);
    QTest::newRow("jpeg huge") << QSize(3000, 2000) << QByteArray("JPG") << QSize(256, 171);
    QTest::newRow("bmp odd aspect") << QSize(2000, 9) << QByteArray("BMP") << QSize(256, 1);
    QTest::newRow("png unchanged") << QSize(100, 50) << QByteArray("PNG") << QSize(100, 50);
}

void TestImageCompress::compressesAndScales() {
    QFETCH(QSize, source);
    QFETCH(QByteArray, format);
    QFETCH(QSize, expected);
    QImage image(source, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    const auto out = compressImageForUpload(encode(image, format.constData()));
    QVERIFY(out);
    QVERIFY(out->startsWith("\xFF\xD8"));
    const QImage back = decode(*out);
    QCOMPARE(back.size(), expected);
    QVERIFY(out->size() <= kUploadImageByteLimit);
}

void TestImageCompress::nearestNeighbourSampling() {
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 0, 255));
    const auto out = compressImageForUpload(encode(image, "PNG"));
    QVERIFY(out);
    const QImage back = decode(*out);
    QCOMPARE(back.size(), QSize(16, 8));
    // Hard edge between columns 7 and 8 (JPEG blurs colours, not the side they fall on).
    QVERIFY(qRed(back.pixel(2, 4)) > 200 && qBlue(back.pixel(2, 4)) < 80);
    QVERIFY(qBlue(back.pixel(13, 4)) > 200 && qRed(back.pixel(13, 4)) < 80);
}

void TestImageCompress::noiseStepsQualityDown_data() {
    // Thin noise images: the shorter side is scaled up to 8, so the long side grows and JPEG cannot keep
    // the result small at quality 90.
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<bool>("withinLimit");
    QTest::newRow("steps down to fit") << QSize(4000, 2) << QSize(16000, 8) << true;
    QTest::newRow("enlarged by a fraction") << QSize(7, 20000) << QSize(8, 22857) << true;
}

void TestImageCompress::noiseStepsQualityDown() {
    QFETCH(QSize, source);
    QFETCH(QSize, target);
    QFETCH(bool, withinLimit);
    const QImage image = noise(source.width(), source.height());
    QCOMPARE(uploadImageSize(source), target);
    QImage scaled(target, QImage::Format_RGB32);
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x)
            scaled.setPixel(x, y,
                            image.pixel(int(qint64(x) * source.width() / target.width()),
                                        int(qint64(y) * source.height() / target.height())));
    QByteArray expected;
    int quality = 90;
    for (;; quality -= 10) {
        expected.clear();
        QBuffer b(&expected);
        b.open(QIODevice::WriteOnly);
        scaled.save(&b, "JPG", quality);
        if (expected.size() <= kUploadImageByteLimit || quality == 10)
            break;
    }
    QVERIFY2(quality < 90, "the fixture must need a lower quality");
    QCOMPARE(expected.size() <= kUploadImageByteLimit, withinLimit);

    const auto out = compressImageForUpload(encode(image, "PNG"));
    QVERIFY(out);
    QCOMPARE(out->size(), expected.size());
    QVERIFY(*out == expected);
}

void TestImageCompress::badBytesGiveNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("this is not an image at all");
    QTest::newRow("png signature only") << QByteArray("\x89PNG\r\n\x1a\n", 8);
    QTest::newRow("jpeg marker only") << QByteArray("\xFF\xD8\xFF\xE0", 4);
}

void TestImageCompress::badBytesGiveNothing() {
    QFETCH(QByteArray, bytes);
    QVERIFY(!compressImageForUpload(bytes));
}

void TestImageCompress::runsInBackground() {
    QImage image(600, 300, QImage::Format_RGB32);
    image.fill(Qt::green);
    const auto out = test::runTask(compressImageForUploadInBackground(encode(image, "PNG")));
    QVERIFY(out);
    QCOMPARE(decode(*out).size(), QSize(256, 128));
    QVERIFY(!test::runTask(compressImageForUploadInBackground(QByteArray("nope"))));
}

// The part of a picture drawn into a box: centred, of the box's proportions, never outside the picture, so
// that what is drawn never outgrows the box whatever the picture's shape.
void TestImageCompress::coveringSourceFitsTheBox_data() {
    QTest::addColumn<QSizeF>("picture");
    QTest::addColumn<QSizeF>("box");
    QTest::addColumn<QRectF>("source");
    QTest::newRow("64,767 x 1 into a square") << QSizeF(64767, 1) << QSizeF(40, 40) << QRectF(32383, 0, 1, 1);
    QTest::newRow("1 x 64,767 into a square") << QSizeF(1, 64767) << QSizeF(40, 40) << QRectF(0, 32383, 1, 1);
    QTest::newRow("landscape photo into a square")
        << QSizeF(300, 200) << QSizeF(40, 40) << QRectF(50, 0, 200, 200);
    QTest::newRow("square into a wide box") << QSizeF(100, 100) << QSizeF(80, 20) << QRectF(0, 37.5, 100, 25);
    QTest::newRow("as large as the box") << QSizeF(40, 40) << QSizeF(40, 40) << QRectF(0, 0, 40, 40);
    QTest::newRow("empty picture") << QSizeF(0, 0) << QSizeF(40, 40) << QRectF(0, 0, 0, 0);
}

void TestImageCompress::coveringSourceFitsTheBox() {
    QFETCH(QSizeF, picture);
    QFETCH(QSizeF, box);
    QFETCH(QRectF, source);
    QCOMPARE(coveringSource(picture, box), source);
}

PELVORA_GUILESS_TEST(TestImageCompress)
#include "tst_image_compress.moc"
