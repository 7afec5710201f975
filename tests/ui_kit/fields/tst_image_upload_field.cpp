/*
 * Drives the image upload field from picking a file to its end: cancelled, refused, sent, failed
 * or removed. A fake picker supplies the file and an upload callback plays the server. Tests
 * interested in the result run the task to its end; those interested in the busy state hold the
 * callback at a signal, read the field, then emit the signal and wait for the coroutine to finish.
 * The animation scale is shared by the whole process, so it is set once at the start and put back
 * by the test that changes it. The last test covers how file names are shown in lists of either
 * direction.
 */
#include "core/net/api_exception.h"
#include "support/harness/run_task.h"
#include "support/harness/spin_until.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/fields/file_picker.h"
#include "ui_kit/fields/image_upload_field.h"
#include "ui_kit/style/theme.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QTextLayout>

#include <qcoro/qcorosignal.h>

using namespace pelvora;

namespace {

// A 300x300 picture is larger than the 256x256 that pickOutcomes expects to be sent, so the
// shrinking can be seen in the result.
QByteArray pngBytes() {
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Answers the dialog with a prepared file (none: cancelled).
class FakePicker : public ImageFilePicker {
public:
    // The second member of PickedFile marks a file that was too large to take.
    std::optional<PickedFile> answer;
    QCoro::Task<std::optional<PickedFile>> pickImage(QWidget*) override {
        std::optional<PickedFile> copy = answer;
        co_return copy;
    }
};

} // namespace

// Holds an upload half way. A callback waiting for `opened` stays suspended until the signal is
// emitted, and a signal emitted before anyone waits is lost, so the tests start the upload first
// and emit afterwards.
class Gate : public QObject {
    Q_OBJECT
signals:
    void opened();
};

class ImageUploadFieldTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        // With a scale of 0 the ring is shown without turning, as busyMotion checks.
        theme::motion::setAnimationScale(0);
    }
    void pickOutcomes_data();
    void pickOutcomes();
    void removalOnNewRecordMakesNoCall();
    void uploadAfterCloseChangesNothing();
    void leaveRules();
    void readOnlyHasNoSurface();
    void busyMotion_data();
    void busyMotion();
    void fileNamesReadAsSpelled_data();
    void fileNamesReadAsSpelled();
};

// `sends` counts calls of the upload callback and `changed` tells whether the field took a new
// picture. A text file and a too large file are stopped before sending; a server error comes after
// one send and still leaves the field without a picture. An empty message means the message bar
// stays empty.
void ImageUploadFieldTest::pickOutcomes_data() {
    QTest::addColumn<int>("file"); // 0 cancelled, 1 text file, 2 picture, 3 too large, 4 server error
    QTest::addColumn<int>("sends");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("message");
    QTest::newRow("cancelled") << 0 << 0 << false << QString();
    QTest::newRow("not an image") << 1 << 0 << false << QStringLiteral("فایل مورد نظر قابل خواندن نیست.");
    QTest::newRow("picture") << 2 << 1 << true << QString();
    QTest::newRow("too large") << 3 << 0 << false << upload_texts::tooLarge;
    QTest::newRow("server error") << 4 << 1 << false << QStringLiteral("حجم فایل زیاد است.");
}

// Runs one pick to its end for each row and compares the sends, the changes, the statuses, the
// message and the bytes kept.
void ImageUploadFieldTest::pickOutcomes() {
    QFETCH(int, file);
    QFETCH(int, sends);
    QFETCH(bool, changed);
    QFETCH(QString, message);
    auto picker = std::make_shared<FakePicker>();
    if (file == 1)
        picker->answer = PickedFile{"این یک فایل متنی است", false};
    if (file == 2 || file == 4)
        picker->answer = PickedFile{pngBytes(), false};
    // The bytes are empty on purpose: the "too large" message has to come from the flag, as trying
    // to read these bytes as a picture would be a different failure.
    if (file == 3)
        picker->answer = PickedFile{{}, true};
    int sent = 0;
    QByteArray sentBytes;
    QList<UploaderStatus> statuses;
    int changes = 0;
    ImageUploadField::Options options;
    options.label = QStringLiteral("تصویر");
    // shrinkThenUpload stands between the field and this callback, so what arrives here is the
    // JPEG already made smaller. The send is counted before the error is thrown, which is why the
    // "server error" row expects 1.
    options.upload = shrinkThenUpload([&sent, &sentBytes, file](QByteArray jpeg) -> QCoro::Task<void> {
        ++sent;
        sentBytes = jpeg;
        if (file == 4)
            throw ApiException(413, QStringLiteral("حجم فایل زیاد است."));
        // Also what makes the lambda a coroutine: the exception above is then kept in the task and
        // comes out where the task is awaited, not at the call.
        co_return;
    });
    options.onStatus = [&](UploaderStatus status) { statuses.append(status); };
    options.onChange = [&](std::optional<QByteArray>) { ++changes; };
    QWidget window;
    // The field is a child of the window, and its messages are looked up in the MessageHost of
    // that same window.
    auto* field = new ImageUploadField(options, picker, nullptr, &window);
    window.show();
    test::runTask(field->pickAndUpload());
    // An API failure is reported through a queued call: let it arrive before reading the message bar.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Waits only in rows that expect a message; in the others there is nothing to wait for, and
    // the bar is checked for being empty.
    if (!message.isEmpty())
        QVERIFY(test::spinUntil([&] { return MessageHost::of(&window)->current().has_value(); }));
    QCOMPARE(sent, sends);
    QCOMPARE(changes, changed ? 1 : 0);
    QCOMPARE(field->status(), UploaderStatus::idle);
    // Even a cancelled dialog goes through `picking`, and every outcome, the failures included,
    // ends in `idle`.
    QCOMPARE(statuses.first(), UploaderStatus::picking);
    QCOMPARE(statuses.last(), UploaderStatus::idle);
    const std::optional<Message> shown = MessageHost::of(&window)->current();
    QCOMPARE(shown ? shown->text : QString(), message);
    if (changed) {
        QVERIFY(sentBytes.startsWith("\xFF\xD8")); // a JPEG
        QCOMPARE(QImage::fromData(sentBytes).size(), QSize(256, 256));
        // The field keeps the shrunk JPEG that was sent, not the 300x300 PNG that was picked.
        QCOMPARE(field->bytes(), std::optional<QByteArray>(sentBytes));
        QVERIFY(field->hasRemoveButton());
    } else {
        QCOMPARE(field->bytes(), std::nullopt);
    }
}

// With no remove operation in the options, removing the picture is a local matter: the listener
// hears "none", the button goes and no status is reported.
void ImageUploadFieldTest::removalOnNewRecordMakesNoCall() {
    auto picker = std::make_shared<FakePicker>();
    picker->answer = PickedFile{pngBytes(), false};
    // The outer optional tells whether onChange was called, the inner one whether it brought a
    // picture. The expected value below is a filled outer with an empty inner: called, with none.
    std::optional<std::optional<QByteArray>> last;
    QList<UploaderStatus> statuses;
    ImageUploadField::Options options;
    options.upload = [](QByteArray bytes) -> QCoro::Task<QByteArray> { co_return bytes; };
    options.onChange = [&](std::optional<QByteArray> bytes) { last = std::move(bytes); };
    options.onStatus = [&](UploaderStatus status) { statuses.append(status); };
    ImageUploadField field(options, picker);
    test::runTask(field.pickAndUpload());
    QVERIFY(field.hasRemoveButton());
    // Forgets the statuses of the upload, so any entry found later would come from the removal.
    statuses.clear();
    test::runTask(field.removePicture()); // no remove operation: a new record
    QCOMPARE(last, std::optional<std::optional<QByteArray>>(std::optional<QByteArray>()));
    QVERIFY(statuses.isEmpty());
    QVERIFY(!field.hasRemoveButton());
}

// Deletes the field while its upload is still waiting. The coroutine has to run to its end without
// reporting a change or a status for the field that is gone.
void ImageUploadFieldTest::uploadAfterCloseChangesNothing() {
    auto picker = std::make_shared<FakePicker>();
    picker->answer = PickedFile{pngBytes(), false};
    Gate gate;
    int changes = 0;
    QList<UploaderStatus> statuses;
    ImageUploadField::Options options;
    options.upload = [&gate](QByteArray bytes) -> QCoro::Task<QByteArray> {
        auto opening = qCoro(&gate, &Gate::opened);
        co_await std::move(opening);
        co_return bytes;
    };
    options.onChange = [&](std::optional<QByteArray>) { ++changes; };
    options.onStatus = [&](UploaderStatus status) { statuses.append(status); };
    // Made without a parent, so the test owns it and can delete it in the middle of the upload.
    auto* field = new ImageUploadField(options, picker);
    bool finished = false;
    // Captures nothing and takes pointers as parameters, because parameters are copied into the
    // coroutine's frame while captures would stay in the lambda object.
    auto run = [](ImageUploadField* f, bool* done) -> QCoro::Task<void> {
        auto uploading = f->pickAndUpload();
        co_await std::move(uploading);
        *done = true;
    };
    // Runs as far as the closed gate before it returns, so `progressing` can be read on the next
    // line without an event loop.
    auto running = run(field, &finished);
    QCOMPARE(field->status(), UploaderStatus::progressing);
    delete field; // the form closed
    // Counted after the deletion, so the comparison covers just what happens once the upload goes
    // on.
    const int before = static_cast<int>(statuses.size());
    emit gate.opened();
    // Reaching `finished` shows that pickAndUpload() really came back; without it the unchanged
    // counts could simply mean that it was still waiting.
    QVERIFY(test::spinUntil([&] { return finished; }, 5000));
    QCOMPARE(changes, 0);
    QCOMPARE(statuses.size(), before);
}

// allowLeaveWhileBusy matters only during an upload. Before and after it both kinds of record may
// be left; in between, the new record may and the stored one may not.
void ImageUploadFieldTest::leaveRules() {
    for (bool newRecord : {true, false}) {
        auto picker = std::make_shared<FakePicker>();
        picker->answer = PickedFile{pngBytes(), false};
        Gate gate;
        ImageUploadField::Options options;
        options.allowLeaveWhileBusy = newRecord;
        options.upload = [&gate](QByteArray bytes) -> QCoro::Task<QByteArray> {
            auto opening = qCoro(&gate, &Gate::opened);
            co_await std::move(opening);
            co_return bytes;
        };
        ImageUploadField field(options, picker);
        QVERIFY(field.allowsLeaving());
        bool finished = false;
        auto run = [](ImageUploadField* f, bool* done) -> QCoro::Task<void> {
            auto uploading = f->pickAndUpload();
            co_await std::move(uploading);
            *done = true;
        };
        auto running = run(&field, &finished);
        QCOMPARE(field.allowsLeaving(), newRecord);
        QVERIFY(field.isBusy());
        emit gate.opened();
        QVERIFY(test::spinUntil([&] { return finished; }, 5000));
        QVERIFY(field.allowsLeaving());
    }
}

// A read-only field offers neither a surface to tap nor a button to remove the picture, though it
// does have an address to load.
void ImageUploadFieldTest::readOnlyHasNoSurface() {
    ImageUploadField::Options options;
    options.readOnly = true;
    options.initialUrl = QStringLiteral("https://files.example/avatars/1.jpg");
    ImageUploadField field(options, std::make_shared<FakePicker>());
    QVERIFY(!field.hasTapSurface());
    QVERIFY(field.isLoading()); // the ring shows while the stored picture loads (no client here)
    QVERIFY(!field.hasRemoveButton());
    QCOMPARE(uploaderStatusText(UploaderStatus::progressing), QStringLiteral("UploaderStatus.progressing"));
}

// The same upload with animations off and on: the ring must be shown in both, but turn only in the
// second.
void ImageUploadFieldTest::busyMotion_data() {
    QTest::addColumn<double>("scale");
    QTest::newRow("animations off") << 0.0;
    QTest::newRow("animations on") << 1.0;
}

// While an upload runs the veil covers the surface and the ring shows (turning when animations run); both
// go when it ends.
void ImageUploadFieldTest::busyMotion() {
    QFETCH(double, scale);
    // Set before the field is built and the upload starts, so the whole run sees one scale.
    theme::motion::setAnimationScale(scale);
    auto picker = std::make_shared<FakePicker>();
    picker->answer = PickedFile{pngBytes(), false};
    Gate gate;
    ImageUploadField::Options options;
    options.upload = [&gate](QByteArray bytes) -> QCoro::Task<QByteArray> {
        auto opening = qCoro(&gate, &Gate::opened);
        co_await std::move(opening);
        co_return bytes;
    };
    ImageUploadField field(options, picker);
    QCOMPARE(field.veilLevel(), 0.0);
    QVERIFY(!field.isRingShown());
    bool finished = false;
    auto run = [](ImageUploadField* f, bool* done) -> QCoro::Task<void> {
        auto uploading = f->pickAndUpload();
        co_await std::move(uploading);
        *done = true;
    };
    auto running = run(&field, &finished);
    QVERIFY(field.isRingShown());
    QCOMPARE(field.isRingSpinning(), scale > 0);
    // The ring is checked at once, but the veil may take time to reach its full level when
    // animations run, so this check retries. The same holds for its way back to 0.
    QTRY_COMPARE(field.veilLevel(), 1.0);
    emit gate.opened();
    QVERIFY(test::spinUntil([&] { return finished; }, 5000));
    QVERIFY(!field.isRingShown());
    QVERIFY(!field.isRingSpinning());
    QTRY_COMPARE(field.veilLevel(), 0.0);
    // The scale outlives this field, so it goes back to the value initTestCase() chose for the
    // tests that follow.
    theme::motion::setAnimationScale(0);
}

// A name is wrapped in direction marks only when its own direction differs from the list's. The
// camera name is wrapped in a right to left list and left alone in the other; the Persian name is
// the reverse.
void ImageUploadFieldTest::fileNamesReadAsSpelled_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("rightToLeftList");
    QTest::addColumn<QString>("shown");
    // Unicode's embedding marks: the first two open a left to right or right to left stretch, the
    // third closes it. They take no visible space but do count as characters of the string.
    const QChar lre(0x202A);
    const QChar rle(0x202B);
    const QChar pdf(0x202C);
    // Digits have no strong direction of their own. Laid out right to left without marks, 153000
    // would stand to the left of 20240301 and the name would read in the wrong order.
    const QString camera = QStringLiteral("20240301_153000.jpg");
    const QString copy = QStringLiteral("photo (1).png");
    const QString persian = QStringLiteral("لوگوی صندوق ۱۴۰۲.png");
    QTest::newRow("digits first, right to left") << camera << true << lre + camera + pdf;
    QTest::newRow("Latin ending in brackets, right to left") << copy << true << lre + copy + pdf;
    QTest::newRow("Persian, right to left") << persian << true << persian;
    QTest::newRow("digits first, left to right") << camera << false << camera;
    QTest::newRow("Persian, left to right") << persian << false << rle + persian + pdf;
}

// A name in a list of the other direction is drawn as it is spelled: laid out in the list's direction, its
// beginning stands at its own reading start and its end at its end.
void ImageUploadFieldTest::fileNamesReadAsSpelled() {
    QFETCH(QString, name);
    QFETCH(bool, rightToLeftList);
    QFETCH(QString, shown);
    const Qt::LayoutDirection list = rightToLeftList ? Qt::RightToLeft : Qt::LeftToRight;
    QCOMPARE(fileNameShownIn(name, list), shown);
    // In the list's direction, the name's first character is drawn at its own reading start.
    QTextLayout layout(shown, QApplication::font());
    QTextOption option;
    // Fixes the direction of the paragraph to the list's, instead of letting Qt work it out from
    // the text.
    option.setTextDirection(list);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Wide enough to keep the whole name on one line, which is the only line measured below.
    line.setLineWidth(1000);
    layout.endLayout();
    // Cursor places inside the name (a place at its edge stands for both sides of the edge).
    const int start = shown.indexOf(name);
    const qreal firstX = line.cursorToX(start + 1);
    const qreal lastX = line.cursorToX(start + int(name.size()) - 1);
    // A right to left name begins at the right, so its first place must have the larger x; a left
    // to right name is the opposite.
    if (name.isRightToLeft())
        QVERIFY2(firstX > lastX, qPrintable(name));
    else
        QVERIFY2(firstX < lastX, qPrintable(name));
}

PELVORA_TEST(ImageUploadFieldTest)
#include "tst_image_upload_field.moc"
