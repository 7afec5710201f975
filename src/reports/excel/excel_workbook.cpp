/*
 * Writes one list export as a right-to-left .xlsx sheet through libxlsxwriter, whose functions are
 * looked up by name in a shared library on first use. writeExcelWorkbook fills the sheet strictly
 * downwards: title block, header, data rows, total row; column widths and print setup follow.
 * While the rows pass, one Column record per sheet column gathers the sum, the kind of amounts
 * seen and the widest text, which the total row and the widths need afterwards. Formats shares
 * cell formats between cells, SheetTextBuffer encodes texts, and check turns the library's error
 * codes into ExcelWriteError.
 */
#include "reports/excel/excel_workbook.h"

#include "core/base/on_demand_library.h"
#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "core/l10n/persian_text.h"
#include "reports/pdf/report_canvas.h"
#include "reports/pdf/report_texts.h"

#include <QHash>
#include <QRegularExpression>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

namespace pelvora {

namespace {

constexpr lxw_color_t headerBlue = 0x0277BD;
constexpr int constantMemoryFrom = 2000; // rows
constexpr uint8_t paperA4 = 9;
// The pixels an A4 portrait page holds across within the default margins of 0.7 inch (6.87 inches at 96
// dots per inch); a column of width w characters takes 7 w + 5 pixels of the default font.
constexpr double portraitPixels = 659;

// What a column's amounts have needed so far: none seen, whole units only, or at least one tenth.
// It only moves forward through these values.
enum class NumberState { none, whole, fraction };
// The order matters: none, red and green index amountFormats in writeExcelWorkbook, so they must
// stay the first three.
enum class Fill { none, red, green, header };
enum class NumberFormat { none, whole, fraction };

// The width is in characters. The sum is kept in the unit the amounts arrive in and is converted
// by amountInUnit only when the total is written.
struct Column {
    double width = 0;
    NumberState state = NumberState::none;
    qint64 sum = 0;
};

// libxlsxwriter's functions, looked up when the first workbook is written.
struct XlsxFunctions {
    // The static is initialised once even when several threads export at the same time. If a
    // lookup throws, the next call tries again.
    static const XlsxFunctions& get() {
        static const XlsxFunctions functions;
        return functions;
    }
    // Must stay the first member: members are initialised in order of declaration, and each one
    // below calls it. The file name ends in the LXW_SOVERSION of the header compiled against.
    OnDemandLibrary library{std::string("libxlsxwriter.so.") + LXW_SOVERSION};
    // The type comes from the library's header, so calls are checked against its signature. The
    // name in quotes is not checked by the compiler and must match by hand.
    decltype(&::format_set_align) format_set_align =
        library.function<decltype(::format_set_align)>("format_set_align");
    decltype(&::format_set_bg_color) format_set_bg_color =
        library.function<decltype(::format_set_bg_color)>("format_set_bg_color");
    decltype(&::format_set_bold) format_set_bold =
        library.function<decltype(::format_set_bold)>("format_set_bold");
    decltype(&::format_set_font_color) format_set_font_color =
        library.function<decltype(::format_set_font_color)>("format_set_font_color");
    decltype(&::format_set_font_name) format_set_font_name =
        library.function<decltype(::format_set_font_name)>("format_set_font_name");
    decltype(&::format_set_font_size) format_set_font_size =
        library.function<decltype(::format_set_font_size)>("format_set_font_size");
    decltype(&::format_set_indent) format_set_indent =
        library.function<decltype(::format_set_indent)>("format_set_indent");
    decltype(&::format_set_num_format) format_set_num_format =
        library.function<decltype(::format_set_num_format)>("format_set_num_format");
    decltype(&::lxw_strerror) lxw_strerror = library.function<decltype(::lxw_strerror)>("lxw_strerror");
    decltype(&::workbook_add_format) workbook_add_format =
        library.function<decltype(::workbook_add_format)>("workbook_add_format");
    decltype(&::workbook_add_worksheet) workbook_add_worksheet =
        library.function<decltype(::workbook_add_worksheet)>("workbook_add_worksheet");
    decltype(&::workbook_close) workbook_close =
        library.function<decltype(::workbook_close)>("workbook_close");
    decltype(&::workbook_new_opt) workbook_new_opt =
        library.function<decltype(::workbook_new_opt)>("workbook_new_opt");
    decltype(&::workbook_set_properties) workbook_set_properties =
        library.function<decltype(::workbook_set_properties)>("workbook_set_properties");
    decltype(&::worksheet_fit_to_pages) worksheet_fit_to_pages =
        library.function<decltype(::worksheet_fit_to_pages)>("worksheet_fit_to_pages");
    decltype(&::worksheet_merge_range) worksheet_merge_range =
        library.function<decltype(::worksheet_merge_range)>("worksheet_merge_range");
    decltype(&::worksheet_repeat_rows) worksheet_repeat_rows =
        library.function<decltype(::worksheet_repeat_rows)>("worksheet_repeat_rows");
    decltype(&::worksheet_right_to_left) worksheet_right_to_left =
        library.function<decltype(::worksheet_right_to_left)>("worksheet_right_to_left");
    decltype(&::worksheet_set_column) worksheet_set_column =
        library.function<decltype(::worksheet_set_column)>("worksheet_set_column");
    decltype(&::worksheet_set_landscape) worksheet_set_landscape =
        library.function<decltype(::worksheet_set_landscape)>("worksheet_set_landscape");
    decltype(&::worksheet_set_paper) worksheet_set_paper =
        library.function<decltype(::worksheet_set_paper)>("worksheet_set_paper");
    decltype(&::worksheet_set_row) worksheet_set_row =
        library.function<decltype(::worksheet_set_row)>("worksheet_set_row");
    decltype(&::worksheet_write_blank) worksheet_write_blank =
        library.function<decltype(::worksheet_write_blank)>("worksheet_write_blank");
    decltype(&::worksheet_write_formula_num) worksheet_write_formula_num =
        library.function<decltype(::worksheet_write_formula_num)>("worksheet_write_formula_num");
    decltype(&::worksheet_write_number) worksheet_write_number =
        library.function<decltype(::worksheet_write_number)>("worksheet_write_number");
    decltype(&::worksheet_write_string) worksheet_write_string =
        library.function<decltype(::worksheet_write_string)>("worksheet_write_string");
};

// Passes success through. On failure the message joins the step's name and the library's own error
// text, and osErrorCode stays 0.
void check(lxw_error error, const char* what) {
    if (error != LXW_NO_ERROR)
        throw ExcelWriteError(std::string(what) + ": " + XlsxFunctions::get().lxw_strerror(error));
}

QByteArray utf8(const QString& text) {
    return text.toUtf8();
}

// The workbook's formats: every cell starts from Tahoma 10 centred both ways.
class Formats {
public:
    explicit Formats(lxw_workbook* workbook) : workbook_(workbook) {}
    // Returns one shared format for each combination of arguments, so thousands of cells do not
    // add thousands of formats. The workbook owns the formats and frees them when it closes, so
    // the pointers must not be used after that.
    lxw_format* get(Fill fill, NumberFormat number, bool filter = false) {
        const auto key = std::make_tuple(fill, number, filter);
        const auto found = cache_.find(key);
        if (found != cache_.end())
            return found->second;
        const XlsxFunctions& lxw = XlsxFunctions::get();
        lxw_format* f = lxw.workbook_add_format(workbook_);
        lxw.format_set_font_name(f, "Tahoma");
        lxw.format_set_font_size(f, filter ? 8 : 10);
        lxw.format_set_align(f, filter ? LXW_ALIGN_RIGHT : LXW_ALIGN_CENTER);
        // The library keeps horizontal and vertical alignment apart, so this call does not undo
        // the one before it.
        lxw.format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        if (filter)
            lxw.format_set_indent(f, 1);
        switch (fill) {
        case Fill::none:
            break;
        case Fill::red:
            lxw.format_set_bg_color(f, 0xFFC7CE);
            lxw.format_set_font_color(f, 0x9C0000);
            break;
        case Fill::green:
            lxw.format_set_bg_color(f, 0xC6EFCE);
            lxw.format_set_font_color(f, 0x006100);
            break;
        case Fill::header:
            lxw.format_set_bg_color(f, headerBlue);
            lxw.format_set_font_color(f, LXW_COLOR_WHITE);
            lxw.format_set_bold(f);
            break;
        }
        // NumberFormat::none sets no number format, which leaves the cell on the spreadsheet's
        // general one.
        if (number == NumberFormat::whole)
            lxw.format_set_num_format(f, "#,##0");
        else if (number == NumberFormat::fraction)
            lxw.format_set_num_format(f, "#,##0.0");
        cache_.emplace(key, f);
        return f;
    }

private:
    lxw_workbook* workbook_;
    std::map<std::tuple<Fill, NumberFormat, bool>, lxw_format*> cache_;
};

// A sheet name Excel accepts: at most 31 characters, none of []:*?/\ and not starting or ending with '.
QString sheetName(const QString& title) {
    static const QRegularExpression forbidden(QStringLiteral("[\\[\\]:*?/\\\\]"));
    QString name = title;
    // Each forbidden character becomes one space, so the length is unchanged before the cut to 31.
    // Trimming comes after the cut, which may itself leave a space at the end.
    name.replace(forbidden, QStringLiteral(" "));
    name = name.left(31).trimmed();
    // Apostrophes go only from the ends: "'a/b'" is "'a b'" by now and becomes "a b". A title with
    // nothing left becomes "Sheet1".
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    while (name.endsWith(u'\''))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

// The comparison with 0x0590 comes first to spare Latin text the direction lookup. Digits, Persian
// ones included, have neither of these directions, so a text of digits alone does not count as
// right-to-left.
bool isRightToLeft(QChar c) {
    return c.unicode() >= 0x0590 && (c.direction() == QChar::DirAL || c.direction() == QChar::DirR);
}

// A text that mixes Persian words and numbers shows them in Persian digits ("آذر ۱۴۰۵"); a number, a code
// or a Latin text (an IBAN) keeps its digits.
QString sheetText(const QString& text) {
    return std::any_of(text.begin(), text.end(), isRightToLeft) ? toPersianDigits(text) : text;
}

// The cell texts of a sheet as the writer takes them: sheetText in UTF-8, ended by a zero, in one buffer
// that every cell reuses.
class SheetTextBuffer {
public:
    // The returned pointer is good only until the next call, which overwrites the same buffer.
    const char* operator()(const QString& text) {
        // A first pass decides about the digits, because a Persian letter may come after a digit
        // that would already have been encoded.
        bool digits = false, rightToLeft = false;
        for (QChar c : text) {
            digits = digits || (c >= u'0' && c <= u'9');
            rightToLeft = rightToLeft || isRightToLeft(c);
        }
        const bool persianDigits = digits && rightToLeft;
        // Sized for the worst case plus the final zero: 4 units take 13 bytes. The array is not
        // shortened afterwards, so the zero, not its size, marks the end of the text.
        bytes_.resize(text.size() * 3 + 1);
        char* out = bytes_.data();
        const char16_t* in = QStringView(text).utf16();
        const char16_t* end = in + text.size();
        for (; in < end; ++in) {
            char32_t c = *in;
            // Digit 5 becomes U+06F5, which the two-byte branch below writes as DB B5.
            if (persianDigits && c >= u'0' && c <= u'9')
                c = 0x06F0 + (c - u'0');
            // A surrogate pair is joined into one code point, and the extra step of the pointer
            // consumes its second half. A lone surrogate has no UTF-8 form and becomes U+FFFD,
            // whose three bytes still fit the buffer.
            if (QChar::isHighSurrogate(c) && in + 1 < end && QChar::isLowSurrogate(in[1]))
                c = QChar::surrogateToUcs4(char16_t(c), *++in);
            else if (QChar::isSurrogate(c))
                c = 0xFFFD;
            if (c < 0x80) {
                *out++ = char(c);
            } else if (c < 0x800) {
                *out++ = char(0xC0 | (c >> 6));
                *out++ = char(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                *out++ = char(0xE0 | (c >> 12));
                *out++ = char(0x80 | ((c >> 6) & 0x3F));
                *out++ = char(0x80 | (c & 0x3F));
            } else {
                *out++ = char(0xF0 | (c >> 18));
                *out++ = char(0x80 | ((c >> 12) & 0x3F));
                *out++ = char(0x80 | ((c >> 6) & 0x3F));
                *out++ = char(0x80 | (c & 0x3F));
            }
        }
        *out = '\0';
        return bytes_.constData();
    }

private:
    // Four bytes of UTF-8 come from two UTF-16 units, so three bytes a unit are enough.
    QByteArray bytes_;
};

// year/month/day of a date without a time of day as reportCellText writes it, without building a QString;
// false for a date that this does not cover (a time of day, a year outside 1000 to 9999).
bool writeDateText(const JalaliDate& date, char (&out)[11]) {
    // The buffer has room for exactly four year digits, and a time of day would be dropped, so
    // such dates are left to the caller's general path.
    if (date.time() || date.year() < 1000 || date.year() > 9999)
        return false;
    // Fills the field from its last digit backwards, padding with zeros: 9 in width 2 gives "09".
    // The date 1405, 9, 3 becomes "1405/09/03", ten characters and the zero.
    const auto put = [](char* at, int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            at[i] = char('0' + value % 10);
    };
    put(out, date.year(), 4);
    out[4] = '/';
    put(out + 5, date.month(), 2);
    out[7] = '/';
    put(out + 8, date.day(), 2);
    out[10] = '\0';
    return true;
}

} // namespace

// Traced for "-12.5": start is 1, whole is 2, fraction is 1, the end meets the text's size of 5,
// and 3 digits are within the limit, so it is a number.
bool excelTextIsNumber(const QString& text) {
    // -?[0-9]+(\.[0-9]+)? and nothing else, read by hand: a workbook asks this of every text cell.
    const auto digitsFrom = [&text](qsizetype i) {
        qsizetype end = i;
        // Only the digits 0 to 9 count. A Persian digit ends the run, so a text holding one stays
        // a string.
        while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
            ++end;
        return end - i;
    };
    const qsizetype start = text.startsWith(u'-') ? 1 : 0;
    const qsizetype whole = digitsFrom(start);
    // Rejects the empty text, a lone "-" and ".5".
    if (whole == 0)
        return false;
    qsizetype end = start + whole;
    qsizetype fraction = 0;
    if (end < text.size() && text[end] == u'.') {
        fraction = digitsFrom(end + 1);
        if (fraction == 0)
            return false;
        end += 1 + fraction;
    }
    // Anything left over makes it a text: "1,200" stops at the comma and "1.2.3" at the second
    // point.
    if (end != text.size())
        return false;
    // A single zero before the point is fine, so "0" and "0.5" pass, while "007" and "-05" do not.
    if (whole > 1 && text[start] == u'0')
        return false;              // a leading zero (a mobile number, a code) would be lost
    return whole + fraction <= 15; // a longer number (a card or account number) would lose its last digits
}

void writeExcelWorkbook(const QString& path, const ExcelExportInput& input, Currency currency,
                        const QDateTime& nowUtc) {
    const int n = input.rows.size();
    const int columnCount = int(input.columns.size());
    // The total row's formulas name a column by one letter, A to Z, which is where this limit
    // comes from.
    if (columnCount > 26)
        throw ExcelWriteError("an export holds at most 26 columns");
    // A failed library lookup is rethrown as ExcelWriteError, so it reaches the caller as the same
    // type as a failed write.
    const XlsxFunctions& lxw = []() -> const XlsxFunctions& {
        try {
            return XlsxFunctions::get();
        } catch (const std::runtime_error& e) {
            throw ExcelWriteError(e.what());
        }
    }();
    const QByteArray pathBytes = path.toLocal8Bit();
    lxw_workbook_options options{};
    // In constant-memory mode the library keeps only the current row and writes it out once a
    // later row begins. Cells must therefore be written from top to bottom, and a finished row
    // cannot be revisited. The mode starts at exactly 2000 rows.
    options.constant_memory = n >= constantMemoryFrom ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* workbook = lxw.workbook_new_opt(pathBytes.constData(), &options);
    if (!workbook)
        throw ExcelWriteError("the workbook cannot be created", errno);
    // The workbook is closed (and freed) on every path.
    struct Closer {
        lxw_workbook* w;
        bool closed = false;
        // Does its work when an exception leaves the function early. The result of this close is
        // ignored, because the first failure is already on its way to the caller.
        ~Closer() {
            if (!closed)
                XlsxFunctions::get().workbook_close(w);
        }
    } closer{workbook};

    // Held in variables because the properties below take bare pointers into these bytes.
    const QByteArray title = utf8(sheetText(input.title)), fund = utf8(sheetText(input.fundName)),
                     author = utf8(reportAuthor());
    lxw_doc_properties properties{};
    // The document's title property carries the fund's name, and the export's own title goes into
    // the subject.
    properties.title = const_cast<char*>(fund.constData());
    properties.subject = const_cast<char*>(title.constData());
    properties.author = const_cast<char*>(author.constData());
    properties.created = time_t(nowUtc.toSecsSinceEpoch());
    check(lxw.workbook_set_properties(workbook, &properties), "document properties");

    const QByteArray name = utf8(sheetName(input.title));
    lxw_worksheet* sheet = lxw.workbook_add_worksheet(workbook, name.constData());
    if (!sheet)
        throw ExcelWriteError("the sheet cannot be added");
    lxw.worksheet_right_to_left(sheet);
    Formats formats(workbook);
    lxw_format* plain = formats.get(Fill::none, NumberFormat::none);
    lxw_format* header = formats.get(Fill::header, NumberFormat::none);

    // Title block.
    check(lxw.worksheet_set_row(sheet, 0, 25, nullptr), "row height");
    check(lxw.worksheet_merge_range(sheet, 0, 0, 0, 2, title.constData(), plain), "title");
    check(lxw.worksheet_merge_range(sheet, 0, 3, 0, 6, fund.constData(), plain), "fund name");
    // The temporary UTF-8 bytes live until the end of the whole statement, so the pointer is valid
    // during the call.
    check(lxw.worksheet_merge_range(sheet, 0, 7, 0, 9, utf8(reporttexts::program).constData(), plain),
          "program");
    // The rows below are placed relative to this one: data row j is at t + 1 + j and the total at
    // t + 1 + n. With a filter and 3 rows, the header is 2, the data 3 to 5 and the total 6.
    const lxw_row_t t = input.filterText ? 2 : 1; // the header row, from 0
    if (input.filterText) {
        check(lxw.worksheet_set_row(sheet, 1, 25, nullptr), "row height");
        check(lxw.worksheet_merge_range(sheet, 1, 0, 1, 9, utf8(sheetText(*input.filterText)).constData(),
                                        formats.get(Fill::none, NumberFormat::none, true)),
              "filter");
    }

    QList<Column> state(columnCount);
    QList<QByteArray> titles;
    for (int i = 0; i < columnCount; ++i) {
        titles.append(utf8(input.columns[i]));
        check(lxw.worksheet_write_string(sheet, t, lxw_col_t(i), titles[i].constData(), header), "header");
        // The header text sets the starting width, and later steps only widen it.
        state[i].width = double(input.columns[i].size()) + 2;
    }

    // Each column's reader and the amounts' formats, found once.
    QList<ReportColumnValues> values;
    values.reserve(columnCount);
    for (const QString& column : input.columns)
        values.append(input.rows.column(column));
    // The second index is 1 for an amount with a tenth. Fill::header is never used as an index
    // here, since an amount is red, green or unfilled.
    lxw_format* amountFormats[3][2] = {}; // by fill (none, red, green) and tenth; each added on first use
    const Fill positiveFill = input.highlightAmounts ? Fill::green : Fill::none;
    SheetTextBuffer sheetBytes;
    char dateBytes[11];
    for (int j = 0; j < n; ++j) {
        const lxw_row_t r = t + 1 + lxw_row_t(j);
        for (int i = 0; i < columnCount; ++i) {
            const std::optional<ReportValue> value = values[i](j);
            // A missing value writes no cell and changes neither the column's width nor its state.
            if (!value)
                continue;
            Column& column = state[i];
            if (const auto* amount = std::get_if<qint64>(&*value)) {
                // An amount leaves the column's width as it is.
                const qint64 v = *amount;
                // Whole replaces only none, so a tenth seen in an earlier row keeps the column at
                // fraction.
                if (column.state == NumberState::none)
                    column.state = NumberState::whole;
                // In tomans, 1255 has a tenth and is shown as 125.5, while 1250 is shown as 125
                // without decimals.
                const bool fraction = amountHasTenth(currency, v);
                if (fraction)
                    column.state = NumberState::fraction;
                const double shown = amountInUnit(currency, v);
                const Fill fill = v < 0 ? Fill::red : positiveFill;
                // The reference stores a new format back into the table, so the map lookup in
                // Formats is done once per kind and not for each cell.
                lxw_format*& format = amountFormats[int(fill)][fraction ? 1 : 0];
                if (!format)
                    format = formats.get(fill, fraction ? NumberFormat::fraction : NumberFormat::whole);
                check(lxw.worksheet_write_number(sheet, r, lxw_col_t(i), shown, format), "number");
                // The sum is added up in integers, so no rounding builds up over many rows. An
                // overflow abandons the export instead of writing a wrapped total.
                if (__builtin_add_overflow(column.sum, v, &column.sum))
                    throw ExcelWriteError("a column's total does not fit a 64-bit number");
                continue;
            }
            // Plain dates take a short path that builds no QString. A date that writeDateText
            // refuses falls through to the general text path below.
            if (const auto* date = std::get_if<JalaliDate>(&*value);
                date && writeDateText(*date, dateBytes)) {
                check(lxw.worksheet_write_string(sheet, r, lxw_col_t(i), dateBytes, plain), "text");
                // The buffer's 11 bytes less the final zero are 10 characters, so a date asks for
                // a width of 12.
                column.width = std::max(column.width, double(sizeof dateBytes - 1) + 2);
                continue;
            }
            const QString text = reportCellText(value, currency);
            if (excelTextIsNumber(text))
                check(lxw.worksheet_write_number(sheet, r, lxw_col_t(i), text.toDouble(), plain), "number");
            else
                check(lxw.worksheet_write_string(sheet, r, lxw_col_t(i), sheetBytes(text), plain), "text");
            column.width = std::max(column.width, double(text.size()) + 2);
        }
    }

    const lxw_row_t total = t + 1 + lxw_row_t(n);
    for (int i = 0; i < columnCount; ++i) {
        Column& column = state[i];
        // A column without amounts still gets a styled blank cell, so the coloured total row has
        // no gaps.
        if (column.state == NumberState::none || n == 0) {
            check(lxw.worksheet_write_blank(sheet, total, lxw_col_t(i), header), "total");
            continue;
        }
        // Formula rows count from 1, so the first data row is t + 2 and the last t + 1 + n. With a
        // filter (t is 2) and 3 rows, the second column gets "=SUM(B4:B6)".
        const QChar letter(u'A' + i);
        const QByteArray formula =
            QStringLiteral("=SUM(%1%2:%1%3)").arg(letter).arg(t + 2).arg(t + 1 + n).toLatin1();
        const bool fraction = column.state == NumberState::fraction;
        // Stored in the file next to the formula, so a program that does not recalculate can still
        // show the total.
        const double result = amountInUnit(currency, column.sum);
        check(lxw.worksheet_write_formula_num(
                  sheet, total, lxw_col_t(i), formula.constData(),
                  formats.get(Fill::header, fraction ? NumberFormat::fraction : NumberFormat::whole), result),
              "total");
        // The length of the raw sum, a minus sign included. For 1234567 it is 7, and the estimate
        // below gives 7 + 1 + 4 = 12. The column takes the largest of its present width, this
        // estimate and the formatted total plus 2.
        const double d = double(QString::number(column.sum).size());
        column.width = std::max({column.width, d + std::trunc((d - 1) / 6) + 4,
                                 double(formatSheetAmount(currency, column.sum, fraction).size()) + 2});
    }
    double pixels = 0;
    for (int i = 0; i < columnCount; ++i) {
        // Widths are set only now, because any data row or the total may have widened a column.
        // Seven columns of width 12 take 7 * 89 = 623 pixels and stay portrait; eight take 712 and
        // turn the page.
        check(lxw.worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i), state[i].width, nullptr), "width");
        pixels += 7 * state[i].width + 5;
    }

    // Printed as a spreadsheet program prints it: A4, landscape when the columns need it, every column on
    // the page's width (as many pages down as the rows need), the header row on every page.
    lxw.worksheet_set_paper(sheet, paperA4);
    if (pixels > portraitPixels)
        lxw.worksheet_set_landscape(sheet);
    lxw.worksheet_fit_to_pages(sheet, 1, 0);
    check(lxw.worksheet_repeat_rows(sheet, t, t), "printed header");

    // Set before the call because workbook_close frees the workbook even when it fails, and the
    // destructor must not close it a second time.
    closer.closed = true;
    // The .xlsx file is assembled here, so an unwritable path or a full disk may show up only at
    // this point.
    const lxw_error closing = lxw.workbook_close(workbook);
    if (closing != LXW_NO_ERROR)
        throw ExcelWriteError(std::string("the workbook cannot be saved: ") + lxw.lxw_strerror(closing),
                              errno);
}

// Month and day are padded to two digits, so names with the same slug sort by date: the slug
// "members" on 1405/9/3 gives a name ending in "_members_1405-09-03.xlsx".
QString excelFileName(const QString& fileSlug, const JalaliDate& today) {
    return QStringLiteral("%1_%2_%3-%4-%5.xlsx")
        .arg(reporttexts::productWord, fileSlug)
        .arg(today.year())
        .arg(today.month(), 2, 10, QChar(u'0'))
        .arg(today.day(), 2, 10, QChar(u'0'));
}

} // namespace pelvora
