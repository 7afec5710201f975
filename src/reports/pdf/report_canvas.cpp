#include "reports/pdf/report_canvas.h"

#include "core/base/image_compress.h"
#include "reports/pdf/report_texts.h"
#include "ui_kit/style/theme.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPrinter>
#include <QRawFont>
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
    return reportPdfBytes(layOutReport(paint, format), title);
}

void printReport(const ReportPainter& paint, QPrinter& printer) {
    printReportDocument(layOutReport(paint, printer.pageLayout()), printer);
}

ReportCanvas::ReportCanvas(QPagedPaintDevice& device)
    : device_(device), recording_(ReportRecording::of(device)),
      pageSize_(device.pageLayout().fullRectPoints().size()), scale_(device.logicalDpiX() / 72.0) {
    if (!recording_)
        throw std::logic_error("a report is laid out through layOutReport");
    // The reports keep their own margins from the paper's edge. Points are turned into device pixels here
    // rather than by scaling the painter, so that text is laid out at the device's size.
    offset_ = device.pageLayout().paintRectPoints().topLeft();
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
    font_ = font;
    font_.setPixelSize(std::max(1, qRound(font.pixelSize() * scale_)));
}

void ReportCanvas::setPixelSize(int pixels) {
    font_.setPixelSize(std::max(1, pixels));
}

void ReportCanvas::newPage() {
    recording_->newPage();
}

ReportCanvas::Shaped ReportCanvas::shaped(const QString& text, bool rightToLeft, int pixels) const {
    const ShapeKey key{text, pixels > 0 ? pixels : pixelSize(), rightToLeft};
    if (const auto found = shapes_.constFind(key); found != shapes_.constEnd())
        return *found;
    if (shapes_.size() >=
        2048) // a bound for a report of distinct texts, whose entries would only fill the heap
        shapes_.clear();
    QFont font = font_;
    font.setPixelSize(key.pixelSize);
    // The layout is needed only to measure the text and make its runs: the steps keep the runs alone.
    QTextLayout layout(text, font, &device_);
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    Shaped s;
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(1e6);
        s.width = line.naturalTextWidth();
        line.setLineWidth(s.width);
        s.height = line.height();
    }
    layout.endLayout();
    s.runs = std::make_shared<const QList<ShapedRun>>(makeRuns(layout, text));
    return *shapes_.emplace(key, std::move(s));
}

// What each glyph of the layout stands for. A run of as many glyphs as the text has characters is the text
// glyph by glyph (Qt gives a run's glyphs in reading order); otherwise each character is looked up. A
// non-joiner (shaped into the blank's glyph) is drawn with the font's own invisible glyph, and each further
// character of a right-to-left ligature ("لا") with an invisible glyph of its own at the ligature's left
// edge, a hundredth of the size apart: text extraction orders characters by their place on the line.
QList<ShapedRun> ReportCanvas::makeRuns(const QTextLayout& layout, const QString& text) const {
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
    QList<ShapedRun> out;
    for (qsizetype r = 0; r < runs.size(); ++r) {
        const QGlyphRun& run = runs[r];
        const QRawFont font = run.rawFont();
        const double nudge = font.pixelSize() * 0.01;
        const quint32 invisible = invisibleGlyph(font, QChar(0x200C));
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> places = run.positions();
        ShapedRun pdf;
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
        pdf.run.setRawFont(QRawFont()); // this thread's; the painting opens the face on its own
        pdf.face = reportFaceOf(font);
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
    if (!s.runs->isEmpty())
        recording_->document().add(ReportTextStep{origin, s.runs});
}

void ReportCanvas::text(const QRectF& box, const QString& text, Qt::Alignment align, TextFit fit) {
    if (text.isEmpty())
        return;
    const QRectF target = device(box);
    // A text without a right-to-left letter (an amount, a card number in groups, an IBAN) reads left to
    // right.
    const bool rightToLeft = hasRightToLeftLetter(text);
    const double width = shaped(text, rightToLeft).width;
    if (width <= target.width()) {
        draw(target, text, align, rightToLeft);
        return;
    }
    if (fit == TextFit::elide) {
        const QFontMetricsF metrics(font_, &device_);
        draw(target, metrics.elidedText(text, Qt::ElideRight, target.width()), align, rightToLeft);
        return;
    }
    const int pixels = pixelSize();
    int smaller = std::max(1, int(std::floor(pixels * target.width() / width)));
    while (smaller > 1 && shaped(text, rightToLeft, smaller).width > target.width())
        --smaller;
    setPixelSize(smaller);
    draw(target, text, align, rightToLeft);
    setPixelSize(pixels);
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
    recording_->document().add(ReportFillStep{device(box), colour});
}

void ReportCanvas::frame(const QRectF& box, double width) {
    recording_->document().add(ReportFrameStep{device(box), width * scale_});
}

void ReportCanvas::line(QPointF from, QPointF to, double width) {
    recording_->document().add(ReportLinesStep{{QLineF(device(from), device(to))}, width * scale_});
}

void ReportCanvas::lines(const QList<QLineF>& lines, double width) {
    if (lines.isEmpty())
        return;
    QList<QLineF> onDevice;
    onDevice.reserve(lines.size());
    for (const QLineF& l : lines)
        onDevice.append(QLineF(device(l.p1()), device(l.p2())));
    recording_->document().add(ReportLinesStep{std::move(onDevice), width * scale_});
}

void ReportCanvas::disc(const QRectF& box, const QColor& colour) {
    recording_->document().add(ReportDiscStep{device(box), colour});
}

void ReportCanvas::circlePicture(const QRectF& box, const QImage& picture, double dpi) {
    const int side = std::max(1, qRound(box.width() / 72.0 * dpi));
    // The covering square alone is scaled, to the size it is drawn at, whatever the picture's shape.
    const QRect part = coveringSource(picture.size(), QSizeF(side, side)).toAlignedRect() & picture.rect();
    const QImage cover =
        picture.copy(part).scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    recording_->document().add(ReportPictureStep{device(box), cover});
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
