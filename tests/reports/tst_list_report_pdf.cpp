/*
 * Builds list and accounts reports from made-up rows, turns them into PDF bytes and checks those
 * bytes from outside, by page count, extracted text and Poppler's listings. Fixture functions in
 * the unnamed namespace supply the reports, and the expected numbers are worked out from the same
 * fixtures. Expected amounts come from formatMoney and not from typed digits, so the tests judge
 * layout, sums and text extraction rather than the way money is written. No test uses data left by
 * another.
 */
#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "reports/pdf/accounts_report.h"
#include "reports/pdf/list_report_pdf.h"
#include "support/reports/pdf_tools.h"
#include "support/reports/report_fixture_rows.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Every row carries the same 1000, so a sum tells how many rows it covers: 35 rows give 35000 and
// 40 give 40000. The filter text is set only on request because its line takes room from the rows:
// 36 rows fill one portrait page without it and need two with it.
ListReport depositReport(int n, bool filter) {
    ListReport r;
    r.currency = Currency::rial;
    r.fundName = QStringLiteral("صندوق نمونه");
    r.title = QStringLiteral("واریزهای سپرده");
    r.fileSlug = QStringLiteral("variz");
    if (filter)
        r.filterText = QStringLiteral("مبلغ از 100 ریال");
    r.columns = {QStringLiteral("مبلغ"), QStringLiteral("شناسه")};
    r.rows = fixtureRows(n, [](int) { return std::optional<qint64>(1000); });
    return r;
}

// A members export with every column: long names and addresses (free text) beside amounts in the billions,
// dates, ids, phones, card numbers and IBANs (figures).
const QStringList wideColumns{
    QStringLiteral("نام"),         QStringLiteral("نام خانوادگی"), QStringLiteral("شماره عضویت"),
    QStringLiteral("تاریخ عضویت"), QStringLiteral("سپرده"),        QStringLiteral("آخرین ماه سپرده"),
    QStringLiteral("مانده وام"),   QStringLiteral("اقساط معوق"),   QStringLiteral("نام پدر"),
    QStringLiteral("تاریخ تولد"),  QStringLiteral("تلفن همراه"),   QStringLiteral("آدرس"),
    QStringLiteral("کارت بانکی"),  QStringLiteral("شبا")};

// Row i's figures by column, as the report shows them.
QList<std::pair<int, QString>> wideFigures(int i) {
    // Lists the figure columns only. The indexes left out, 0, 1, 8 and 11, are the names and the
    // address, which may be shortened. The formulas repeat those in wideReport and must change
    // together with them. Row 10, for example, gives number 1010, membership date 1398/02/12 and
    // birth date 1360/11/20.
    return {{2, QString::number(1000 + i)},
            {3, jalaliDateText(JalaliDate(1398, 1 + i % 9, 11 + i % 9), true)},
            {4, formatMoney(Currency::rial, 24000000000LL + i)},
            {5, QStringLiteral("آذر 1405")},
            {6, formatMoney(Currency::rial, -864000000LL - i)},
            {7, QString::number(1 + i % 4)},
            {9, jalaliDateText(JalaliDate(1360, 11, 20 + i % 10), true)},
            {10, QStringLiteral("0912%1").arg(1000000 + i)},
            {12, QStringLiteral("6037 9912 3456 %1").arg(7000 + i)},
            {13, QStringLiteral("IR12345678901234567890%1").arg(1000 + i)}};
}

// Values are stored under the column's title, not its position, so a caller may shorten the column
// list afterwards, as figuresAreNeverCut does. Amounts stay integers and dates stay JalaliDate
// here, while wideFigures holds the text they must turn into.
ListReport wideReport(int n) {
    ListReport r;
    r.currency = Currency::rial;
    r.fundName =
        QStringLiteral("صندوق قرض‌الحسنه خانوادگی بزرگ خاندان نمونه");
    r.title = QStringLiteral("اعضای صندوق");
    r.fileSlug = QStringLiteral("aza");
    r.columns = wideColumns;
    QList<FixtureRow> rows;
    for (int i = 0; i < n; ++i) {
        FixtureRow row;
        // The lambda refers to the row of this turn of the loop, so it is made anew for each row.
        // The indexes passed below must follow the order of wideColumns.
        const auto put = [&row](int column, ReportValue v) { row.values.insert(wideColumns[column], v); };
        put(0, QStringLiteral("محمدحسین"));
        put(1, QStringLiteral("عبدالرحیم‌زاده کرمانشاهی"));
        put(2, QString::number(1000 + i));
        // The remainders keep the month within 1 to 9 and the day within 11 to 19, so the date is
        // valid for any row count.
        put(3, JalaliDate(1398, 1 + i % 9, 11 + i % 9));
        put(4, qint64(24000000000LL + i));
        put(5, QStringLiteral("آذر 1405"));
        put(6, qint64(-864000000LL - i));
        put(7, QString::number(1 + i % 4));
        put(8, QStringLiteral("غلامرضا"));
        put(9, JalaliDate(1360, 11, 20 + i % 10));
        put(10, QStringLiteral("0912%1").arg(1000000 + i));
        put(11, QStringLiteral("تهران، خیابان آزادی، کوچه شهید محمدی، پلاک ۱۲، واحد ۳"));
        put(12, QStringLiteral("6037 9912 3456 %1").arg(7000 + i));
        // Twenty fixed digits and the four of 1000 + i make the 24 that follow IR. From i = 9000
        // on there would be 25.
        put(13, QStringLiteral("IR12345678901234567890%1").arg(1000 + i));
        rows.append(row);
    }
    r.rows = ReportRows::of(std::move(rows));
    return r;
}

// Sets the id and the title alone. Bank numbers and statistics keep their defaults until a test
// fills them in, which is how an account without bank details is made.
FundAccount pdfAccount(qint64 id, QString title) {
    FundAccount a;
    a.id = id;
    a.title = std::move(title);
    return a;
}

} // namespace

class TestListReportPdf : public QObject {
    Q_OBJECT
private slots:
    void pagesPerOrientation_data();
    void pagesPerOrientation();
    void textAndEmbeddedFont();
    void figuresAreNeverCut_data();
    void figuresAreNeverCut();
    void accountsReport();
    void accountsSpillOverWithTheirHeader();
};

void TestListReportPdf::pagesPerOrientation_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("filter");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("pages");
    // At 36 rows to a portrait page and 24 to a landscape one, 100 rows take 3 pages (36 + 36 +
    // 28) or 5 (four of 24 and one of 4).
    QTest::newRow("100 portrait") << 100 << false << false << 3;
    QTest::newRow("100 landscape") << 100 << false << true << 5;
    // The filter's line leaves room for 35 rows, so the 36th moves to a second page.
    QTest::newRow("36 portrait, filter") << 36 << true << false << 2;
    // A report without rows still gives one page, not a document with none.
    QTest::newRow("no rows") << 0 << false << false << 1;
}

void TestListReportPdf::pagesPerOrientation() {
    QFETCH(int, rows);
    QFETCH(bool, filter);
    QFETCH(bool, landscape);
    QFETCH(int, pages);
    const QByteArray pdf =
        buildListReportPdf(depositReport(rows, filter),
                           a4PageFormat(landscape ? QPageLayout::Landscape : QPageLayout::Portrait));
    QCOMPARE(pdfPageCount(pdf), pages);
    const QString info = popplerOutput(QStringLiteral("pdfinfo"), pdf);
    // A4 is 595.28 by 841.89 points. The exact and the rounded spelling both pass, and the order
    // of the two numbers is what tells the orientation.
    QVERIFY2(
        info.contains(landscape ? QStringLiteral("841.89 x 595.28") : QStringLiteral("595.28 x 841.89")) ||
            info.contains(landscape ? QStringLiteral("842 x 595") : QStringLiteral("595 x 842")),
        qPrintable(info));
}

void TestListReportPdf::textAndEmbeddedFont() {
    const QByteArray pdf = buildListReportPdf(depositReport(40, true), a4PageFormat());
    const QString text = pdfText(pdf);
    for (const QString& expected :
         {QStringLiteral("واریزهای سپرده"), QStringLiteral("صندوق نمونه"), formatMoney(Currency::rial, 35000),
          formatMoney(Currency::rial, 40000), QStringLiteral("جمع"), QStringLiteral("ردیف")})
        QVERIFY2(pdfTextHolds(text, expected), qPrintable(expected + u'\n' + text.left(600)));
    const QString fonts = popplerOutput(QStringLiteral("pdffonts"), pdf);
    // This comes before the count of embedded fonts, which alone would also pass for an empty
    // list, 0 against 0. In the listing the encoding is followed by the "emb" column, so one font
    // left out of the file makes the two counts differ.
    QVERIFY2(fonts.contains(QStringLiteral("Vazirmatn")), qPrintable(fonts));
    // Every font embedded (the "emb" column).
    QVERIFY2(fonts.count(QRegularExpression(QStringLiteral("Identity-H\\s+yes"))) ==
                 fonts.count(QStringLiteral("Identity-H")),
             qPrintable(fonts));
    QVERIFY(popplerOutput(QStringLiteral("pdfinfo"), pdf).contains(QStringLiteral("Pelvora 2")));
}

void TestListReportPdf::figuresAreNeverCut_data() {
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("sets"); // of pages for the columns
    QTest::addColumn<bool>("freeTextCut");
    // The page count expected is the pages needed for 30 rows times the sets: 2 × 1, 1 × 2 and 1 ×
    // 1. The first eight columns include the first and last names but not the address, and they
    // fit a portrait page without any text being shortened.
    QTest::newRow("every column, landscape") << true << 14 << 1 << true;
    QTest::newRow("every column, portrait") << false << 14 << 2 << true;
    QTest::newRow("the first eight, portrait") << false << 8 << 1 << false;
}

// Amounts, dates, ids and numbers are read back whole from every row and every sum; only names and
// addresses may end in "…"; columns that a page cannot hold go on following pages with their rows.
void TestListReportPdf::figuresAreNeverCut() {
    QFETCH(bool, landscape);
    QFETCH(int, columns);
    QFETCH(int, sets);
    QFETCH(bool, freeTextCut);
    ListReport report = wideReport(30);
    // Only the titles are reduced; each row keeps its 14 values, and those without a title are not
    // drawn.
    report.columns = report.columns.mid(0, columns);
    const QByteArray pdf =
        buildListReportPdf(report, a4PageFormat(landscape ? QPageLayout::Landscape : QPageLayout::Portrait));
    keepForReview(QStringLiteral("wide-%1-%2.pdf").arg(landscape ? "landscape" : "portrait").arg(columns),
                  pdf);
    // In landscape the 30 rows split into 24 + 6; in portrait they stay under 36.
    const int slices = landscape ? 2 : 1; // 24 or 36 rows a page
    QCOMPARE(pdfPageCount(pdf), slices * sets);
    const QString text = pdfText(pdf);
    const QString pages = popplerOutput(QStringLiteral("pdftotext"), pdf);
    for (int i = 0; i < 30; ++i)
        for (const auto& [column, figure] : wideFigures(i))
            if (column < columns)
                QVERIFY2(pdfTextHolds(text, figure), qPrintable(figure));
    // The amounts are 24000000000 + i, so the sum is 30 times the base plus 0 + 1 + … + 29 = 435,
    // that is 720000000435. It lies far beyond 32 bits, so a sum kept in an int would fail here.
    QVERIFY2(pdfTextHolds(text, formatMoney(Currency::rial, 30 * 24000000000LL + 435)),
             qPrintable(text.left(800))); // the total of "سپرده"
    // Only free texts end in "…": never a digit before it.
    static const QRegularExpression cutFigure(QStringLiteral("\\d\\x{200D}?\\x{2026}"),
                                              QRegularExpression::UseUnicodePropertiesOption);
    // Without UseUnicodePropertiesOption, \d matches 0 to 9 alone, and an amount cut in Persian
    // digits would go unnoticed. The optional U+200D allows for a joiner between the digit and the
    // ellipsis.
    QVERIFY2(!pages.contains(cutFigure), qPrintable(pages.left(800)));
    // The comparison works both ways: the eight-column case fails if any text is shortened, and
    // the full cases fail if none is.
    QCOMPARE(pages.contains(QChar(0x2026)),
             freeTextCut); // the names and addresses give way only when they must
}

void TestListReportPdf::accountsReport() {
    FundAccount bank = pdfAccount(1, QStringLiteral("حساب ملت"));
    bank.bankSheba = QStringLiteral("123456789012345678901234");
    bank.bankCardNumber = QStringLiteral("6037991234567890");
    bank.bankAccountNumber = QStringLiteral("0012");
    FundAccountStatistics s;
    s.deposit = 1000;
    s.withdrawal = 200;
    s.ordinaryLoan = 300;
    s.ordinaryLoanTo = 100;
    s.contribution = 50;
    s.expense = 20;
    s.ordinaryLoanBalance = 200;
    s.ordinaryLoanBalanceCount = 3;
    bank.statistics = s;
    FundAccount cash = pdfAccount(2, QStringLiteral("صندوق"));
    const AccountsReport report{Currency::rial, QStringLiteral("صندوق نمونه"), {bank, cash}};

    // The account stores the 24 digits without a prefix; the row puts IR before them and splits
    // the card number in fours.
    QCOMPARE(accountsReportRow(bank),
             (QStringList{"حساب ملت", "", "6037 9912 3456 7890", "0012", "IR123456789012345678901234"}));
    // An account without a bank number gives an empty cell, not a bare IR.
    QCOMPARE(accountsReportRow(cash), (QStringList{"صندوق", "", "", "", ""}));
    const AccountsReportContent content = accountsReportContent(report, QStringLiteral("1403/05/09"));
    // Both names refer into content, which therefore has to outlive them. Deposits come to 1000 −
    // 200 = 800. The balance half has 630 on its first line and 430 as its total, so taking one
    // for the other fails.
    const auto& [deposits, balance] = content.boxLines[0];
    QCOMPARE(deposits.total, formatMoney(Currency::rial, 800));
    QCOMPARE(balance.total, formatMoney(Currency::rial, 430));
    QCOMPARE(balance.lines[0].second, formatMoney(Currency::rial, 630));
    QCOMPARE(content.boxLines[2].second.lines[0].second, QStringLiteral("3")); // a count, not money
    QCOMPARE(content.boxLines[3].second.total, formatMoney(Currency::rial, 50));

    for (auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        const QByteArray pdf = buildAccountsReportPdf(report, a4PageFormat(orientation));
        QCOMPARE(pdfPageCount(pdf), 1);
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("IR123456789012345678901234")), qPrintable(text)); // whole
        QVERIFY(text.contains(QStringLiteral("6037 9912 3456 7890"))); // the card's groups left to right
        QVERIFY(pdfTextHolds(text, QStringLiteral("صندوق نمونه")));
        QVERIFY(pdfTextHolds(text, formatMoney(Currency::rial, 630)));
    }
}

// The last account is the telling one: its title found exactly once shows that the second page
// neither loses the tail of the list nor repeats a row.
void TestListReportPdf::accountsSpillOverWithTheirHeader() {
    AccountsReport report{Currency::rial, QStringLiteral("صندوق نمونه"), {}};
    for (int i = 1; i <= 45; ++i)
        report.accounts.append(pdfAccount(i, QStringLiteral("حساب %1").arg(i)));
    const QByteArray pdf = buildAccountsReportPdf(report, a4PageFormat());
    QCOMPARE(pdfPageCount(pdf), 2);
    const QString text = pdfText(pdf);
    QCOMPARE(text.count(QStringLiteral("حساب 45")), 1);
    // None of these accounts has an IBAN, so any IR in the text would be a prefix printed for an
    // empty number.
    QCOMPARE(text.count(QStringLiteral("IR")), 0);
    QCOMPARE(text.count(QStringLiteral("شماره شبا")), 2); // the header on both pages
}

// The class uses Q_OBJECT in a source file, so moc's output has to be included after the class
// definition, as below.
PELVORA_TEST(TestListReportPdf)
#include "tst_list_report_pdf.moc"
