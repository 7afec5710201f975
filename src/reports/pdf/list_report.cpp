#include "reports/pdf/list_report.h"

#include "reports/pdf/report_texts.h"
#include "ui_kit/lists/list_texts.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace pelvora {

int ListReportLayout::pageFirstRow(int page) const {
    return page == 0 ? 0 : rowsPerPage * page - (hasFilter ? 1 : 0);
}

int ListReportLayout::pageEndRow(int page, int rowCount) const {
    return std::min(rowCount, rowsPerPage * (page + 1) - (hasFilter ? 1 : 0));
}

ListReportLayout layoutListReport(int rowCount, bool hasFilter, QSizeF pageSizePt) {
    ListReportLayout l;
    l.linesPerPage = std::max(4, int(std::floor((pageSizePt.height() - 52) / 20)));
    l.rowHeight = (pageSizePt.height() - 52) / l.linesPerPage;
    l.rowsPerPage = l.linesPerPage - 3;
    l.hasFilter = hasFilter;
    const int lines = rowCount + (hasFilter ? 1 : 0);
    l.pageCount = std::max(1, (lines + l.rowsPerPage - 1) / l.rowsPerPage);
    return l;
}

ListReportPages::ListReportPages(const ListReport& report, const ListReportLayout& layout, QString printDate)
    : report_(report), layout_(layout), printDate_(std::move(printDate)) {}

ListReportPage ListReportPages::next() {
    const int g = page_++;
    ListReportPage page;
    page.number = g + 1;
    page.headerLine = {reporttexts::page + u' ' + QString::number(g + 1), reporttexts::program,
                       report_.fundName, reporttexts::printDate + u' ' + printDate_, report_.title};
    if (g == 0 && report_.filterText)
        page.filterLine = report_.filterText;
    page.tableHeader.append(reporttexts::rowNumber);
    page.tableHeader += report_.columns;

    QMap<int, qint64> pageSums;
    const int end = layout_.pageEndRow(g, report_.rows.size());
    for (int i = layout_.pageFirstRow(g); i < end; ++i) {
        const ReportRow& row = report_.rows.at(i);
        ListReportPage::Row out;
        out.shaded = i % 2 == 1;
        out.cells.reserve(report_.columns.size() + 1);
        out.cells.append(QString::number(i + 1));
        out.figures.append(true);
        for (int c = 0; c < report_.columns.size(); ++c) {
            const std::optional<ReportValue> value = row.columnValue(report_.columns[c]);
            if (value)
                if (const auto* amount = std::get_if<qint64>(&*value))
                    pageSums[c] += *amount;
            out.cells.append(reportCellText(value, report_.currency));
            out.figures.append(reportValueIsFigure(value, out.cells.last()));
        }
        page.rows.append(std::move(out));
    }
    page.sumRow.append(list_texts::total);
    for (int c = 0; c < report_.columns.size(); ++c) {
        const auto found = pageSums.constFind(c);
        if (found == pageSums.constEnd()) {
            page.sumRow.append(QString());
            continue;
        }
        const qint64 running = totals_.value(c, 0) + *found;
        totals_[c] = running;
        page.sumRow.append(reportCellText(ReportValue(running), report_.currency));
    }
    return page;
}

namespace {

// The least width of a column at a size: its figures, its title broken where it must, and the first letters
// of its free texts (a name cut to its first letter says nothing).
double leastColumnWidth(const ListColumnNeeds& n, double scale) {
    return std::max({n.figures * scale, std::min(n.title * scale, n.wrappedTitle),
                     std::min(n.texts, listFreeTextLeast) * scale}) +
           listCellPadding;
}

// Its width with its free texts whole (the title still broken where it must), and with its title on one line.
double textColumnWidth(const ListColumnNeeds& n, double scale) {
    return std::max(leastColumnWidth(n, scale), n.texts * scale + listCellPadding);
}

double fullColumnWidth(const ListColumnNeeds& n, double scale) {
    return std::max(textColumnWidth(n, scale), n.title * scale + listCellPadding);
}

// Shares `room` among wants: each gets its want up to one level, the level as high as the room allows (a
// short want is met whole before a long one gets more). Returns what each gets.
QList<double> fillUpTo(const QList<double>& wants, double room) {
    QList<double> got(wants.size(), 0);
    QList<qsizetype> order(wants.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&wants](qsizetype a, qsizetype b) { return wants[a] < wants[b]; });
    double left = std::max(0.0, room);
    for (qsizetype k = 0; k < order.size(); ++k) {
        const double level = left / double(order.size() - k);
        const double give = std::min(wants[order[k]], level);
        got[order[k]] = give;
        left -= give;
    }
    return got;
}

// The widths of one set's columns in the room: each its least, then the free texts towards their widths,
// then the titles towards one line, then every column alike.
void shareColumnRoom(const QList<ListColumnNeeds>& needs, const QList<int>& group, double scale, double room,
                     ListColumnPlan& plan) {
    QList<double> widths, texts, titles;
    for (int c : group) {
        widths.append(leastColumnWidth(needs[c], scale));
        texts.append(textColumnWidth(needs[c], scale) - widths.last());
        titles.append(fullColumnWidth(needs[c], scale) - textColumnWidth(needs[c], scale));
    }
    double left = room;
    for (double w : std::as_const(widths))
        left -= w;
    for (const QList<double>* wants : {&texts, &titles}) {
        const QList<double> got = fillUpTo(*wants, left);
        for (qsizetype i = 0; i < got.size(); ++i) {
            widths[i] += got[i];
            left -= got[i];
        }
    }
    for (qsizetype i = 0; i < group.size(); ++i) {
        const int c = group[i];
        plan.widths[c] = widths[i] + std::max(0.0, left) / double(group.size());
        plan.wrapsTitle[c] = needs[c].title * scale + listCellPadding > plan.widths[c] + 1e-6;
    }
}

} // namespace

// The columns in their order, in sets of at most `capacity` points each (a column wider alone, a set of its
// own).
QList<QList<int>> columnSets(const QList<double>& widths, double capacity) {
    QList<QList<int>> sets{QList<int>()};
    double used = 0;
    for (int c = 0; c < widths.size(); ++c) {
        if (!sets.last().isEmpty() && used + widths[c] > capacity) {
            sets.append(QList<int>());
            used = 0;
        }
        sets.last().append(c);
        used += widths[c];
    }
    return sets;
}

ListColumnPlan planListColumns(const QList<ListColumnNeeds>& needs, double numberWidth, double width) {
    ListColumnPlan plan;
    plan.widths = QList<double>(needs.size(), 0);
    plan.wrapsTitle = QList<bool>(needs.size(), false);
    QList<int> all;
    for (int c = 0; c < needs.size(); ++c)
        all.append(c);
    for (int size : {9, 8, 7}) {
        const double scale = size / 9.0;
        double least = numberWidth * scale;
        for (const ListColumnNeeds& n : needs)
            least += leastColumnWidth(n, scale);
        if (least <= width) {
            plan.fontSizePt = size;
            plan.numberWidth = numberWidth * scale;
            plan.groups = {all};
            break;
        }
    }
    if (plan.groups.isEmpty()) {
        // Too many columns for one page even in 7 points: sets of them in the table's own size, as few as
        // can be, each as wide as the others as far as can be.
        plan.fontSizePt = 9;
        plan.numberWidth = numberWidth;
        const double room = width - numberWidth;
        QList<double> least;
        double widest = 0;
        for (const ListColumnNeeds& n : needs) {
            least.append(leastColumnWidth(n, 1));
            widest = std::max(widest, least.last());
        }
        const qsizetype count = columnSets(least, room).size();
        double low = std::min(widest, room), high = room;
        for (int step = 0; step < 40; ++step) {
            const double middle = (low + high) / 2;
            (columnSets(least, middle).size() <= count ? high : low) = middle;
        }
        plan.groups = columnSets(least, high);
    }
    const double scale = plan.fontSizePt / 9.0;
    for (const QList<int>& group : std::as_const(plan.groups))
        shareColumnRoom(needs, group, scale, width - plan.numberWidth, plan);
    return plan;
}

} // namespace pelvora
