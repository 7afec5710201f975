#include "core/client/cached_file_client.h"
#include "support/harness/image_bytes.h"
#include "ui_kit/elements/cached_remote_image.h"
#include "ui_kit/lists/expandable_list_row.h"
#include "ui_kit/lists/row_leading.h"
#include "ui_kit/style/theme.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorosignal.h>

using namespace pelvora;

namespace {

constexpr QRgb red = 0xFFFF0000;
constexpr QRgb green = 0xFF00FF00;
constexpr QRgb tint = 0xFF3F51B5;
const QString address = QStringLiteral("https://files.example/avatars/4.jpg");

} // namespace

// Holds every fetch until released.
class GatedFileClient : public QObject, public CachedFileClient {
    Q_OBJECT
public:
    std::optional<QByteArray> cached;
    QByteArray fresh = test::solidImageBytes(green, 8);
    int fetches = 0;

    QCoro::Task<std::optional<QByteArray>> readCachedFileBytes(QString) override {
        std::optional<QByteArray> copy = cached;
        co_return copy;
    }
    QCoro::Task<std::optional<QByteArray>> fetchCachedFileBytes(QString) override {
        ++fetches;
        auto released = qCoro(this, &GatedFileClient::release);
        co_await std::move(released);
        std::optional<QByteArray> copy = fresh;
        co_return copy;
    }

signals:
    void release();
};

class RowLeadingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setLayoutDirection(Qt::RightToLeft); }
    void leadingViews_data();
    void leadingViews();
    void addressPictureArrivesThenTheFreshOne();
};

void RowLeadingTest::leadingViews_data() {
    QTest::addColumn<int>("kind"); // 0 number, 1 picture, 2 picture that does not decode, 3 badge
    QTest::addColumn<bool>("wide");
    QTest::addColumn<QRgb>("centre");   // at the middle of the 48 box (0: not checked)
    QTest::addColumn<QRgb>("nearEdge"); // 5 inside the box's starting edge, halfway down (0: not checked)
    for (const bool wide : {true, false}) {
        const char* layout = wide ? "wide" : "narrow";
        QTest::addRow("number, %s", layout) << 0 << wide << QRgb(0) << tint;
        QTest::addRow("picture, %s", layout) << 1 << wide << red << red;
        QTest::addRow("not a picture, %s", layout) << 2 << wide << QRgb(0xFFF0F0F0) << QRgb(0xFFF0F0F0);
        QTest::addRow("badge, %s", layout) << 3 << wide << QRgb(0) << QRgb(0);
    }
}

// Each kind of leading view is drawn in the row's 48 box at the row's start (its right, right to left).
void RowLeadingTest::leadingViews() {
    QFETCH(int, kind);
    QFETCH(bool, wide);
    QFETCH(QRgb, centre);
    QFETCH(QRgb, nearEdge);
    ListRowContent row;
    row.key = QStringLiteral("M4");
    row.cells = {QStringLiteral("علی رضایی"), QStringLiteral("۱۲۰٬۰۰۰")};
    row.leadingColor = tint;
    if (kind == 0)
        row.leadingText = QStringLiteral("12");
    if (kind == 1 || kind == 3)
        row.leadingPicture = test::solidImageBytes(red, 8);
    if (kind == 2)
        row.leadingPicture = QByteArray("not a picture");
    row.leadingBadge = kind == 3;
    const QRect rect(0, 0, wide ? 900 : 400, ExpandableListRow::rowHeight(row, wide, 0));
    QImage image(rect.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    RowPictures pictures;
    {
        QPainter painter(&image);
        ExpandableListRow::paintRow(painter, rect, row, wide, 0, pictures.picture(row));
    }
    const QRect box = ExpandableListRow::leadingRect(rect, row, wide);
    QCOMPARE(box.size(), QSize(48, 48));
    QCOMPARE(box.right() + 1, rect.right() + 1 - (wide ? 22 : 12));
    if (centre)
        QCOMPARE(image.pixel(box.center()), centre);
    if (nearEdge)
        QCOMPARE(image.pixel(box.right() - 5, box.center().y()), nearEdge);
    if (kind == 0) { // white digits inside the circle
        int white = 0;
        for (int y = box.top() + 12; y < box.bottom() - 12; ++y)
            for (int x = box.left() + 12; x < box.right() - 12; ++x)
                white += image.pixel(x, y) == 0xFFFFFFFF ? 1 : 0;
        QVERIFY(white > 10);
    }
    if (kind == 3) {
        // the green badge over the lower starting corner, 4 outside the box
        QCOMPARE(image.pixel(box.right() + 1 + 4 - 24 + 2, box.bottom() + 1 + 4 - 12), QRgb(0xFF4CAF50));
        QCOMPARE(image.pixel(box.center()), red);
    }
}

// A picture by address shows the cached copy first and the fresh file once it arrives; each arrival asks the
// rows to repaint, and the address is fetched once.
void RowLeadingTest::addressPictureArrivesThenTheFreshOne() {
    auto client = std::make_shared<GatedFileClient>();
    RemoteImageCache cache(client);
    RowPictures pictures({.images = &cache});
    QSignalSpy changed(&pictures, &RowPictures::changed);
    ListRowContent row;
    row.key = QStringLiteral("M4");
    row.leading = Icon::person;
    row.leadingPictureUrl = address;
    QVERIFY(pictures.picture(row).isNull()); // nothing cached: the placeholder while the file loads
    QCOMPARE(client->fetches, 1);
    emit client->release();
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(pictures.picture(row).pixel(2, 2), green);

    auto second = std::make_shared<GatedFileClient>();
    second->cached = test::solidImageBytes(red, 8);
    RemoteImageCache other(second);
    RowPictures later({.images = &other});
    QCOMPARE(later.picture(row).pixel(2, 2), red); // the cached copy at once
    emit second->release();
    QTRY_COMPARE(later.picture(row).pixel(2, 2), green); // then the fresh file replaces it
    QCOMPARE(later.picture(row).pixel(2, 2), green);
    QCOMPARE(second->fetches, 1);
}

PELVORA_TEST(RowLeadingTest)
#include "tst_row_leading.moc"
