// The text layer of every report kind: what pdftotext reads back is what was drawn, letter for letter (the
// contextual forms of Persian letters, the non-joiners, ligatures, digits of both shapes), whether the
// document comes from the PDF action or from a printer writing a PDF file, from the fonts' maps alone.
#include "core/l10n/money.h"
#include "reports/member_report/member_pdf_page.h"
#include "reports/pdf/accounts_report.h"
#include "reports/pdf/list_report_pdf.h"
#include "reports/pdf/pdf_text_layer.h"
#include "support/reports/pdf_tools.h"
#include "support/reports/report_fixture_rows.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Test data carries these values as int, which QTest stores without a metatype declaration, and
// readsBackAsDrawn casts them back. The number is also part of the name under which the PDF is
// kept, so a new order changes those names.
enum class LayerDocument { listReport, listReportPrinted, accountsReport, memberReport };

// Names that shaping draws with contextual alternates, a lam-alef ligature, a non-joiner and an Arabic yeh.
const QStringList layerNames{QStringLiteral("علی پیگیری"), QStringLiteral("زهرا سلامی"),
                             QStringLiteral("مهدی جلالی‌نژاد"), QStringLiteral("علي ياوري")};

// Row 1 is the one that readsBackAsDrawn_data quotes: 1250001, 1403/02/02 and TR-9001. A changed
// formula here needs the same change there. The 40 rows go round the four names ten times, so each
// name is drawn on many lines.
ListReport layerListReport() {
    ListReport r;
    r.currency = Currency::rial;
    r.fundName = QStringLiteral("صندوق قرض‌الحسنه");
    r.title = QStringLiteral("واریزها و برداشت‌های سپرده");
    r.fileSlug = QStringLiteral("variz_bardasht");
    r.filterText = QStringLiteral("واریزها، از تاریخ 1403/01/01");
    r.columns = {QStringLiteral("واریزکننده"), QStringLiteral("مبلغ"), QStringLiteral("تاریخ"),
                 QStringLiteral("کد پیگیری")};
    QList<FixtureRow> rows;
    for (int i = 0; i < 40; ++i) {
        FixtureRow row;
        // The key has to match a title in columns letter for letter, since a row's value is found
        // by its title.
        row.values.insert(QStringLiteral("واریزکننده"), ReportValue(layerNames[i % layerNames.size()]));
        row.values.insert(QStringLiteral("مبلغ"), ReportValue(qint64(1250000 + i)));
        // Days stop at 28, so any month can hold them: i = 11 gives 1403/12/12, and i = 28 starts
        // the days again with 1403/05/01.
        row.values.insert(QStringLiteral("تاریخ"), ReportValue(JalaliDate(1403, 1 + i % 12, 1 + i % 28)));
        row.values.insert(QStringLiteral("کد پیگیری"), ReportValue(QStringLiteral("TR-%1").arg(9000 + i)));
        rows.append(row);
    }
    r.rows = ReportRows::of(std::move(rows));
    return r;
}

// Each kind builds its own input and ends as plain bytes, so the tests can treat the PDF action,
// the printer and the other reports alike. The figures set here are the source of the texts that
// readsBackAsDrawn_data expects.
QByteArray layerDocument(LayerDocument kind) {
    switch (kind) {
    case LayerDocument::listReport:
        return buildListReportPdf(layerListReport(), a4PageFormat());
    case LayerDocument::listReportPrinted: {
        // The directory and its file are removed when this case ends. The bytes are read in the
        // return expression, before the locals are destroyed, so the caller gets them whole.
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
        printer.setPageLayout(a4PageFormat(QPageLayout::Landscape));
        // Set after the layout, because a QPageLayout carries its own mode and setting one later
        // would replace this choice. In full page mode the origin is the corner of the paper, not
        // that of the margins.
        printer.setFullPage(true);
        printReport(listReportPainter(layerListReport()), printer);
        return readFileBytes(printer.outputFileName());
    }
    case LayerDocument::accountsReport: {
        FundAccount account;
        account.id = 1;
        account.title = QStringLiteral("حساب پیگیری‌ها");
        account.bankCardNumber = QStringLiteral("6037991234567890");
        account.bankSheba = QStringLiteral("123456789012345678901234");
        FundAccountStatistics s;
        // Deposits less withdrawals, 7300000 − 200000, give the 7100000 that is looked for in the
        // text.
        s.deposit = 7300000;
        s.withdrawal = 200000;
        account.statistics = s;
        return buildAccountsReportPdf(
            {Currency::rial, QStringLiteral("صندوق قرض‌الحسنه"), {account}}, a4PageFormat());
    }
    case LayerDocument::memberReport: {
        MemberPdfInput input;
        input.fundName = QStringLiteral("صندوق قرض‌الحسنه");
        input.member.firstName = QStringLiteral("زهرا");
        input.member.lastName = QStringLiteral("سلامی‌پور");
        // Withdrawals exceed deposits here, and the difference is −2000000, so the text layer has
        // to give back a negative amount too.
        input.statistics.deposit = 3000000;
        input.statistics.withdrawal = 5000000;
        input.statistics.ordinaryLoan.count = 2;
        input.printDate = JalaliDate(1403, 7, 9);
        return buildMemberReportPdf(input);
    }
    }
    // Every kind returns above, so this is reached only by an int that was cast to none of them.
    // The empty result then fails the check for %PDF.
    return {};
}

} // namespace

class TestPdfTextLayer : public QObject {
    Q_OBJECT
private slots:
    void readsBackAsDrawn_data();
    void readsBackAsDrawn();
    void documentsItDidNotDrawAreLeftAlone_data();
    void documentsItDidNotDrawAreLeftAlone();
};

void TestPdfTextLayer::readsBackAsDrawn_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("texts");
    // One list serves both the PDF action and the printed file, so the two ways of writing are
    // held to the same texts although the printed one is in landscape.
    const QStringList listTexts =
        QStringList{QStringLiteral("واریزها و برداشت‌های سپرده"),
                    QStringLiteral("صندوق قرض‌الحسنه"),
                    QStringLiteral("نرم‌افزار پلورا ۲"),
                    QStringLiteral("واریزکننده"),
                    QStringLiteral("کد پیگیری"),
                    QStringLiteral("ردیف"),
                    QStringLiteral("جمع"),
                    QStringLiteral("1403/02/02"),
                    QStringLiteral("TR-9001"),
                    formatMoney(Currency::rial, 1250001)} +
        layerNames;
    QTest::newRow("list report") << int(LayerDocument::listReport) << listTexts;
    QTest::newRow("list report printed to a file") << int(LayerDocument::listReportPrinted) << listTexts;
    QTest::newRow("accounts report") << int(LayerDocument::accountsReport)
                                     << QStringList{QStringLiteral("حساب پیگیری‌ها"),
                                                    QStringLiteral("شماره شبا"),
                                                    QStringLiteral("IR123456789012345678901234"),
                                                    QStringLiteral("سپرده‌ها"),
                                                    QStringLiteral("برداشت‌ها"),
                                                    formatMoney(Currency::rial, 7100000),
                                                    QStringLiteral("وام‌های تسویه‌نشده")};
    QTest::newRow("member report") << int(LayerDocument::memberReport)
                                   << QStringList{QStringLiteral("زهرا سلامی‌پور"),
                                                  QStringLiteral("واریزها"),
                                                  QStringLiteral("برداشت‌ها"),
                                                  QStringLiteral("تعداد اقساط معوق"),
                                                  QStringLiteral("کارمزد وام‌ها"),
                                                  QStringLiteral("1403/07/09"),
                                                  formatMoney(Currency::rial, -2000000)};
}

void TestPdfTextLayer::readsBackAsDrawn() {
    QFETCH(int, kind);
    QFETCH(QStringList, texts);
    const QByteArray pdf = layerDocument(LayerDocument(kind));
    keepForReview(QStringLiteral("text-layer-%1.pdf").arg(kind), pdf);
    // The two checks on the document itself come first, so a broken file is reported as such and
    // not as a missing word.
    QVERIFY(pdf.startsWith("%PDF"));
    QVERIFY(pdfPageCount(pdf) >= 1);
    const QString text = pdfText(pdf);
    for (const QString& expected : texts)
        QVERIFY2(pdfTextHolds(text, expected), qPrintable(expected + u'\n' + text.left(1500)));
    // Nothing is read that was not drawn: no presentation forms, no replacement characters.
    static const QRegularExpression foreign(
        QStringLiteral("[\\x{FB50}-\\x{FDFF}\\x{FE70}-\\x{FEFF}\\x{FFFD}]"));
    // The ranges are the two blocks of Arabic presentation forms and U+FFFD. Text made of such
    // forms looks right on screen but does not match a search for the ordinary letters. The second
    // range ends with U+FEFF, so a byte order mark fails as well.
    QVERIFY2(!text.contains(foreign), qPrintable(text.left(1500)));
    // The fonts' maps alone say it (a reader that skips marked spans reads the same): every glyph stands for
    // one text, ligature tails and non-joiners included, so no glyph needs a mark.
    const QList<QByteArray> streams = pdfStreams(pdf);
    // Gives the loop below its meaning: unless some stream shows a text operator in readable
    // bytes, finding no /ActualText would prove nothing, as in a list of streams that is empty or
    // still compressed.
    QVERIFY(
        std::any_of(streams.begin(), streams.end(), [](const QByteArray& s) { return s.contains(" Tj"); }));
    for (const QByteArray& stream : streams)
        QVERIFY2(!stream.contains("/ActualText"), stream.left(3000).constData());
}

void TestPdfTextLayer::documentsItDidNotDrawAreLeftAlone_data() {
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<int>("extraRuns"); // runs added to the document's own record
    // One sound document is the base of the damaged ones. They are made from copies, so it is
    // still whole for the last case.
    const QByteArray drawn = layerDocument(LayerDocument::memberReport);
    QTest::newRow("not a PDF") << QByteArray("<html>no</html>") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
    // The first half of the bytes lacks the trailer and the startxref entry, which stand at the
    // end of a PDF.
    QTest::newRow("cut in the middle") << drawn.left(drawn.size() / 2) << 0;
    // Puts a 9 before the offset, so that 12345, say, becomes 912345, a place beyond the end of
    // the file.
    QTest::newRow("a cross-reference pointing nowhere")
        << QByteArray(drawn).replace("startxref\n", "startxref\n9") << 0;
    // Here the bytes are whole and the record is what does not fit: it holds a run that this
    // document did not draw.
    QTest::newRow("another document's record") << drawn << 1;
}

// The record stays empty unless the case asks for runs, so in the first four cases it adds no run
// of its own to the mismatch. The result has to test false, which tells a caller that there is no
// mended document to use.
void TestPdfTextLayer::documentsItDidNotDrawAreLeftAlone() {
    QFETCH(QByteArray, pdf);
    QFETCH(int, extraRuns);
    DrawnTextRecord record;
    for (int i = 0; i < extraRuns; ++i)
        record.addRun({{5, QStringLiteral("x")}});
    QVERIFY(!mendPdfText(pdf, record));
}

PELVORA_TEST(TestPdfTextLayer)
#include "tst_pdf_text_layer.moc"
