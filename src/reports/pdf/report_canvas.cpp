#include "reports/pdf/report_canvas.h"

#include "reports/pdf/report_texts.h"
#include "ui_kit/style/theme.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QRawFont>
#include <QSaveFile>
#include <QTextOption>

#include <algorithm>
#include <cmath>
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

// The characters of a text, a surrogate pair kept whole.
QStringList codePoints(const QString& text) {
    QStringList points;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        points.append(text.mid(i, n));
        i += n - 1;
    }
    return points;
}

// The font's own glyph for a character when it draws nothing (no advance); 0 when it has none.
quint32 invisibleGlyph(const QRawFont& font, QChar c) {
    const QList<quint32> glyphs = font.glyphIndexesForString(QString(c));
    if (glyphs.size() != 1 || glyphs[0] == 0)
        return 0;
    return font.advancesForGlyphIndexes(glyphs).value(0).x() == 0 ? glyphs[0] : 0;
}

// The two lines of a text broken at the blank that makes the wider one narrowest, by a width measure.
template <class Width> std::pair<QString, QString> twoLines(const QString& text, Width width) {
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    std::pair<QString, QString> best{text, QString()};
    double narrowest = width(text);
    for (qsizetype k = 1; k < words.size(); ++k) {
        const QString first = words.mid(0, k).join(u' ');
        const QString second = words.mid(k).join(u' ');
        const double wider = std::max(width(first), width(second));
        if (wider < narrowest || best.second.isEmpty()) {
            narrowest = wider;
            best = {first, second};
        }
    }
    return best;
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
    DrawnTextRecord record;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(288);
        writer.setPageLayout(format);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        writer.setTitle(title);
        writer.setCreator(reportAuthor());
        const DrawnTextRecording recording(writer, record);
        paint(writer);
    }
    return mendPdfText(bytes, record).value_or(bytes);
}

void printReport(const ReportPainter& paint, QPrinter& printer) {
    const QString path = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    if (path.isEmpty()) {
        paint(printer);
        return;
    }
    DrawnTextRecord record;
    {
        const DrawnTextRecording recording(printer, record);
        paint(printer); // the printer has written and closed its file when the painting ends
    }
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly))
        return;
    const std::optional<QByteArray> mended = mendPdfText(written.readAll(), record);
    written.close();
    if (!mended)
        return;
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(*mended) == mended->size())
        file.commit();
}

ReportCanvas::ReportCanvas(QPagedPaintDevice& device)
    : device_(device), record_(DrawnTextRecording::of(device)),
      pageSize_(device.pageLayout().fullRectPoints().size()), scale_(device.logicalDpiX() / 72.0) {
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
    fontSizePt_ = font.pixelSize();
    QFont scaled = font;
    scaled.setPixelSize(std::max(1, qRound(font.pixelSize() * scale_)));
    painter_.setFont(scaled);
}

void ReportCanvas::setPixelSize(int pixels) {
    QFont font = painter_.font();
    font.setPixelSize(std::max(1, pixels));
    painter_.setFont(font);
}

void ReportCanvas::newPage() {
    device_.newPage();
    if (record_)
        record_->newPage();
}

ReportCanvas::Shaped ReportCanvas::shaped(const QString& text, bool rightToLeft, int pixels) const {
    const ShapeKey key{text, pixels > 0 ? pixels : pixelSize(), rightToLeft};
    if (const auto found = shapes_.constFind(key); found != shapes_.constEnd())
        return *found;
    if (shapes_.size() >=
        2048) // a bound for a report of distinct texts, whose entries would only fill the heap
        shapes_.clear();
    QFont font = painter_.font();
    font.setPixelSize(key.pixelSize);
    Shaped s;
    s.layout = std::make_shared<QTextLayout>(text, font, painter_.device());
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
    if (record_) {
        s.pdfRuns = std::make_shared<const QList<PdfRun>>(makePdfRuns(*s.layout, text));
        s.layout.reset(); // a document of its own draws the runs alone
    }
    return *shapes_.emplace(key, std::move(s));
}

// What each glyph of the layout stands for. A run of as many glyphs as the text has characters is the text
// glyph by glyph (Qt gives a run's glyphs in reading order); otherwise each character is looked up. A
// non-joiner (shaped into the blank's glyph) is drawn with the font's own invisible glyph, and each further
// character of a right-to-left ligature ("لا") with an invisible glyph of its own at the ligature's left
// edge, a hundredth of the size apart: text extraction orders characters by their place on the line.
QList<ReportCanvas::PdfRun> ReportCanvas::makePdfRuns(const QTextLayout& layout, const QString& text) const {
    const QList<QGlyphRun> runs = layout.glyphRuns();
    QList<QStringList> texts;
    for (const QGlyphRun& run : runs)
        texts.append(QStringList(run.glyphIndexes().size()));
    if (runs.size() == 1 && runs[0].glyphIndexes().size() == text.size()) {
        for (qsizetype i = 0; i < text.size(); ++i)
            texts[0][i] = QString(text[i]);
    } else {
        // The glyphs of a piece [from, from + length) of the text, found in the line's runs by glyph and
        // place, each standing for the piece's character at its index (`oneToOne`) or for the whole piece.
        const auto standFor = [&](const QGlyphRun& piece, qsizetype from, qsizetype length, bool oneToOne) {
            const QList<quint32> pieceGlyphs = piece.glyphIndexes();
            const QList<QPointF> piecePlaces = piece.positions();
            for (qsizetype r = 0; r < runs.size(); ++r) {
                if (runs[r].rawFont() != piece.rawFont())
                    continue;
                const QList<quint32> glyphs = runs[r].glyphIndexes();
                const QList<QPointF> places = runs[r].positions();
                for (qsizetype k = 0; k < pieceGlyphs.size(); ++k)
                    for (qsizetype g = 0; g < glyphs.size(); ++g)
                        if (glyphs[g] == pieceGlyphs[k] && places[g] == piecePlaces[k]) {
                            texts[r][g] += oneToOne ? QString(text[from + k]) : text.mid(from, length);
                            break;
                        }
            }
        };
        // A piece of one run with a glyph a character (no surrogate in it) is its text glyph by glyph, as a
        // whole line is; any other piece is halved, down to one character, whose glyphs each stand for it.
        const std::function<void(qsizetype, qsizetype)> assign = [&](qsizetype from, qsizetype length) {
            const bool oneCharacter = length == 1 || (length == 2 && text[from].isHighSurrogate());
            const QList<QGlyphRun> pieces = layout.glyphRuns(int(from), int(length));
            if (oneCharacter) {
                for (const QGlyphRun& piece : pieces)
                    standFor(piece, from, length, false);
                return;
            }
            const bool surrogate = std::any_of(text.cbegin() + from, text.cbegin() + from + length,
                                               [](QChar c) { return c.isSurrogate(); });
            if (pieces.size() == 1 && pieces[0].glyphIndexes().size() == length && !surrogate) {
                standFor(pieces[0], from, length, true);
                return;
            }
            qsizetype half = length / 2;
            if (text[from + half - 1].isHighSurrogate())
                ++half;
            assign(from, half);
            if (length > half)
                assign(from + half, length - half);
        };
        if (!text.isEmpty())
            assign(0, text.size());
    }
    QList<PdfRun> out;
    for (qsizetype r = 0; r < runs.size(); ++r) {
        const QGlyphRun& run = runs[r];
        const QRawFont font = run.rawFont();
        const double nudge = font.pixelSize() * 0.01;
        const quint32 invisible = invisibleGlyph(font, QChar(0x200C));
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> places = run.positions();
        PdfRun pdf;
        QList<quint32> drawnGlyphs;
        QList<QPointF> drawnPlaces;
        const auto add = [&](quint32 glyph, QPointF at, const QString& stands) {
            drawnGlyphs.append(glyph);
            drawnPlaces.append(at);
            pdf.glyphs.append({glyph, stands});
        };
        for (qsizetype g = 0; g < glyphs.size(); ++g) {
            const QString& stands = texts[r][g];
            QPointF at = places[g];
            quint32 glyph = glyphs[g];
            if (stands.size() == 1 && stands[0].category() == QChar::Other_Format)
                if (const quint32 own = invisibleGlyph(font, stands[0])) {
                    glyph = own;
                    at.rx() -= nudge;
                }
            const QStringList points = codePoints(stands);
            if (run.isRightToLeft() && points.size() > 1 && invisible) {
                add(glyph, at, points[0]);
                for (qsizetype j = 1; j < points.size(); ++j)
                    add(ligatureTailGlyph(font, points[j], invisible), at - QPointF(nudge * double(j), 0),
                        points[j]);
            } else {
                add(glyph, at, stands);
            }
        }
        pdf.run = run;
        pdf.run.setGlyphIndexes(drawnGlyphs);
        pdf.run.setPositions(drawnPlaces);
        out.append(std::move(pdf));
    }
    return out;
}

// Each further character of a ligature gets an invisible glyph of the font's own for it alone (none the
// non-joiner's), so that every glyph of the document stands for one text and its text layer needs no mark
// for it; when the font has no more of them, the non-joiner's (the text layer then marks it).
quint32 ReportCanvas::ligatureTailGlyph(const QRawFont& font, const QString& character,
                                        quint32 nonJoiner) const {
    QHash<QString, quint32>& tails = ligatureTails_[font.familyName() + u'/' + font.styleName()];
    if (const auto found = tails.constFind(character); found != tails.constEnd())
        return *found;
    static constexpr char16_t candidates[] = {0x200B, 0xFEFF, 0x200D, 0x200E, 0x200F,
                                              0x202A, 0x202B, 0x202C, 0x202D, 0x202E};
    quint32 chosen = nonJoiner;
    for (const char16_t c : candidates) {
        const quint32 glyph = invisibleGlyph(font, QChar(c));
        if (glyph != 0 && glyph != nonJoiner &&
            std::find(tails.cbegin(), tails.cend(), glyph) == tails.cend()) {
            chosen = glyph;
            break;
        }
    }
    tails.insert(character, chosen);
    return chosen;
}

// Left and right are the paper's, whatever the text's direction.
void ReportCanvas::draw(const QRectF& at, const QString& shown, Qt::Alignment alignment, bool rightToLeft) {
    const Shaped s = shaped(shown, rightToLeft);
    double x = at.left();
    if (alignment & Qt::AlignRight)
        x = at.right() - s.width;
    else if (alignment & Qt::AlignHCenter)
        x = at.center().x() - s.width / 2;
    const QPointF origin(x, at.top() + (at.height() - s.height) / 2);
    if (!record_ || !s.pdfRuns) {
        s.layout->draw(&painter_, origin);
        return;
    }
    for (const PdfRun& run : *s.pdfRuns) {
        if (run.glyphs.isEmpty())
            continue;
        painter_.drawGlyphRun(origin, run.run);
        record_->addRun(run.glyphs);
    }
}

void ReportCanvas::text(const QRectF& box, const QString& text, Qt::Alignment align, TextFit fit) {
    if (text.isEmpty())
        return;
    const QRectF target = device(box);
    painter_.setPen(Qt::black);
    // A text without a right-to-left letter (an amount, a card number in groups, an IBAN) reads left to
    // right.
    const bool rightToLeft = hasRightToLeftLetter(text);
    const double width = shaped(text, rightToLeft).width;
    if (width <= target.width()) {
        drawLine(target, text, align, rightToLeft, width);
        return;
    }
    if (fit == TextFit::elide) {
        const QFontMetricsF metrics(painter_.font(), painter_.device());
        draw(target, metrics.elidedText(text, Qt::ElideRight, target.width()), align, rightToLeft);
        return;
    }
    const int pixels = pixelSize();
    int smaller = std::max(1, int(std::floor(pixels * target.width() / width)));
    while (smaller > 1 && shaped(text, rightToLeft, smaller).width > target.width())
        --smaller;
    setPixelSize(smaller);
    drawLine(target, text, align, rightToLeft, shaped(text, rightToLeft).width);
    setPixelSize(pixels);
}

void ReportCanvas::drawLine(const QRectF& target, const QString& text, Qt::Alignment align, bool rightToLeft,
                            double width) {
    // A document of its own (a PDF) draws the line as it was laid out, blanks and all, so that its text
    // reads back in order; only the print preview needs the pieces below.
    if (!text.contains(u' ') || record_) {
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
    double total = blank * double(groups.size() - 1);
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

void ReportCanvas::wrappedText(const QRectF& box, const QString& text, double lineSizePt) {
    if (textWidth(text) <= box.width() || !text.trimmed().contains(u' ')) {
        this->text(box, text);
        return;
    }
    const auto [first, second] =
        twoLines(text, [this, lineSizePt](const QString& t) { return textWidth(t, lineSizePt); });
    const int pixels = pixelSize();
    setPixelSize(qRound(lineSizePt * scale_));
    const double half = box.height() / 2;
    this->text(QRectF(box.left(), box.top() + half * 0.08, box.width(), half), first);
    this->text(QRectF(box.left(), box.top() + half * 0.92, box.width(), half), second);
    setPixelSize(pixels);
}

double ReportCanvas::textWidth(const QString& text) const {
    return shaped(text, hasRightToLeftLetter(text)).width / scale_;
}

double ReportCanvas::textWidth(const QString& text, double sizePt) const {
    return shaped(text, hasRightToLeftLetter(text), std::max(1, qRound(sizePt * scale_))).width / scale_;
}

double ReportCanvas::wrappedWidth(const QString& text, double sizePt) const {
    const auto [first, second] =
        twoLines(text, [this, sizePt](const QString& t) { return textWidth(t, sizePt); });
    return std::max(textWidth(first, sizePt), second.isEmpty() ? 0.0 : textWidth(second, sizePt));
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

void ReportCanvas::lines(const QList<QLineF>& lines, double width) {
    if (lines.isEmpty())
        return;
    QList<QLineF> onDevice;
    onDevice.reserve(lines.size());
    for (const QLineF& l : lines)
        onDevice.append(QLineF(device(l.p1()), device(l.p2())));
    painter_.setPen(QPen(Qt::black, width * scale_));
    painter_.drawLines(onDevice);
}

void ReportCanvas::disc(const QRectF& box, const QColor& colour) {
    QPainterPath circle;
    circle.addEllipse(device(box));
    painter_.fillPath(circle, colour);
}

void ReportCanvas::circlePicture(const QRectF& box, const QImage& picture, double dpi) {
    const int side = std::max(1, qRound(box.width() / 72.0 * dpi));
    const QImage cover = picture.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRectF source((cover.width() - side) / 2.0, (cover.height() - side) / 2.0, side, side);
    QPainterPath circle;
    circle.addEllipse(device(box));
    painter_.save();
    painter_.setRenderHint(QPainter::SmoothPixmapTransform);
    painter_.setClipPath(circle);
    painter_.drawImage(device(box), cover, source);
    painter_.restore();
}

void ReportCanvas::spreadLine(const QRectF& box, const QStringList& texts, const QList<int>& elidable) {
    if (texts.isEmpty())
        return;
    const qsizetype n = texts.size();
    const double room = box.width() - 6.0 * double(n - 1); // at least 6 points between the texts
    const int pixels = pixelSize();
    QList<double> widths(n);
    const auto measure = [&] {
        double total = 0;
        for (qsizetype i = 0; i < n; ++i)
            total += widths[i] = textWidth(texts[i]);
        return total;
    };
    double total = measure();
    const int smallest = qRound(7 * scale_);
    if (total > room && pixels > smallest) {
        int smaller = std::max(smallest, int(std::floor(pixels * room / total)));
        setPixelSize(smaller);
        total = measure();
        while (total > room && smaller > smallest) {
            setPixelSize(--smaller);
            total = measure();
        }
    }
    if (total > room) { // the free texts give way
        double fixed = 0, free = 0;
        for (qsizetype i = 0; i < n; ++i)
            (elidable.contains(int(i)) ? free : fixed) += widths[i];
        const double share = free > 0 ? std::max(0.0, room - fixed) / free : 1;
        for (qsizetype i = 0; i < n; ++i)
            if (elidable.contains(int(i)))
                widths[i] *= std::min(1.0, share);
    }
    double used = 0;
    for (double w : widths)
        used += w;
    const double gap = n > 1 ? (box.width() - used) / double(n - 1) : 0;
    double right = box.right();
    for (qsizetype i = 0; i < n; ++i) {
        const QRectF slot(right - widths[i] - 0.25, box.top(), widths[i] + 0.5, box.height());
        text(slot, texts[i], n == 1 ? Qt::AlignCenter : Qt::AlignHCenter,
             elidable.contains(int(i)) ? TextFit::elide : TextFit::shrink);
        right -= widths[i] + gap;
    }
    setPixelSize(pixels);
}

} // namespace pelvora
