/*
 * Checks the shareable picture of a member report in two stages: first the boxes of labelled rows
 * worked out from a report, then the 640-pixel image painted from them. pictureOf() supplies the
 * fixed fund name, member and currency, so a test varies only the report, the deferred deposits or
 * the logo. The row tests compare texts and styles without painting; only render() and png()
 * produce an image. amountsAtTheEnds() also holds the text form of the report to the same amounts.
 */
#include "member_report_fixtures.h"
#include "reports/member_report/member_report_picture.h"
#include "support/harness/metatypes.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QTest>

#include <limits>

// These types travel through QMetaType as data columns. The macro specialises a Qt template, so it
// has to stand outside any namespace and ahead of the first use.
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<pelvora::ReportTextStyle>)

using namespace pelvora;
using namespace pelvora::test::member_report;
namespace colors = report_picture_colors;

namespace {

// The default of 0 means no deferred deposits. An empty optional is a different case: a fund that
// does not count them.
MemberReportPicture pictureOf(const MemberReport& report, std::optional<int> deferredDeposits = 0,
                              std::optional<QByteArray> logo = std::nullopt) {
    return memberReportPicture({QStringLiteral("صندوق خانواده"), std::move(logo), memberRow(), report,
                                Currency::rial, deferredDeposits});
}

// The row of a box whose label is the text.
std::optional<ReportBoxRow> rowLabelled(const ReportBox& box, const QString& label) {
    // Returns a copy of the first match, so the result outlives a box that was only a temporary.
    for (const ReportBoxRow& row : box)
        if (row.label == label)
            return row;
    return std::nullopt;
}

// The value is optional: a heading row with no value at all does not equal an empty string and so
// is not taken for a line. The value has to be present and empty.
bool isFullWidthLine(const ReportBoxRow& row) {
    return row.label == QString() && row.value == QString() && !row.note;
}

QByteArray logoBytes() {
    QImage logo(120, 120, QImage::Format_ARGB32);
    logo.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "png");
    return bytes;
}

} // namespace

class MemberReportPictureTest : public QObject {
    Q_OBJECT

private slots:
    void boxes() {
        const MemberReportPicture full = pictureOf(fullReport());
        QCOMPARE(full.boxes.size(), 5); // statistics, deposits, withdrawals, ordinary, emergency
        QCOMPARE(full.memberName, QStringLiteral("علی رضایی"));
        QCOMPARE(full.membershipLine, QStringLiteral("شماره عضویت: 12"));
        QCOMPARE(full.footerDate, QStringLiteral("تاریخ گزارش: 1403/07/09"));
        QCOMPARE(full.footerApp, QStringLiteral("نرم‌افزار پلورا ۲"));

        const ReportBox& statistics = full.boxes[0];
        QCOMPARE(statistics.size(), 4);
        QCOMPARE(statistics[0].label, QStringLiteral("سپــــرده"));
        QCOMPARE(statistics[0].labelStyle, (ReportTextStyle{colors::primary, true}));
        QCOMPARE(statistics[0].valueStyle, (ReportTextStyle{colors::text, true}));
        QCOMPARE(statistics[2].label, QStringLiteral("مانده وام"));
        // Two overdue installments: orange.
        QCOMPARE(statistics[3].valueStyle, (ReportTextStyle{colors::overdue, false}));

        // Three deposits: no filler; the months as a note.
        const ReportBox& deposits = full.boxes[1];
        QCOMPARE(deposits.size(), 4);
        QCOMPARE(deposits[0].label, QStringLiteral("سه واریز آخر سپرده"));
        QVERIFY(!deposits[0].value);
        QCOMPARE(deposits[2].note, QStringLiteral("بابت مرداد و شهریور 1403"));
        QCOMPARE(deposits[2].value, QStringLiteral("1403/06/02"));
        QVERIFY(!deposits[3].note);

        // Two withdrawals: absolute amounts, one full-width line.
        const ReportBox& withdrawals = full.boxes[2];
        // A heading, two withdrawals and one line make 4 rows, as many as the deposits box has
        // with its heading and three entries.
        QCOMPARE(withdrawals.size(), 4);
        QCOMPARE(withdrawals[1].label, QStringLiteral("۵۰۰٬۰۰۰ ریال"));
        QVERIFY(isFullWidthLine(withdrawals[3]));
        QVERIFY(!isFullWidthLine(withdrawals[2]));

        QCOMPARE(full.boxes[3][0].label, QStringLiteral("آخرین وام عادی"));
        QCOMPARE(full.boxes[4][0].label, QStringLiteral("آخرین وام اضطراری"));
        QCOMPARE(rowLabelled(full.boxes[4], QStringLiteral("سررسید وام"))->value,
                 QStringLiteral("1403/08/01"));
    }

    // A last deposit or withdrawal at the ends of the range: its size in the picture's box and in the text.
    void amountsAtTheEnds_data() {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("shown");
        // The size of this amount is 9,223,372,036,854,775,808, one more than qint64 can hold, so
        // negating it as a qint64 would overflow. The text ends in 808 here and in 807 for the
        // largest value.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min()
                                  << QStringLiteral("۹٬۲۲۳٬۳۷۲٬۰۳۶٬۸۵۴٬۷۷۵٬۸۰۸ ریال");
        QTest::newRow("largest") << std::numeric_limits<qint64>::max()
                                 << QStringLiteral("۹٬۲۲۳٬۳۷۲٬۰۳۶٬۸۵۴٬۷۷۵٬۸۰۷ ریال");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("۰ ریال");
    }
    void amountsAtTheEnds() {
        QFETCH(qint64, amount);
        QFETCH(QString, shown);
        MemberReport report = emptyReport();
        report.lastDeposits = {reportDeposit(amount, JalaliDate(1403, 6, 2))};
        report.lastWithdrawals = {reportDeposit(amount, JalaliDate(1403, 6, 3))};
        const MemberReportPicture picture = pictureOf(report);
        // Statistics, deposits and withdrawals: this report has no loans, so their boxes are
        // missing. Row 0 of each ledger box is its heading and row 1 the amount.
        QCOMPARE(picture.boxes.size(), 3);
        QCOMPARE(picture.boxes[1][1].label, shown);
        QCOMPARE(picture.boxes[2][1].label, shown);
        const MemberReportFormatter formatter({[] { return Currency::rial; }, {}});
        const QString text = formatter.memberReportText(QStringLiteral("صندوق"), memberRow(), report);
        // each line: a right-to-left mark, the amount, a dash and the date
        QCOMPARE(text.count(QStringLiteral("\n\u200F") + shown + QStringLiteral(" \u2500 ")), 2);
    }

    void noLoansEndWithTheLedgerBoxes() {
        MemberReport report = fullReport();
        report.lastOrdinaryLoans.clear();
        report.lastEmergencyLoans.clear();
        report.lastWithdrawals.clear();
        // An empty list drops its whole box: of five boxes the statistics and the deposits remain,
        // and for the empty report just the statistics.
        QCOMPARE(pictureOf(report).boxes.size(), 2);
        QCOMPARE(pictureOf(emptyReport()).boxes.size(), 1);
    }

    void lastDepositMonthColour_data() {
        QTest::addColumn<std::optional<int>>("deferred");
        QTest::addColumn<std::optional<ReportTextStyle>>("style");
        // The month shown is the same in all three rows; only the count of deferred deposits
        // decides the colour. An empty style means the row sets none of its own.
        QTest::newRow("two months behind")
            << std::optional<int>(2) << std::optional(ReportTextStyle{colors::behind, false});
        QTest::newRow("up to date") << std::optional<int>(0) << std::optional<ReportTextStyle>();
        QTest::newRow("the fund counts none") << std::optional<int>() << std::optional<ReportTextStyle>();
    }
    void lastDepositMonthColour() {
        QFETCH(std::optional<int>, deferred);
        QFETCH(std::optional<ReportTextStyle>, style);
        const auto row =
            rowLabelled(pictureOf(emptyReport(), deferred).boxes[0], QStringLiteral("آخرین ماه سپرده"));
        QVERIFY(row);
        QCOMPARE(row->value, QStringLiteral("مرداد 1403"));
        QCOMPARE(row->valueStyle, style);
    }

    void dueDateColour_data() {
        QTest::addColumn<JalaliDate>("due");
        QTest::addColumn<bool>("orange");
        // The limit is strict: a loan due on the report day is not late yet. Comparing with the
        // 18:00 clock time included could turn this row orange.
        QTest::newRow("on the report day") << JalaliDate(1403, 7, 9) << false;
        QTest::newRow("one day earlier") << JalaliDate(1403, 7, 8) << true;
        QTest::newRow("later") << JalaliDate(1403, 7, 10) << false;
    }
    void dueDateColour() {
        QFETCH(JalaliDate, due);
        QFETCH(bool, orange);
        MemberReportLoan loan = runningLoan();
        // Both dates get the same value, so one row of data tests the colour behind both labels.
        loan.nextInstallmentDueDate = due;
        loan.lastInstallmentDueDate = due;
        // The report date carries a time of day; the day alone counts.
        const ReportBox rows =
            memberLoanRows(loan, JalaliDate(1403, 7, 9, ClockTime{18, 0, 0}), Currency::rial);
        const std::optional<ReportTextStyle> expected =
            orange ? std::optional(ReportTextStyle{colors::overdue, false}) : std::nullopt;
        QCOMPARE(rowLabelled(rows, QStringLiteral("سررسید قسط بعدی"))->valueStyle, expected);
        QCOMPARE(rowLabelled(rows, QStringLiteral("سررسید آخرین قسط"))->valueStyle, expected);
    }

    void settledLoanRows() {
        const ReportBox rows = memberLoanRows(settledLoan(), JalaliDate(1403, 7, 9), Currency::rial);
        // A settled loan takes three rows, with its state as the last. The second fixture variant
        // keeps that row and shows a dash as its value.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[2].label, QStringLiteral("تسویه‌شده"));
        QCOMPARE(rows[2].valueStyle, (ReportTextStyle{colors::settled, false}));
        QCOMPARE(memberLoanRows(settledLoan(false), JalaliDate(1403, 7, 9), Currency::rial)[2].value,
                 QStringLiteral("—"));
    }

    // 640 wide; as tall as the content, never above 3000; the logo adds to the header.
    void render() {
        const QImage empty = paintMemberReportPicture(pictureOf(emptyReport()));
        const QImage full = paintMemberReportPicture(pictureOf(fullReport()));
        QCOMPARE(empty.width(), 640);
        QCOMPARE(full.width(), 640);
        QVERIFY(full.height() > empty.height());
        QVERIFY(full.height() < 3000);
        // A ratio of 1 makes the 640 real pixels, whatever the scaling of the screen.
        QCOMPARE(empty.devicePixelRatio(), 1.0);

        const QImage withLogo = paintMemberReportPicture(pictureOf(emptyReport(), 0, logoBytes()));
        QVERIFY(withLogo.height() > empty.height());
        // Bytes that do not decode are treated like no logo: the header takes no extra height.
        const QImage badLogo =
            paintMemberReportPicture(pictureOf(emptyReport(), 0, QByteArray("not a picture")));
        QCOMPARE(badLogo.height(), empty.height());

        MemberReport many = emptyReport();
        // A hundred deposits need more height than allowed, so the image stops at exactly 3000
        // pixels.
        for (int i = 0; i < 100; ++i)
            many.lastDeposits << reportDeposit(1000, JalaliDate(1403, 1, 1));
        QCOMPARE(paintMemberReportPicture(pictureOf(many)).height(), 3000);

        // The box colour and the white margin are where they belong.
        QCOMPARE(full.pixel(4, 4), qRgb(255, 255, 255));
        QCOMPARE(full.pixel(20, 40), colors::boxBackground);
    }

    void png() {
        const QByteArray bytes = renderMemberReportPng(pictureOf(fullReport()));
        // These bytes open the PNG signature. The hex escape ends before P, which is no hex digit.
        QVERIFY(bytes.startsWith("\x89PNG"));
        QBuffer buffer;
        // The data is set while the buffer is closed, as an open QBuffer ignores setData(). The
        // reader opens the buffer itself.
        buffer.setData(bytes);
        QImageReader reader(&buffer, "png");
        QCOMPARE(reader.size().width(), 640);
    }
};

PELVORA_TEST(MemberReportPictureTest)
#include "tst_member_report_picture.moc"
