#include "reports/pdf/report_canvas.h"

#include "reports/pdf/report_texts.h"
#include "ui_kit/style/theme.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QTextOption>

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace pelvora {

namespace {

QString reportFontFamily() {
    static std::once_flag once;
    static QString family;
    std::call_once(once, [] {
        if (QFontDatabase::families().contains(theme::fontFamily)) {
            family = theme::fontFamily;
            return;
        }
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Vazirmatn-FD-Regular.ttf"));
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty())
            family = families.first();
    });
    return family;
}

} // namespace

QFont loadReportFont(int sizePt) {
    const QString family = reportFontFamily();
    if (family.isEmpty())
        throw std::runtime_error("the report font Vazirmatn FD could not be loaded");
    QFont font(family);
    font.setPixelSize(sizePt); // the canvas draws in points
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

QPageLayout a4PageFormat(QPageLayout::Orientation orientation) {
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

QString reportAuthor() {
    return QStringLiteral("Pelvora 2");
}

QByteArray renderReportPdf(const ReportPainter& paint, const QPageLayout& format, const QString& title) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(288);
        writer.setPageLayout(format);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        writer.setTitle(title);
        writer.setCreator(reportAuthor());
        paint(writer);
    }
    return bytes;
}

ReportCanvas::ReportCanvas(QPagedPaintDevice& device)
    : device_(device), pageSize_(device.pageLayout().fullRectPoints().size()),
      scale_(device.logicalDpiX() / 72.0) {
    if (!painter_.begin(&device))
        throw std::runtime_error("the report page cannot be painted");
    // The painter starts at the paintable rectangle; the reports keep their own margins from the paper's
    // edge. Points are turned into device pixels here rather than by scaling the painter, so that text is
    // laid out at the device's size (a 9-point font at 9 pixels loses its blanks in the print preview).
    offset_ = device.pageLayout().paintRectPoints().topLeft();
    painter_.setLayoutDirection(Qt::RightToLeft);
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

QRectF ReportCanvas::device(const QRectF& box) const {
    return QRectF((box.left() - offset_.x()) * scale_, (box.top() - offset_.y()) * scale_,
                  box.width() * scale_, box.height() * scale_);
}

QPointF ReportCanvas::device(QPointF point) const {
    return QPointF((point.x() - offset_.x()) * scale_, (point.y() - offset_.y()) * scale_);
}

void ReportCanvas::setFont(const QFont& font) {
    QFont scaled = font;
    scaled.setPixelSize(std::max(1, qRound(font.pixelSize() * scale_)));
    painter_.setFont(scaled);
}

void ReportCanvas::newPage() {
    device_.newPage();
}

namespace {

bool hasRightToLeftLetter(const QString& text) {
    for (QChar c : text) {
        const QChar::Direction d = c.direction();
        if (d == QChar::DirR || d == QChar::DirAL)
            return true;
    }
    return false;
}

// The words of a right-to-left line in their visual order from the right: each right-to-left word alone,
// consecutive left-to-right words (numbers, Latin) kept together in their own order.
QStringList visualGroups(const QString& text) {
    QStringList groups;
    bool lastLeftToRight = false;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        const bool leftToRight = !hasRightToLeftLetter(word);
        if (leftToRight && lastLeftToRight)
            groups.last() += u' ' + word;
        else
            groups.append(word);
        lastLeftToRight = leftToRight;
    }
    return groups;
}

} // namespace

const ReportCanvas::Shaped& ReportCanvas::shaped(const QString& text, bool rightToLeft) const {
    if (painter_.font() != shapedFont_) {
        shapedRightToLeft_.clear();
        shapedLeftToRight_.clear();
        shapedFont_ = painter_.font();
    }
    QHash<QString, Shaped>& cache = rightToLeft ? shapedRightToLeft_ : shapedLeftToRight_;
    if (const auto found = cache.constFind(text); found != cache.constEnd())
        return *found;
    if (cache.size() >= 8192) // a bound for a report of distinct texts
        cache.clear();
    Shaped s;
    s.layout = std::make_shared<QTextLayout>(text, painter_.font(), painter_.device());
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    s.layout->setTextOption(option);
    s.layout->setCacheEnabled(true);
    s.layout->beginLayout();
    QTextLine line = s.layout->createLine();
    if (line.isValid()) {
        line.setLineWidth(1e6);
        s.width = line.naturalTextWidth();
        line.setLineWidth(s.width);
        s.height = line.height();
    }
    s.layout->endLayout();
    return *cache.insert(text, std::move(s));
}

// Left and right are the paper's, whatever the text's direction.
void ReportCanvas::draw(const QRectF& at, const QString& shown, Qt::Alignment alignment, bool rightToLeft) {
    const Shaped& s = shaped(shown, rightToLeft);
    double x = at.left();
    if (alignment & Qt::AlignRight)
        x = at.right() - s.width;
    else if (alignment & Qt::AlignHCenter)
        x = at.center().x() - s.width / 2;
    s.layout->draw(&painter_, QPointF(x, at.top() + (at.height() - s.height) / 2));
}

void ReportCanvas::text(const QRectF& box, const QString& text, Qt::Alignment align) {
    if (text.isEmpty())
        return;
    const QRectF target = device(box);
    painter_.setPen(Qt::black);
    // A text without a right-to-left letter (an amount, a card number in groups, an IBAN) reads left to
    // right.
    const bool rightToLeft = hasRightToLeftLetter(text);
    const double width = shaped(text, rightToLeft).width;
    if (width > target.width()) {
        const QFontMetricsF metrics(painter_.font(), painter_.device());
        draw(target, metrics.elidedText(text, Qt::ElideRight, target.width()), align, rightToLeft);
        return;
    }
    if (!text.contains(u' ')) {
        draw(target, text, align, rightToLeft);
        return;
    }
    const double blank = QFontMetricsF(painter_.font(), painter_.device()).horizontalAdvance(u' ');
    if (!rightToLeft) { // the words from the left (a card number's groups keep their order in the preview
                        // too)
        const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
        double x = target.left();
        if (align & Qt::AlignRight)
            x = target.right() - width;
        else if (align & Qt::AlignHCenter)
            x = target.center().x() - width / 2;
        for (const QString& word : words) {
            const double w = shaped(word, false).width;
            draw(QRectF(x, target.top(), w + 1, target.height()), word, Qt::AlignLeft, false);
            x += w + blank;
        }
        return;
    }
    // A mixed line is placed piece by piece, so that the print preview (whose replay of a laid-out line drops
    // the blanks between a word and a number, and the direction of signs at their edges) shows what the
    // paper shows: word groups from the right, a sign at the edge of a word as a piece of its own.
    const QStringList groups = visualGroups(text);
    QList<QStringList> pieces; // each group's pieces from the right
    double total = blank * (groups.size() - 1);
    for (const QString& g : groups) {
        const bool rtl = hasRightToLeftLetter(g);
        qsizetype core = g.size();
        while (core > 1 && !g[core - 1].isLetterOrNumber())
            --core;
        qsizetype lead = 0;
        while (lead < core - 1 && !g[lead].isLetterOrNumber())
            ++lead;
        // Reading order: leading signs, the core, trailing signs; on paper from the right for a right-to-left
        // word, from the left for a left-to-right group.
        QStringList parts;
        if (lead > 0)
            parts.append(g.left(lead));
        parts.append(g.mid(lead, core - lead));
        if (core < g.size())
            parts.append(g.mid(core));
        if (!rtl)
            std::reverse(parts.begin(), parts.end());
        pieces.append(parts);
        total += shaped(g, rtl).width;
    }
    double right = target.right();
    if (align & Qt::AlignLeft)
        right = target.left() + total;
    else if (align & Qt::AlignHCenter)
        right = target.center().x() + total / 2;
    for (const QStringList& parts : pieces) {
        for (const QString& piece : parts) {
            const bool rtl = hasRightToLeftLetter(piece);
            const double w = shaped(piece, rtl).width;
            draw(QRectF(right - w, target.top(), w + 1, target.height()), piece, Qt::AlignRight, rtl);
            right -= w;
        }
        right -= blank;
    }
}

double ReportCanvas::textWidth(const QString& text) const {
    return shaped(text, hasRightToLeftLetter(text)).width / scale_;
}

void ReportCanvas::fill(const QRectF& box, const QColor& colour) {
    painter_.fillRect(device(box), colour);
}

void ReportCanvas::frame(const QRectF& box, double width) {
    painter_.setPen(QPen(Qt::black, width * scale_));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(device(box));
}

void ReportCanvas::line(QPointF from, QPointF to, double width) {
    painter_.setPen(QPen(Qt::black, width * scale_));
    painter_.drawLine(device(from), device(to));
}

void ReportCanvas::spreadLine(const QRectF& box, const QStringList& texts) {
    if (texts.isEmpty())
        return;
    double total = 0;
    QList<double> widths;
    for (const QString& t : texts) {
        widths.append(std::min(textWidth(t), box.width() / texts.size()));
        total += widths.last();
    }
    const double gap = texts.size() > 1 ? (box.width() - total) / (texts.size() - 1) : 0;
    double right = box.right();
    for (int i = 0; i < texts.size(); ++i) {
        const QRectF slot(right - widths[i], box.top(), widths[i], box.height());
        text(slot, texts[i], texts.size() == 1 ? Qt::AlignCenter : Qt::AlignHCenter);
        right -= widths[i] + gap;
    }
}

} // namespace pelvora
