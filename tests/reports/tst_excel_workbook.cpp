/*
 * Writes workbooks through writeExcelWorkbook() and checks them as an independent reader sees
 * them. A case builds rows and an input with the helpers, write() saves them to a temporary file,
 * and a Python script turns that file into JSON from which cell() picks single cells. Expected
 * positions follow from the layout: the title is in row 1, an optional filter text in row 2, then
 * come the header, the data and a total row. Without a filter the data therefore starts in row 3,
 * with one in row 4. Two small functions, for number detection and file names, are tested
 * directly.
 */
#include "core/l10n/jalali_date.h"
#include "reports/excel/excel_workbook.h"
#include "support/reports/report_fixture_rows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace pelvora;
using pelvora::test::FixtureRow;

namespace {

// The titles serve both as column headings and as the keys of a row's values, so a row and the
// input must use the same constants.
const QString amountTitle = QStringLiteral("مبلغ");
const QString idTitle = QStringLiteral("شناسه");
const QString noteTitle = QStringLiteral("توضیحات");
const QString mobileTitle = QStringLiteral("تلفن همراه");

// Without an amount the key is not inserted at all, which stands for a missing value and not for
// zero.
FixtureRow row(std::optional<qint64> rials, QString idText, QString noteText, QString mobileText) {
    FixtureRow r;
    if (rials)
        r.values.insert(amountTitle, ReportValue(*rials));
    r.values.insert(idTitle, ReportValue(idText));
    r.values.insert(noteTitle, ReportValue(noteText));
    r.values.insert(mobileTitle, ReportValue(mobileText));
    return r;
}

ExcelExportInput input(QList<FixtureRow> rows, bool filter, bool highlight) {
    ExcelExportInput in;
    // This order fixes the letters used in all checks: amount is A, identifier B, note C and
    // mobile D.
    in.columns = {amountTitle, idTitle, noteTitle, mobileTitle};
    in.fileSlug = QStringLiteral("variz");
    // Leaving the filter text unset is what removes the filter row and moves the header from row 3
    // up to row 2.
    if (filter)
        in.filterText = QStringLiteral("مبلغ از ۱۰۰ ریال");
    in.fundName = QStringLiteral("صندوق نمونه");
    in.title = QStringLiteral("واریزهای سپرده");
    in.rows = ReportRows::of(std::move(rows));
    in.highlightAmounts = highlight;
    return in;
}

// The workbook as the reader sees it.
QJsonObject readBack(const QString& path) {
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(PELVORA_TEST_DATA_DIR "/../reports/xlsx_dump.py"), path});
    // A reader that fails to start, runs over a minute or exits with an error stops the whole test
    // program. Going on would give an empty object and misleading failures in every later check.
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0)
        qFatal("xlsx_dump.py failed: %s", reader.readAllStandardError().constData());
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

// The temporary folder disappears when this returns, so the file is read back completely first and
// only the JSON leaves the function. The time stamp is fixed to keep each run's input the same.
QJsonObject write(const ExcelExportInput& in, Currency currency) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xlsx"));
    writeExcelWorkbook(path, in, currency, QDateTime(QDate(2024, 7, 30), QTime(8, 0), Qt::UTC));
    return readBack(path);
}

// A reference that is not in the dump gives an empty object, whose values read as an empty string
// or zero. That is why the checks for "no fill" can compare with QString().
QJsonObject cell(const QJsonObject& book, const QString& ref) {
    return book[QStringLiteral("cells")].toObject()[ref].toObject();
}

} // namespace

class TestExcelWorkbook : public QObject {
    Q_OBJECT
private slots:
    void layoutWithoutAndWithFilter_data();
    void layoutWithoutAndWithFilter();
    void cellsKeepTheirKinds();
    void tomansWithOneDecimal();
    void amountsInTheDisplayUnit_data();
    void amountsInTheDisplayUnit();
    void widthsFollowTheWidestValue();
    void textsThatStayTexts_data();
    void textsThatStayTexts();
    void largeSheetInConstantMemory();
    void fileName();
    void printsAsASpreadsheetDoes_data();
    void printsAsASpreadsheetDoes();
    void persianDigitsAmidPersianWords_data();
    void persianDigitsAmidPersianWords();
};

void TestExcelWorkbook::layoutWithoutAndWithFilter_data() {
    // The second column is the number of the header row; every other row in the test is counted
    // from it.
    QTest::addColumn<bool>("filter");
    QTest::addColumn<int>("header");
    QTest::newRow("no filter") << false << 2;
    QTest::newRow("filter") << true << 3;
}

void TestExcelWorkbook::layoutWithoutAndWithFilter() {
    QFETCH(bool, filter);
    QFETCH(int, header);
    const QJsonObject book =
        write(input({row(1000, "1", "a", "x"), row(2000, "2", "b", "y")}, filter, false), Currency::rial);
    QVERIFY(book["rtl"].toBool());
    QCOMPARE(book["title"].toString(), QStringLiteral("واریزهای سپرده"));
    QCOMPARE(book["subject"].toString(), QStringLiteral("واریزهای سپرده"));
    QCOMPARE(book["docTitle"].toString(), QStringLiteral("صندوق نمونه"));
    // The title row is split into three merged areas over ten columns, more than the four data
    // columns. The filter text, when present, is merged over all ten.
    QStringList merged{"A1:C1", "D1:G1", "H1:J1"};
    if (filter)
        merged.append("A2:J2");
    // List comparison depends on order, and the appended A2:J2 belongs between A1:C1 and D1:G1.
    merged.sort();
    QCOMPARE(book["merged"].toVariant().toStringList(), merged);
    QCOMPARE(cell(book, "A1")["value"].toString(), QStringLiteral("واریزهای سپرده"));
    QCOMPARE(cell(book, "D1")["value"].toString(), QStringLiteral("صندوق نمونه"));
    QCOMPARE(cell(book, "H1")["value"].toString(), QStringLiteral("نرم‌افزار پلورا ۲"));
    if (filter)
        QCOMPARE(cell(book, "A2")["value"].toString(), QStringLiteral("مبلغ از ۱۰۰ ریال"));
    const QJsonObject head = cell(book, QStringLiteral("A%1").arg(header));
    QCOMPARE(head["value"].toString(), amountTitle);
    QVERIFY(head["bold"].toBool());
    QCOMPARE(head["fill"].toString(), QStringLiteral("FF0277BD"));
    QCOMPARE(head["font"].toString(), QStringLiteral("FFFFFFFF"));
    QCOMPARE(head["fontName"].toString(), QStringLiteral("Tahoma"));
    QCOMPARE(cell(book, QStringLiteral("A%1").arg(header + 1))["value"].toDouble(), 1000.0);
    // Two data rows lie between the header and the total. With a filter the header is row 3, the
    // data rows 4 and 5, and the total row 6 with =SUM(A4:A5).
    const QJsonObject total = cell(book, QStringLiteral("A%1").arg(header + 3));
    QCOMPARE(total["value"].toString(), QStringLiteral("=SUM(A%1:A%2)").arg(header + 1).arg(header + 2));
    QCOMPARE(total["format"].toString(), QStringLiteral("#,##0"));
    // Identifiers: numbers, no sum, but the total cell styled like the header.
    QCOMPARE(cell(book, QStringLiteral("B%1").arg(header + 1))["type"].toString(), QStringLiteral("n"));
    const QJsonObject idTotal = cell(book, QStringLiteral("B%1").arg(header + 3));
    QVERIFY(idTotal["value"].isNull());
    QCOMPARE(idTotal["fill"].toString(), QStringLiteral("FF0277BD"));
}

void TestExcelWorkbook::cellsKeepTheirKinds() {
    // The rows land in 3, 4 and 5: a negative amount, a positive one and none. The mobile numbers
    // differ only in the leading zero.
    const QList<FixtureRow> rows{row(-400000, "1024", "=HYPERLINK(\"http://x\")", "09121234567"),
                                 row(400000, "7", "سلام", "9121234567"), row(std::nullopt, "8", "", "")};
    for (bool highlight : {false, true}) {
        const QJsonObject book = write(input(rows, false, highlight), Currency::rial);
        const QJsonObject negative = cell(book, "A3");
        QCOMPARE(negative["value"].toDouble(), -400000.0);
        QCOMPARE(negative["fill"].toString(), QStringLiteral("FFFFC7CE")); // red whatever the flag
        QCOMPARE(negative["font"].toString(), QStringLiteral("FF9C0000"));
        const QJsonObject positive = cell(book, "A4");
        // Green depends on the highlight flag, unlike the red of negative amounts; without the
        // flag a positive amount has no fill at all.
        QCOMPARE(positive["fill"].toString(), highlight ? QStringLiteral("FFC6EFCE") : QString());
        QCOMPARE(cell(book, "B3")["value"].toDouble(), 1024.0);
        QCOMPARE(cell(book, "C3")["value"].toString(), QStringLiteral("=HYPERLINK(\"http://x\")"));
        QCOMPARE(cell(book, "C3")["type"].toString(), QStringLiteral("s")); // a text, never a formula
        // As a number the mobile would lose its leading zero, so it stays text. The next row's
        // mobile has no leading zero and becomes a number.
        QCOMPARE(cell(book, "D3")["value"].toString(), QStringLiteral("09121234567"));
        QCOMPARE(cell(book, "D4")["value"].toDouble(), 9121234567.0);
        // The empty amount may be absent from the dump or present with a null value; either way it
        // must not be 0.
        QVERIFY(!cell(book, "A5").contains("value") || cell(book, "A5")["value"].isNull());
        // The sum still spans the row without an amount, since a blank cell adds nothing.
        QCOMPARE(cell(book, "A6")["value"].toString(), QStringLiteral("=SUM(A3:A5)"));
    }
}

// 15000 and 20000 rials: 1500 and 2000 tomans with "#,##0"; 15005: 1500.5 with "#,##0.0", the total too.
void TestExcelWorkbook::tomansWithOneDecimal() {
    const QJsonObject whole =
        write(input({row(15000, "1", "", ""), row(20000, "2", "", "")}, false, false), Currency::toman);
    QCOMPARE(cell(whole, "A3")["value"].toDouble(), 1500.0);
    QCOMPARE(cell(whole, "A3")["format"].toString(), QStringLiteral("#,##0"));
    QCOMPARE(cell(whole, "A5")["format"].toString(), QStringLiteral("#,##0"));
    const QJsonObject tenths =
        write(input({row(15005, "1", "", ""), row(20000, "2", "", "")}, false, false), Currency::toman);
    // The decimal is chosen cell by cell: 15005 rials are 1500.5 tomans and need it, 20000 are
    // 2000 and do not. The total of 35005 rials is 3500.5, so it needs one as well.
    QCOMPARE(cell(tenths, "A3")["value"].toDouble(), 1500.5);
    QCOMPARE(cell(tenths, "A3")["format"].toString(), QStringLiteral("#,##0.0"));
    QCOMPARE(cell(tenths, "A4")["format"].toString(), QStringLiteral("#,##0"));
    QCOMPARE(cell(tenths, "A5")["format"].toString(), QStringLiteral("#,##0.0"));
}

void TestExcelWorkbook::amountsInTheDisplayUnit_data() {
    QTest::addColumn<Currency>("currency");
    QTest::addColumn<QList<qint64>>("rials");
    QTest::addColumn<QList<double>>("shown");
    QTest::addColumn<QStringList>("formats");
    QTest::addColumn<QString>("totalFormat");
    QTest::addColumn<double>("width"); // of the amount column, as the file stores it
    // The sum is 15005 - 20000 = -4995 in this case and the next, and the expected width is the
    // same in both units. Stored widths here are whole characters plus a padding of 0.7109375, so
    // this one stands for 9.
    QTest::newRow("rials") << Currency::rial << QList<qint64>{15005, -20000} << QList<double>{15005, -20000}
                           << QStringList{"#,##0", "#,##0"} << "#,##0" << 9.7109375;
    QTest::newRow("tomans, one with a tenth")
        << Currency::toman << QList<qint64>{15005, -20000} << QList<double>{1500.5, -2000}
        << QStringList{"#,##0.0", "#,##0"} << "#,##0.0" << 9.7109375;
    QTest::newRow("tomans, a negative tenth")
        << Currency::toman << QList<qint64>{-15005} << QList<double>{-1500.5} << QStringList{"#,##0.0"}
        << "#,##0.0" << 10.7109375;
    // Sums of 16 digits, whose grouped text is wider than the digits' rule.
    QTest::newRow("rials, a sum of 16 digits")
        << Currency::rial << QList<qint64>{-1234567890123456} << QList<double>{-1234567890123456.0}
        << QStringList{"#,##0"} << "#,##0" << 24.7109375;
    // The rials add up to 1234567890123456, shown in tomans as 123,456,789,012,345.6. Those are 21
    // characters, and 2 more make 23. The second amount, 1 rial, is a tenth of a toman and needs
    // the decimal even though it is below one.
    QTest::newRow("tomans, a sum of 16 digits with a tenth")
        << Currency::toman << QList<qint64>{1234567890123455, 1} << QList<double>{123456789012345.5, 0.1}
        << QStringList{"#,##0.0", "#,##0.0"} << "#,##0.0" << 23.7109375;
}

// Each amount as its number in the display unit with its format, red when negative; the total's format; and
// the column as wide as the total's rule asks.
void TestExcelWorkbook::amountsInTheDisplayUnit() {
    QFETCH(Currency, currency);
    QFETCH(QList<qint64>, rials);
    QFETCH(QList<double>, shown);
    QFETCH(QStringList, formats);
    QFETCH(QString, totalFormat);
    QFETCH(double, width);
    QList<FixtureRow> rows;
    for (qint64 amount : rials)
        rows.append(row(amount, "1", "", ""));
    const QJsonObject book = write(input(rows, false, false), currency);
    // There is no filter, so amount i sits in row 3 + i. Two amounts fill A3 and A4, and the total
    // in A5 reads =SUM(A3:A4).
    for (int i = 0; i < rials.size(); ++i) {
        const QJsonObject amount = cell(book, QStringLiteral("A%1").arg(3 + i));
        QCOMPARE(amount["value"].toDouble(), shown[i]);
        QCOMPARE(amount["format"].toString(), formats[i]);
        QCOMPARE(amount["fill"].toString(), rials[i] < 0 ? QStringLiteral("FFFFC7CE") : QString());
    }
    const QJsonObject total = cell(book, QStringLiteral("A%1").arg(3 + rials.size()));
    QCOMPARE(total["value"].toString(), QStringLiteral("=SUM(A3:A%1)").arg(2 + rials.size()));
    QCOMPARE(total["format"].toString(), totalFormat);
    QCOMPARE(book["widths"].toObject()["A"].toDouble(), width);
}

// Texts widen their column; amounts do not, only the total row's rule over the sum's digits does.
void TestExcelWorkbook::widthsFollowTheWidestValue() {
    // The two amounts have 12 digits each but nearly cancel out, leaving a sum of 12. A column
    // sized by its amounts would come out far wider than the check on A allows.
    const QJsonObject book =
        write(input({row(123456789012, "1", "", ""), row(-123456789000, "2", "یک توضیح بلندتر از عنوان", "")},
                    false, false),
              Currency::rial);
    const QJsonObject widths = book["widths"].toObject();
    // The writer stores a width with its padding: "مبلغ" + 2 is 6 characters, the sum 12 (d = 2) asks
    // 2 + 0 + 4, so 6.71 in the file, whatever the amounts' own digits.
    QVERIFY2(widths["A"].toDouble() >= 6 && widths["A"].toDouble() < 7,
             qPrintable(QString::number(widths["A"].toDouble())));
    // The note is longer than its heading, so the text sets the width, with 2 characters of room.
    QVERIFY(widths["C"].toDouble() >= QStringLiteral("یک توضیح بلندتر از عنوان").size() + 2);
    // The identifiers are shorter than their heading, so the heading decides: 5 characters and 2
    // make at least 7 and less than 8.
    QVERIFY(widths["B"].toDouble() >= idTitle.size() + 2 && widths["B"].toDouble() < idTitle.size() + 3);
    // A single amount whose sum has nine digits needs a column of at least 14, against 6 for the
    // sum of 12 above.
    const QJsonObject sum = write(input({row(123456789, "1", "", "")}, false, false), Currency::rial);
    QVERIFY(sum["widths"].toObject()["A"].toDouble() >= 14);
    // Dates widen theirs as their text does: 1403/05/09 and 2 make 12.
    FixtureRow dated = row(1, "1", "", "");
    // Replaces the empty note with a date value, so the same column now holds a date and not a
    // text. The date comes back as text with Latin digits.
    dated.values.insert(noteTitle, ReportValue(JalaliDate(1403, 5, 9)));
    const QJsonObject withDate = write(input({dated}, false, false), Currency::rial);
    QCOMPARE(cell(withDate, "C3")["value"].toString(), QStringLiteral("1403/05/09"));
    const double dateWidth = withDate["widths"].toObject()["C"].toDouble();
    QVERIFY2(dateWidth >= 12 && dateWidth < 13, qPrintable(QString::number(dateWidth)));
}

// Tells which texts may become numeric cells. A text qualifies only if the number would show the
// same characters again, so anything that would lose a zero, a digit or a mark stays text.
void TestExcelWorkbook::textsThatStayTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::newRow("id") << "1024" << true;
    // A lone zero is a number, although a leading zero in a longer text, as in the mobile below,
    // prevents it.
    QTest::newRow("zero") << "0" << true;
    QTest::newRow("decimal") << "12.5" << true;
    QTest::newRow("mobile") << "09121234567" << false;
    // Spreadsheets keep 15 significant digits, so the last digit of a 16-digit card number would
    // be lost. The next row shows that 15 digits are still accepted.
    QTest::newRow("card") << "6037991234567890" << false;
    QTest::newRow("fifteen digits") << "123456789012345" << true;
    QTest::newRow("grouped card") << "6037 9912 3456 7890" << false;
    QTest::newRow("date") << "1403/05/09" << false;
    QTest::newRow("formula") << "=1+1" << false;
    QTest::newRow("persian digits") << "۱۲۳" << false;
    QTest::newRow("negative decimal") << "-12.5" << true;
    // A point needs digits after it, because a number cell would drop the bare point.
    QTest::newRow("bare point") << "12." << false;
    // In many regular expressions $ also matches just before a final line break, so a pattern that
    // ends with it could let this text through.
    QTest::newRow("trailing line break") << "12\n" << false;
}

void TestExcelWorkbook::textsThatStayTexts() {
    QFETCH(QString, text);
    QFETCH(bool, number);
    QCOMPARE(excelTextIsNumber(text), number);
}

void TestExcelWorkbook::largeSheetInConstantMemory() {
    // With a filter the 3000 rows fill 4 to 3003 and the total lands in 3004. Checking the last
    // data row and the total shows that nothing is cut off or shifted in a long sheet.
    QList<FixtureRow> rows;
    for (int i = 0; i < 3000; ++i)
        rows.append(row(i, QString::number(i), QStringLiteral("ردیف"), QStringLiteral("0912")));
    const QJsonObject book = write(input(rows, true, true), Currency::rial);
    QCOMPARE(cell(book, "A3004")["value"].toString(), QStringLiteral("=SUM(A4:A3003)"));
    QCOMPARE(cell(book, "D3003")["value"].toString(), QStringLiteral("0912"));
    // Three merged areas in the title row and one for the filter text; the number of data rows
    // must not change that.
    QCOMPARE(book["merged"].toArray().size(), 4);
}

void TestExcelWorkbook::fileName() {
    // Month and day are padded to two digits and joined with hyphens, as the slashes of the usual
    // date form cannot appear in a file name.
    QCOMPARE(excelFileName(QStringLiteral("vam"), JalaliDate(1403, 5, 9)),
             QStringLiteral("pelvora_vam_1403-05-09.xlsx"));
}

// A4, every column on the page's width, the header row on every page; landscape only when the columns need
// it.
void TestExcelWorkbook::printsAsASpreadsheetDoes_data() {
    QTest::addColumn<bool>("filter");
    QTest::addColumn<QString>("note"); // the widest text of the note column
    QTest::addColumn<QString>("orientation");
    QTest::addColumn<QString>("titles");
    // The print titles refer to the header row by sheet name, which is the report title here. It
    // is quoted because it contains a space.
    QTest::newRow("narrow columns") << false << "x"
                                    << "portrait"
                                    << "'واریزهای سپرده'!$2:$2";
    QTest::newRow("narrow columns, filter") << true << "x"
                                            << "portrait"
                                            << "'واریزهای سپرده'!$3:$3";
    // Ninety letters in one column make the sheet too wide for upright paper, which is the only
    // case that turns the page.
    QTest::newRow("a wide column") << false << QString(90, u'ب') << "landscape"
                                   << "'واریزهای سپرده'!$2:$2";
}

void TestExcelWorkbook::printsAsASpreadsheetDoes() {
    QFETCH(bool, filter);
    QFETCH(QString, note);
    QFETCH(QString, orientation);
    QFETCH(QString, titles);
    const QJsonObject printing =
        write(input({row(1000, "1", note, "x"), row(2000, "2", "b", "y")}, filter, false),
              Currency::rial)["print"]
            .toObject();
    const QJsonObject setup = printing["pageSetup"].toObject();
    QCOMPARE(setup["paperSize"].toString(), QStringLiteral("9")); // A4
    QCOMPARE(setup["orientation"].toString(), orientation);
    QCOMPARE(setup["fitToHeight"].toString(), QStringLiteral("0")); // as many pages down as the rows need
    // One page across is the default of the file format, so the attribute may be left out; any
    // other written value is wrong.
    QVERIFY(!setup.contains("fitToWidth") || setup["fitToWidth"].toString() == QStringLiteral("1"));
    // Without this switch a spreadsheet ignores the fit settings above and prints at its normal
    // scale.
    QCOMPARE(printing["fitToPage"].toString(), QStringLiteral("1"));
    QCOMPARE(printing["printTitles"].toVariant().toStringList(), QStringList{titles});
}

// Texts that mix Persian words and numbers show Persian digits; numbers, codes and Latin texts keep theirs.
void TestExcelWorkbook::persianDigitsAmidPersianWords_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a month") << "آذر 1405"
                             << "آذر ۱۴۰۵";
    QTest::newRow("words and numbers") << "قسط 3 از 12"
                                       << "قسط ۳ از ۱۲";
    QTest::newRow("already Persian") << "آذر ۱۴۰۵"
                                     << "آذر ۱۴۰۵";
    QTest::newRow("a date") << "1403/05/09"
                            << "1403/05/09";
    // Only Latin letters surround the digits, so the code stays as it is and can still be copied
    // and searched.
    QTest::newRow("an IBAN") << "IR123456789012345678901234"
                             << "IR123456789012345678901234";
    QTest::newRow("a grouped card") << "6037 9912 3456 7890"
                                    << "6037 9912 3456 7890";
    // The emoji takes two UTF-16 units; replacing digits must neither split the pair nor shift it.
    QTest::newRow("beyond the basic plane")
        << QStringLiteral("قسط 2 \U0001F600") << QStringLiteral("قسط ۲ \U0001F600");
    // Half of a surrogate pair cannot be stored in the XML of a workbook, so it is expected as the
    // replacement character U+FFFD while the letters around it survive.
    QTest::newRow("a lone surrogate")
        << QString(u'a') + QChar(0xD800) + u'b' << QString(u'a') + QChar(0xFFFD) + u'b';
}

void TestExcelWorkbook::persianDigitsAmidPersianWords() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    // The filter is on, so the row's note is found in C4. Title, fund name and filter text each
    // get a number of their own, because they go through the same digit rule as the cells.
    ExcelExportInput in = input({row(1000, "1", text, "x")}, true, false);
    in.title = QStringLiteral("واریزهای 1403");
    in.fundName = QStringLiteral("صندوق 12");
    in.filterText = QStringLiteral("مبلغ از 100 ریال");
    const QJsonObject book = write(in, Currency::rial);
    QCOMPARE(cell(book, "C4")["value"].toString(), shown);
    QCOMPARE(cell(book, "A1")["value"].toString(), QStringLiteral("واریزهای ۱۴۰۳"));
    QCOMPARE(cell(book, "D1")["value"].toString(), QStringLiteral("صندوق ۱۲"));
    QCOMPARE(cell(book, "A2")["value"].toString(), QStringLiteral("مبلغ از ۱۰۰ ریال"));
}

PELVORA_GUILESS_TEST(TestExcelWorkbook)
#include "tst_excel_workbook.moc"
