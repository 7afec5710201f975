/*
 * Turns a list report into painted sheets. Every page is first built in order through
 * ListReportPages, because its running totals carry from page to page and because one column plan
 * must serve the whole document. The longest texts of each column are then measured on the canvas,
 * planListColumns turns them into widths, a font size and sets of columns, and the last pass draws
 * each page once per set. The painter and PDF functions at the end both go through
 * paintListReport.
 */
#include "reports/pdf/list_report_pdf.h"

#include "core/l10n/date_text.h"
#include "reports/pdf/report_texts.h"
#include "ui_kit/lists/list_texts.h"

#include <QPagedPaintDevice>

namespace pelvora {

namespace {

constexpr double gridWidth = 0.5;
constexpr double frameWidth = 1.5;
const QColor shade(0xEE, 0xEE, 0xEE);
// How many texts of each kind are kept per column, so at most six figures and six free texts are
// measured, whatever the row count.
constexpr qsizetype measuredPerColumn = 6;

// The few longest texts of a column, gathered while the pages are made: the widest of them is taken for the
// column's width (narrower glyphs would need many more characters to outgrow them), so that a long report is
// not measured cell by cell. A figure found wider when drawn is drawn smaller, never cut.
struct LongestTexts {
    QStringList figures;
    QStringList texts;
    // Keeps the list sorted by character count, longest first, without duplicates. With lengths 9,
    // 7, 7 a new text of 7 goes after the equals and one of 8 lands at index 1.
    static void keep(QStringList& longest, const QString& text) {
        if (text.isEmpty() || longest.contains(text))
            return;
        // The list is full and its shortest text is at least as long, so the new one cannot enter.
        if (longest.size() == measuredPerColumn && longest.last().size() >= text.size())
            return;
        qsizetype at = 0;
        while (at < longest.size() && longest[at].size() >= text.size())
            ++at;
        longest.insert(at, text);
        if (longest.size() > measuredPerColumn)
            longest.removeLast();
    }
    void add(const QString& text, bool figure) { keep(figure ? figures : texts, text); }
};

// A row's cells from the right: the row number, then the columns of one set.
struct CellBox {
    int cell = 0; // index in a page's row: 0 the row number, c + 1 the column c
    QRectF box;   // its left and width
};

// Walks leftwards from the right edge: with right 569, a number column of 30 and a first column of
// 100, the boxes start at 539 and 439. The heights stay 0, since tableRow sets top and height for
// each row.
QList<CellBox> columnBoxes(const ListColumnPlan& plan, const QList<int>& group, double right) {
    QList<CellBox> boxes{{0, QRectF(right - plan.numberWidth, 0, plan.numberWidth, 0)}};
    double x = right - plan.numberWidth;
    for (int c : group) {
        boxes.append({c + 1, QRectF(x - plan.widths[c], 0, plan.widths[c], 0)});
        x -= plan.widths[c];
    }
    return boxes;
}

enum class RowKind { header, data, sum };

void tableRow(ReportCanvas& canvas, const QList<CellBox>& boxes, double top, double height,
              const QStringList& cells, const QList<bool>& figures, RowKind kind, const ListColumnPlan& plan,
              std::optional<QColor> background) {
    // The boxes run from right to left, so the last one gives the row's left edge and the first
    // one its right edge. The row-number box is there even for an empty set.
    const QRectF whole(boxes.last().box.left(), top, boxes.first().box.right() - boxes.last().box.left(),
                       height);
    if (background)
        canvas.fill(whole, *background);
    // The texts first, then the grid in one pen: fewer pen changes in the page.
    QList<QLineF> grid;
    grid.reserve(boxes.size());
    for (int i = 0; i < boxes.size(); ++i) {
        const QRectF cell(boxes[i].box.left(), top, boxes[i].box.width(), height);
        const QRectF inner = cell.adjusted(listCellPadding / 2, 0, -listCellPadding / 2, 0);
        const int index = boxes[i].cell;
        const QString text = cells.value(index);
        // Column c is cell c + 1, hence index - 1 in the plan; the row-number title is never
        // wrapped.
        if (kind == RowKind::header && index > 0 && plan.wrapsTitle.value(index - 1))
            canvas.wrappedText(inner, text, listTitleWrapSizePt);
        else if (kind == RowKind::data && !figures.value(index, true))
            canvas.text(inner, text, Qt::AlignCenter, TextFit::elide);
        else
            canvas.text(inner, text);
        // Each line stands at a cell's right side; the first box needs none, as the frame draws
        // the table's right edge.
        if (i > 0)
            grid.append(QLineF(cell.topRight(), cell.bottomRight()));
    }
    canvas.lines(grid, gridWidth);
    canvas.frame(whole, kind == RowKind::data ? gridWidth : frameWidth);
}

} // namespace

void paintListReport(QPagedPaintDevice& device, const ListReport& report) {
    const QFont font = loadReportFont(9);
    QFont filterFont = font;
    filterFont.setPixelSize(8);
    const QString printDate = jalaliDateText(jalaliToday(), false);

    ReportCanvas canvas(device);
    const QSizeF size = canvas.pageSize();
    const ListReportLayout layout = layoutListReport(report.rows.size(), bool(report.filterText), size);
    // The builder holds a reference to the report, which has to stay alive until the last page is
    // made.
    ListReportPages builder(report, layout, printDate);
    QList<ListReportPage> pages;
    for (int g = 0; g < layout.pageCount; ++g)
        pages.append(builder.next());
    const double left = listReportMargins[0];
    const double right = size.width() - listReportMargins[2];
    const double h = layout.rowHeight;

    // What each column needs, measured in the table's size of 9 points.
    canvas.setFont(font);
    const int columns = int(report.columns.size());
    QList<LongestTexts> longest(columns);
    for (const ListReportPage& page : std::as_const(pages)) {
        for (const ListReportPage::Row& row : page.rows)
            for (int c = 0; c < columns; ++c)
                longest[c].add(row.cells.value(c + 1), row.figures.value(c + 1));
        // Running totals can be longer than any single amount in the column, so they are measured
        // as figures too.
        for (int c = 0; c < columns; ++c)
            longest[c].add(page.sumRow.value(c + 1), true);
    }
    QList<ListColumnNeeds> needs(columns);
    for (int c = 0; c < columns; ++c) {
        for (const QString& t : std::as_const(longest[c].figures))
            needs[c].figures = std::max(needs[c].figures, canvas.textWidth(t));
        // The free-text width starts from the figures' width, so texts is never below figures, as
        // ListColumnNeeds defines it.
        needs[c].texts = needs[c].figures;
        for (const QString& t : std::as_const(longest[c].texts))
            needs[c].texts = std::max(needs[c].texts, canvas.textWidth(t));
        needs[c].title = canvas.textWidth(report.columns[c]);
        needs[c].wrappedTitle = canvas.wrappedWidth(report.columns[c], listTitleWrapSizePt);
    }
    // The widest of the three texts this column shows: its title, the sum label and the highest
    // row number, such as "250" for 250 rows. The 10 points added are free room around them.
    const double numberWidth =
        std::max({canvas.textWidth(reporttexts::rowNumber), canvas.textWidth(list_texts::total),
                  canvas.textWidth(QString::number(std::max(1, report.rows.size())))}) +
        10;
    const ListColumnPlan plan = planListColumns(needs, numberWidth, right - left);
    const QFont tableFont = loadReportFont(plan.fontSizePt);

    // Counts the sheets really painted, across pages and column sets; the page number in the data
    // pages differs from it once there are several sets.
    int sheet = 0;
    for (const ListReportPage& page : std::as_const(pages)) {
        for (qsizetype k = 0; k < plan.groups.size(); ++k) {
            const QList<int>& group = plan.groups[k];
            // The device starts with its first sheet open, so a new one is asked for before each
            // sheet but the first.
            if (sheet++ > 0)
                canvas.newPage();
            double y = listReportMargins[1];
            canvas.setFont(font);
            QStringList headerLine = page.headerLine;
            // With two sets, the first data page fills sheets 1 and 2 and the second one sheets 3
            // and 4, so the number made by the builder is replaced by the sheet's.
            if (plan.groups.size() > 1 && !headerLine.isEmpty())
                headerLine[0] = reporttexts::page + u' ' + QString::number(sheet);
            canvas.spreadLine(QRectF(left, y, right - left, h), headerLine, {2, 4}); // the fund, the title
            y += h;
            if (page.filterLine) {
                // The filter's text is printed with the first set alone, but its line is left free
                // on the others so that the same row stands at the same height on each.
                if (k == 0) {
                    canvas.setFont(filterFont);
                    canvas.text(QRectF(left, y, right - left, h), *page.filterLine, Qt::AlignLeft,
                                TextFit::elide);
                }
                y += h;
            }
            canvas.setFont(tableFont);
            const QList<CellBox> boxes = columnBoxes(plan, group, right);
            tableRow(canvas, boxes, y, h, page.tableHeader, {}, RowKind::header, plan, std::nullopt);
            y += h;
            for (const ListReportPage::Row& row : page.rows) {
                tableRow(canvas, boxes, y, h, row.cells, row.figures, RowKind::data, plan,
                         row.shaded ? std::optional<QColor>(shade) : std::nullopt);
                y += h;
            }
            tableRow(canvas, boxes, y, h, page.sumRow, {}, RowKind::sum, plan, std::nullopt);
        }
    }
}

ReportPainter listReportPainter(ListReport report) {
    // The painter owns its report, so it can be run after the caller's copy is gone.
    return [report = std::move(report)](QPagedPaintDevice& device) { paintListReport(device, report); };
}

QByteArray buildListReportPdf(const ListReport& report, const QPageLayout& format) {
    return renderReportPdf([&report](QPagedPaintDevice& device) { paintListReport(device, report); }, format,
                           report.title);
}

QString listReportFileName(const ListReport& report) {
    return reporttexts::productWord + u'_' + report.fileSlug + QStringLiteral(".pdf");
}

} // namespace pelvora
