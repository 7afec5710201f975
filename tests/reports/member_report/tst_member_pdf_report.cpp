/*
 * Checks the printed report of a fund member from its wording to its finished pages. The helpers
 * build one fixed member with fixed statistics, and the tests take them through the chain in turn:
 * title, kind and file name, then the statistics rows, then the PDF read back as text and as an
 * image, then the preview screen in a window. Page tests hand over a decoded picture directly, so
 * fetching is left to avatar() and refusedAvatarAddresses(). Expected sums follow from the figures
 * in statistics(), so a change there moves the expectations of several tests.
 */
#include "core/l10n/money.h"
#include "reports/member_report/member_pdf_page.h"
#include "reports/member_report/member_pdf_report.h"
#include "support/harness/kit_window.h"
#include "support/harness/run_task.h"
#include "support/harness/spin_until.h"
#include "support/reports/pdf_tools.h"
#include "support/servers/loopback_server.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace pelvora;
using namespace pelvora::test;
using namespace std::chrono_literals;

namespace {

// The withdrawal date alone separates a member who has left from an active one; the title, kind
// and file name follow from it.
MemberAbstract member(bool withdrawn, std::optional<QString> avatar = std::nullopt) {
    MemberAbstract m;
    m.id = 5;
    m.firstName = QStringLiteral("علی");
    m.lastName = QStringLiteral("رضایی");
    if (withdrawn)
        m.withdrawalDate = JalaliDate(1403, 2, 1);
    m.avatarURL = avatar;
    return m;
}

// Deposits of 3,000,000 against withdrawals of 5,000,000 give the negative total -2,000,000. The
// two loan kinds differ in each figure, so swapped columns cannot pass.
MemberStatistics statistics() {
    MemberStatistics s;
    s.memberID = 5;
    s.deposit = 3000000;
    s.withdrawal = 5000000;
    s.ordinaryLoan = {2, 20000000, 8000000, 400000, 1000000, 1};
    s.emergencyLoan = {1, 5000000, 2000000, 100000, 0, 0};
    return s;
}

QByteArray pngBytes() {
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// The member here carries no avatar address. A picture travels separately as a decoded image, and
// an empty optional means none is given.
MemberPdfInput reportInput(bool withdrawn, std::optional<QImage> avatar = std::nullopt) {
    return {QStringLiteral("صندوق خانواده"), member(withdrawn), statistics(), Currency::rial,
            JalaliDate(1403, 7, 9),          std::move(avatar)};
}

} // namespace

// Qt Test runs each test slot once per row of the slot with the same name plus _data. A failed
// QVERIFY or QCOMPARE returns from the slot at once, so the first checks guard the lines after
// them.
class MemberPdfReportTest : public QObject {
    Q_OBJECT

private slots:
    void names_data() {
        QTest::addColumn<bool>("withdrawn");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("active") << false << QStringLiteral("پیش‌نمایش چاپ عضو")
                                << QStringLiteral("عضو") << "pelvora_ozv.pdf";
        QTest::newRow("withdrawn") << true
                                   << QStringLiteral("پیش‌نمایش چاپ عضو انصرافی")
                                   << QStringLiteral("عضو انصرافی") << "pelvora_ozv_enserafi.pdf";
    }
    void names() {
        QFETCH(bool, withdrawn);
        QFETCH(QString, title);
        QFETCH(QString, kind);
        QFETCH(QString, fileName);
        QCOMPARE(memberPdfTitle(member(withdrawn)), title);
        QCOMPARE(memberPdfKind(member(withdrawn)), kind);
        QCOMPARE(memberPdfFileName(member(withdrawn)), fileName);
    }

    void boxes() {
        const auto money = [](qint64 v) { return formatMoney(Currency::rial, v); };
        const QList<StatisticsRow> rows = memberStatisticsRows(statistics(), Currency::rial);
        QCOMPARE(rows.size(), 4);
        // The remaining debt adds both loan kinds: 8,000,000 + 2,000,000 = 10,000,000. The right
        // box is optional, hence the dereference.
        QCOMPARE(*rows[0].right,
                 (StatisticsBox{QStringLiteral("مانده وام"), QStringLiteral("عادی"),
                                QStringLiteral("اضطراری"), money(10000000), money(8000000), money(2000000)}));
        // Withdrawals above deposits: a negative total with its sign.
        QCOMPARE(rows[0].left, (StatisticsBox{QStringLiteral("سپرده"), QStringLiteral("واریزها"),
                                              QStringLiteral("برداشت‌ها"), money(-2000000),
                                              money(3000000), money(5000000)}));
        // The sign is the typographic minus U+2212, not the ASCII hyphen.
        QVERIFY(rows[0].left.total.contains(QChar(0x2212)));
        QCOMPARE(*rows[1].right, (StatisticsBox{QStringLiteral("تعداد اقساط معوق"), QStringLiteral("عادی"),
                                                QStringLiteral("اضطراری"), "1", "1", "0"}));
        QCOMPARE(rows[1].left.total, money(1000000));
        QCOMPARE(*rows[2].right,
                 (StatisticsBox{QStringLiteral("تعداد وام‌های دریافتی"),
                                QStringLiteral("عادی"), QStringLiteral("اضطراری"), "3", "2", "1"}));
        QCOMPARE(rows[2].left.total, money(25000000));
        // Seven boxes fill four rows, so the last row has nothing on its right.
        QVERIFY(!rows[3].right);
        QCOMPARE(rows[3].left,
                 (StatisticsBox{QStringLiteral("کارمزد وام‌ها"), QStringLiteral("عادی"),
                                QStringLiteral("اضطراری"), money(500000), money(400000), money(100000)}));

        // No loans: zeros everywhere.
        const QList<StatisticsRow> none = memberStatisticsRows(MemberStatistics{}, Currency::rial);
        for (const StatisticsRow& row : none) {
            for (const QString& value : {row.left.total, row.left.first, row.left.second})
                QCOMPARE(value, money(0));
            // The last row has no right box, and the remaining-debt box holds amounts of money,
            // which a bare "0" would not match. The other right boxes hold counts.
            if (row.right && row.right->title != QStringLiteral("مانده وام"))
                for (const QString& value : {row.right->total, row.right->first, row.right->second})
                    QCOMPARE(value, "0");
        }
    }

    void document_data() {
        QTest::addColumn<bool>("withdrawn");
        QTest::newRow("active") << false;
        QTest::newRow("withdrawn") << true;
    }
    // The page reads back as drawn: every label and figure whole, the kind only for a member who has left.
    void document() {
        QFETCH(bool, withdrawn);
        const QByteArray pdf = buildMemberReportPdf(reportInput(withdrawn));
        QVERIFY(pdf.startsWith("%PDF"));
        QCOMPARE(pdfPageCount(pdf), 1);
        QVERIFY(popplerOutput(QStringLiteral("pdfinfo"), pdf).contains("(A4)"));
        const QString text = pdfText(pdf);
        const auto money = [](qint64 v) { return formatMoney(Currency::rial, v); };
        // The three amounts are 3,000,000 - 5,000,000, 8,000,000 + 2,000,000 and 20,000,000 +
        // 5,000,000. On failure the whole extracted text is printed beside the missing string.
        for (const QString& expected :
             {QStringLiteral("علی رضایی"), QStringLiteral("صندوق خانواده"), QStringLiteral("1403/07/09"),
              QStringLiteral("واریزها"), QStringLiteral("برداشت‌ها"),
              QStringLiteral("تعداد وام‌های دریافتی"), QStringLiteral("تعداد اقساط معوق"),
              QStringLiteral("کارمزد وام‌ها"), QStringLiteral("اضطراری"), money(-2000000),
              money(10000000), money(25000000)})
            QVERIFY2(pdfTextHolds(text, expected), qPrintable(expected + " in: " + text));
        // Comparing with the flag checks both directions: the words must be there for a withdrawn
        // member and absent for an active one.
        QCOMPARE(pdfTextHolds(text, QStringLiteral("عضو انصرافی")), withdrawn);
        // An ellipsis would mean that a label or figure was cut to fit its box.
        QVERIFY2(!text.contains(u'…'), qPrintable(text));
    }

    // The content spans the page in the file and on a printer writing a PDF, picture or disc alike.
    void fillsItsPage_data() {
        QTest::addColumn<bool>("printed");
        QTest::addColumn<bool>("withAvatar");
        QTest::newRow("document") << false << false;
        QTest::newRow("document with a picture") << false << true;
        QTest::newRow("printer") << true << true;
    }
    void fillsItsPage() {
        QFETCH(bool, printed);
        QFETCH(bool, withAvatar);
        std::optional<QImage> avatar;
        if (withAvatar)
            avatar = QImage::fromData(pngBytes());
        const MemberPdfInput input = reportInput(false, avatar);
        QByteArray pdf;
        if (printed) {
            // The folder and the printed file vanish when this block ends, so the bytes are read
            // into pdf before that.
            QTemporaryDir dir;
            // For PDF output this mode works at 1200 dots per inch. A layout counted in screen
            // pixels would cover only a small part of such a page.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath("printed.pdf"));
            printer.setPageLayout(a4PageFormat());
            printReport(memberReportPainter(input), printer);
            pdf = readFileBytes(printer.outputFileName());
        } else {
            pdf = buildMemberReportPdf(input);
        }
        const QImage page = pdfPageImage(pdf, 1, 40);
        QVERIFY(!page.isNull());
        QCOMPARE(page.width() < page.height(), true);
        // The rectangle is in fractions of the page. Side margins of 26 / 595 = 0.04 leave (595 -
        // 52) / 595 = 0.91 of the width, above the limit of 0.85, and the top margin of 24 / 842 =
        // 0.03 stays under 0.06.
        const QRectF inked = inkedPart(page);
        // Margins of 26 × 24 pt on 595 × 842 pt: the boxes reach both sides, the header the top.
        QVERIFY2(inked.width() > 0.85 && inked.left() < 0.07, qPrintable(QString::number(inked.width())));
        QVERIFY2(inked.top() < 0.06 && inked.height() > 0.45, qPrintable(QString::number(inked.height())));
        if (printed)
            QVERIFY(pdfTextHolds(pdfText(pdf), QStringLiteral("کارمزد وام‌ها")));
    }

    // A picture of 64,767 x 1 pixels is drawn from its middle at the circle's size (scaled whole to cover
    // the circle it took gigabytes).
    void extremePictureDrawnAtItsSize() {
        // Stretching this one row to cover a circle 100 pixels high, for example, would need
        // 6,476,700 x 100 pixels at 4 bytes each, about 2.6 GB.
        QImage picture(64767, 1, QImage::Format_RGB32);
        picture.fill(QColor(200, 0, 0));
        const QImage page = pdfPageImage(buildMemberReportPdf(reportInput(false, picture)), 1, 40);
        QVERIFY(!page.isNull());
        int red = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                // The picture's colour (200, 0, 0) meets all three limits with room for pixels
                // softened at the edge. Each match adds 1.
                red += c.red() > 150 && c.green() < 60 && c.blue() < 60;
            }
        QVERIFY2(red > 20, qPrintable(QString::number(red)));
    }

    // The screen: the avatar is fetched once, without the token, within the limit; the grey disc otherwise.
    void avatar_data() {
        QTest::addColumn<bool>("withAddress");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("shown");
        QTest::newRow("no address: no request") << false << 0 << QByteArray() << false;
        QTest::newRow("a picture") << true << 0 << pngBytes() << true;
        QTest::newRow("not a picture") << true << 0 << QByteArray("<html>") << false;
        // The reply would come after 3000 ms, long past the 400 ms limit, so even a good picture
        // is given up.
        QTest::newRow("too slow") << true << 3000 << pngBytes() << false;
    }
    void avatar() {
        QFETCH(bool, withAddress);
        QFETCH(int, delayMs);
        QFETCH(QByteArray, body);
        QFETCH(bool, shown);
        KitWindow window;
        LoopbackServer server;
        // The reply says image/png in each row, also for the "<html>" body, so the decoding
        // decides whether a picture is shown, not the header.
        ScriptedReply reply{200, {}, body, "image/png", delayMs};
        server.reply("GET", "/avatar.png", reply);
        QNetworkAccessManager network;
        MemberPdfReportDeps deps;
        deps.currency = [] { return Currency::rial; };
        deps.network = &network;
        deps.avatarLimit = 400ms;
        const auto address = withAddress ? std::optional(server.url("/avatar.png").toString()) : std::nullopt;
        QElapsedTimer clock;
        clock.start();
        auto* screen =
            new MemberPdfReport(deps, QStringLiteral("صندوق"), member(false, address), statistics());
        window.navigator->pushRoute(screen);
        QVERIFY(spinUntil([screen] { return screen->viewer() != nullptr; }, 5000));
        // Half a second below the 3000 ms delay: a screen that waited for the slow reply would
        // fail here.
        QVERIFY(clock.elapsed() < 2500);
        QCOMPARE(screen->input()->avatar.has_value(), shown);
        QCOMPARE(screen->viewer()->fileName(), QString("pelvora_ozv.pdf"));
        const auto requests = server.requests();
        // The slow and the unreadable reply also count one request: a failure brings no second
        // try.
        QCOMPARE(int(requests.size()), withAddress ? 1 : 0);
        for (const auto& request : requests)
            QVERIFY(!request.header("Authorization"));
    }

    // Refused addresses are never fetched.
    void refusedAvatarAddresses() {
        QNetworkAccessManager network;
        // The list includes an outside host over plain http, another scheme on the loopback host,
        // and text that is no address. Each must end with an empty result.
        for (const QString url : {"http://example.org/a.png", "ftp://127.0.0.1/a.png", "not a url", ""})
            QVERIFY(!runTask(fetchMemberAvatar(network, url, 400ms), 3000));
    }

    // The withdrawn member's preview: its title and the viewer's file name.
    void withdrawnPreview() {
        KitWindow window;
        MemberPdfReportDeps deps;
        auto* screen = new MemberPdfReport(deps, QStringLiteral("صندوق"), member(true), statistics());
        window.navigator->pushRoute(screen);
        // The viewer can exist before its document is ready. Waiting until it is no longer busy
        // gives showsError() a final answer.
        QVERIFY(spinUntil([screen] { return screen->viewer() && !screen->viewer()->busy(); }, 5000));
        QVERIFY(!screen->viewer()->showsError());
        QCOMPARE(screen->viewer()->fileName(), QString("pelvora_ozv_enserafi.pdf"));
        QCOMPARE(screen->findChild<QLabel*>("pageTitle")->text(),
                 QStringLiteral("پیش‌نمایش چاپ عضو انصرافی"));
    }
};

// The moc output has to be included because the Q_OBJECT class is defined in this source file and
// not in a header.
PELVORA_TEST(MemberPdfReportTest)
#include "tst_member_pdf_report.moc"
