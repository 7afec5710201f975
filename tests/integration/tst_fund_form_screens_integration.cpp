// The fund form against the development server, reached from the user home and driven as a user drives it:
// a new fund typed in and created with a logo chosen through Qt's own file dialog; input the form refuses,
// which reaches the server not at all; an existing fund's logo changed, refused for a file that is no
// picture, and removed. Every change is read back from the server.
#include "core/client/network_cached_file_client.h"
#include "features/funds/fund_form/fund_form_screen.h"
#include "support/harness/fund_screens_device.h"
#include "support/harness/painted_colours.h"
#include "support/harness/user_input.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/fields/image_upload_field.h"
#include "ui_kit/style/app_style.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

const QString newFundText = QStringLiteral("ایجـاد صندوق");
const QString createText = QStringLiteral("ایجـاد");
const QString fundNameLabel = QStringLiteral("نام صندوق");

// The fund form on top of the window, once it is there.
FundFormScreen* fundFormOnTop(const KitWindow& kit) {
    FundFormScreen* form = nullptr;
    spinUntil([&] { return (form = qobject_cast<FundFormScreen*>(kit.topContent())) != nullptr; });
    return form;
}

// Clicks the logo circle of the form (the picture, or the upload icon with "لوگو" over it).
bool clickLogo(FundFormScreen* form) {
    ImageUploadField* logo = form->logoField();
    if (!spinUntil([&] { return reachable(logo) && !logo->isBusy(); }))
        return false;
    clickWidget(logo);
    return true;
}

// Whether a picture's middle is near `colour` (a JPEG shrunk and sent keeps its colour, not its bytes).
bool pictureIsOf(const QByteArray& bytes, QColor colour) {
    const QImage picture = QImage::fromData(bytes);
    if (picture.isNull())
        return false;
    const QColor c = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    return qAbs(c.red() - colour.red()) < 32 && qAbs(c.green() - colour.green()) < 32 &&
           qAbs(c.blue() - colour.blue()) < 32;
}

} // namespace

class TestFundFormScreensIntegration : public QObject {
    Q_OBJECT

    DevServerFixture server_;
    TestFunctionsRun ran_;
    QTemporaryDir files_;
    const QColor blue_{20, 120, 200};
    const QColor orange_{230, 120, 20};

    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = files_.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }

    // The logo the server keeps for the fund, fetched from its address; none without one.
    std::optional<QByteArray> logoOnServer(FundScreensDevice& device, qint64 fundId) {
        const std::shared_ptr<Fund> fund = runTask(GetFundUseCase(device.funds)(fundId));
        if (!fund->logoURL || fund->logoURL->isEmpty())
            return std::nullopt;
        NetworkCachedFileClient files(nullptr, nullptr);
        return runTask(files.fetchCachedFileBytes(*fund->logoURL));
    }

private slots:
    void initTestCase() {
        applyAppStyle(); // the screens as the program draws them (button colours, fonts)
        QVERIFY(files_.isValid());
        QVERIFY2(server_.start(), qPrintable(server_.errorString()));
    }

    void init() { ran_.markCurrent(); }

    // "ایجـاد صندوق" on the funds tab, every field typed, the logo chosen in Qt's file dialog (after a change
    // of mind), Enter: the new fund's tile, and the server holds what was typed and the picture.
    void createsATypedFundWithItsLogo() {
        const QString logo = writeFile(QStringLiteral("logo-blue.jpg"), jpegImage(blue_));
        QVERIFY(!logo.isEmpty());
        FundScreensDevice demo(server_, demo::kManagerMobile);
        QVERIFY(demo.signedIn);
        MyFundsScreen* tab = demo.openHome()->myFunds();
        QVERIFY(clickShown(tab, newFundText));
        FundFormScreen* form = fundFormOnTop(*demo.kit);
        QVERIFY(form);
        QCOMPARE(form->mode(), FormMode::create);

        QVERIFY(clickLogo(form));
        QVERIFY(cancelFileDialog());
        QVERIFY(spinUntil([&] { return form->uploaderStatus() == UploaderStatus::idle; }));
        QVERIFY(!form->logoField()->bytes());
        QVERIFY(clickLogo(form));
        QVERIFY(answerFileDialog(logo));
        QVERIFY(spinUntil(
            [&] { return form->uploaderStatus() == UploaderStatus::idle && form->logoField()->bytes(); }));

        const QString name = QStringLiteral("صندوق همیاری محله");
        const QString address = QStringLiteral("اصفهان، خیابان چهارباغ");
        const QString description = QStringLiteral("پس‌انداز ماهانه همسایه‌ها");
        QVERIFY(fillField(form, fundNameLabel, name));
        QVERIFY(fillField(form, QStringLiteral("شناسه"), QStringLiteral("mahalle1404")));
        QVERIFY(fillField(form, QStringLiteral("تلفن ثابت"), QStringLiteral("03132223344")));
        QVERIFY(fillField(form, QStringLiteral("ایمیل"), QStringLiteral("info@mahalle.ir")));
        QVERIFY(fillField(form, QStringLiteral("آدرس"), address));
        QVERIFY(fillField(form, QStringLiteral("توضیحات"), description));
        QVERIFY(fillField(form, QStringLiteral("کد پستی"), QStringLiteral("8134567890")));
        pressKey(Qt::Key_Return); // Enter in a field presses "ایجـاد"

        QVERIFY(spinUntil([&] { return FundScreensDevice::tileShowing(tab, name) != nullptr; }));
        QVERIFY(!qobject_cast<FundFormScreen*>(demo.kit->topContent()));
        const std::shared_ptr<MyFund> created = demo.fundNamed(name);
        QVERIFY(created);
        const std::shared_ptr<Fund> stored = runTask(GetFundUseCase(demo.funds)(created->id));
        QCOMPARE(stored->identifier, std::optional<QString>(QStringLiteral("mahalle1404")));
        QCOMPARE(stored->landline, std::optional<QString>(QStringLiteral("03132223344")));
        QCOMPARE(stored->email, std::optional<QString>(QStringLiteral("info@mahalle.ir")));
        QCOMPARE(stored->address, std::optional<QString>(address));
        QCOMPARE(stored->postalCode, std::optional<QString>(QStringLiteral("8134567890")));
        QCOMPARE(stored->description, std::optional<QString>(description));
        QVERIFY(!stored->fax);
        const std::optional<QByteArray> picture = logoOnServer(demo, created->id);
        QVERIFY(picture);
        QVERIFY(pictureIsOf(*picture, blue_));
    }

    // Input the form refuses: its message under the field, the form stays, and no fund reaches the server.
    void refusesInputItCannotTake_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("name of spaces")
            << fundNameLabel << QStringLiteral("   ") << QStringLiteral("نام صندوق را وارد کنید.");
        QTest::newRow("identifier of seven")
            << QStringLiteral("شناسه") << QStringLiteral("abcd123") << QStringLiteral("حداقل 8 کاراکتر");
        QTest::newRow("Persian identifier") << QStringLiteral("شناسه") << QStringLiteral("صندوقخانواده")
                                            << QStringLiteral("فقط حروف و اعداد انگلیسی");
        QTest::newRow("e-mail without domain") << QStringLiteral("ایمیل") << QStringLiteral("info@mahalle")
                                               << QStringLiteral("ایمیل نامعتبر است.");
    }
    void refusesInputItCannotTake() {
        QFETCH(QString, label);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        FundScreensDevice demo(server_, demo::kManagerMobile);
        QVERIFY(demo.signedIn);
        const int fundsBefore = static_cast<int>(runTask(FetchMyFundsUseCase(demo.funds)()).size());
        MyFundsScreen* tab = demo.openHome()->myFunds();
        QVERIFY(clickShown(tab, newFundText));
        FundFormScreen* form = fundFormOnTop(*demo.kit);
        QVERIFY(form);
        const QString name = QStringLiteral("صندوق نپذیرفته");
        if (label != fundNameLabel)
            QVERIFY(fillField(form, fundNameLabel, name));
        QVERIFY(fillField(form, label, typed));
        QVERIFY(clickShown(form, createText));

        QVERIFY(spinUntil([&] { return shownLabel(form, message) != nullptr; }));
        KitWindow::settle();
        QCOMPARE(demo.kit->topContent(), form);
        QVERIFY(!form->isSaving());
        QCOMPARE(static_cast<int>(runTask(FetchMyFundsUseCase(demo.funds)()).size()), fundsBefore);
        // Back leaves the form without a fund.
        QVERIFY(clickShown(form, kit_texts::back));
        QVERIFY(spinUntil([&] { return demo.kit->topContent() != form; }));
        QVERIFY(!FundScreensDevice::tileShowing(tab, name));
    }

    // "ویرایش" on the demo fund's tile: a new logo chosen is on the server at once; a file that is no picture
    // is refused with its message and changes nothing; the red corner button removes the logo.
    void changesAndRemovesTheLogoOfAFund() {
        const QString logo = writeFile(QStringLiteral("logo-orange.jpg"), jpegImage(orange_));
        const QString notAPicture = writeFile(QStringLiteral("notes.jpg"), QByteArray("not a picture\n"));
        QVERIFY(!logo.isEmpty() && !notAPicture.isEmpty());
        FundScreensDevice demo(server_, demo::kManagerMobile);
        QVERIFY(demo.signedIn);
        MyFundsScreen* tab = demo.openHome()->myFunds();
        FundTile* tile = FundScreensDevice::tileShowing(tab, demo::kFundName);
        QVERIFY(tile);
        const qint64 fundId = tile->fund()->id;
        QVERIFY(clickShown(tile, QStringLiteral("ویرایش")));
        FundFormScreen* form = fundFormOnTop(*demo.kit);
        QVERIFY(form);
        QCOMPARE(form->mode(), FormMode::edit);
        QVERIFY(spinUntil([&] { return form->isLoaded(); }));

        QVERIFY(clickLogo(form));
        QVERIFY(answerFileDialog(logo));
        QVERIFY(spinUntil(
            [&] { return form->uploaderStatus() == UploaderStatus::idle && form->logoField()->bytes(); }));
        std::optional<QByteArray> picture = logoOnServer(demo, fundId);
        QVERIFY(picture);
        QVERIFY(pictureIsOf(*picture, orange_));

        QVERIFY(clickLogo(form));
        QVERIFY(answerFileDialog(notAPicture));
        QVERIFY(spinUntil(
            [&] { return shownLabel(demo.kit->window.get(), upload_texts::unreadable) != nullptr; }));
        QVERIFY(spinUntil([&] { return form->uploaderStatus() == UploaderStatus::idle; }));
        picture = logoOnServer(demo, fundId);
        QVERIFY(picture);
        QVERIFY(pictureIsOf(*picture, orange_));

        // The red corner button is painted on the picture.
        const std::optional<QPoint> remove = paintedPoint(form->logoField(), QColor(0xFF, 0x52, 0x52));
        QVERIFY(remove);
        clickWidget(form->logoField(), *remove);
        QVERIFY(spinUntil(
            [&] { return form->uploaderStatus() == UploaderStatus::idle && !form->logoField()->bytes(); }));
        QVERIFY(!logoOnServer(demo, fundId));

        // Back closes the form; the tile no longer shows a logo.
        QVERIFY(clickShown(form, kit_texts::back));
        QVERIFY(spinUntil([&] { return demo.kit->topContent() != form; }));
        tile = FundScreensDevice::tileShowing(tab, demo::kFundName);
        QVERIFY(tile);
        QVERIFY(!tile->fund()->logoURL);
        QVERIFY(!tile->fund()->logoBytes);
    }

    void cleanupTestCase() {
        const DevServerExit exit = server_.stop();
        QVERIFY(exit.finished);
        QCOMPARE(exit.exitCode, 0);
        if (!ran_.all(*this))
            return; // the calls are checked after a whole run only
        const QStringList calls = {"POST /v1/fund", "POST /v1/fund/logo", "POST /v1/fund/\\d+/logo",
                                   "DELETE /v1/fund/\\d+/logo"};
        const QStringList missing = callsNotAnswered(exit.log, calls);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }
};

PELVORA_TEST(TestFundFormScreensIntegration)
#include "tst_fund_form_screens_integration.moc"
