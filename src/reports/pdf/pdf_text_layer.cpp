/*
 * Rewrites a finished PDF so that the text copied or searched in it is the text that was drawn,
 * not what the font's glyphs suggest. mendPdfText splits the file into objects, walks each page's
 * content in step with the recorded runs and learns what each glyph code of each font stood for.
 * Those meanings become new ToUnicode maps, and a glyph whose text differs from its map's is
 * wrapped in an ActualText span. The file is then written again with fresh offsets. Where the
 * structure or the glyphs do not match the expectations, the result is nothing instead of a partly
 * mended file.
 */
#include "reports/pdf/pdf_text_layer.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <zlib.h>

#include <cstring>
#include <limits>
#include <vector>

namespace pelvora {

namespace {

// A document as Qt's writer lays it out: a head, numbered objects one after the other, one cross-reference
// table, the trailer.
struct PdfDocument {
    QByteArray head;
    QList<int> order;              // object numbers in file order
    QHash<int, QByteArray> bodies; // "N 0 obj … endobj\n"
    int size = 0;                  // entries of the cross-reference table
    QByteArray trailer;            // the trailer's dictionary
};

// Reads the digits at the start and ignores what follows: "\n5120\n%%EOF" gives 5120. Without a
// digit, or with a number too large for 64 bits, there is no value.
std::optional<qint64> leadingNumber(const QByteArray& text) {
    const QByteArray t = text.trimmed();
    qsizetype end = 0;
    while (end < t.size() && t[end] >= '0' && t[end] <= '9')
        ++end;
    bool ok = false;
    const qint64 n = t.left(end).toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<PdfDocument> readPdfDocument(const QByteArray& pdf) {
    // The last startxref is the one in force; the 9 skipped below are the length of that word.
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0)
        return std::nullopt;
    const std::optional<qint64> xref = leadingNumber(pdf.mid(startxref + 9, 32));
    // The offset must lie before startxref and lead to a plain table, so a file with a
    // cross-reference stream is refused here.
    if (!xref || *xref <= 0 || *xref >= startxref || !pdf.mid(*xref).startsWith("xref"))
        return std::nullopt;
    const qsizetype trailerAt = pdf.indexOf("trailer", *xref);
    if (trailerAt < 0 || trailerAt > startxref)
        return std::nullopt;
    // Sorted by file offset, because the table gives only where an object starts; its end is found
    // from the next one's start.
    QMap<qint64, int> byOffset;
    const QList<QByteArray> lines = pdf.mid(*xref + 4, trailerAt - *xref - 4).split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QList<QByteArray> head = lines[i].simplified().split(' ');
        if (head.size() == 1 && head[0].isEmpty())
            continue;
        if (head.size() != 2)
            return std::nullopt;
        const int first = head[0].toInt();
        const int count = head[1].toInt();
        // The entries stand on lines i + 1 to i + count, and all of them must exist before they
        // are read.
        if (count < 0 || i + count >= lines.size())
            return std::nullopt;
        for (int k = 0; k < count; ++k) {
            const QList<QByteArray> entry = lines.value(i + 1 + k).simplified().split(' ');
            if (entry.size() != 3)
                return std::nullopt;
            // Entries marked "f" are free numbers without an object, so they are left out.
            if (entry[2] == "n")
                byOffset.insert(entry[0].toLongLong(), first + k);
        }
        // Skips the entries just read; the loop's own step then reaches the next section's head.
        i += count;
    }
    if (byOffset.isEmpty() || byOffset.firstKey() <= 0)
        return std::nullopt;
    PdfDocument doc;
    doc.head = pdf.left(byOffset.firstKey());
    for (auto it = byOffset.constBegin(); it != byOffset.constEnd(); ++it) {
        const auto next = std::next(it);
        // An object reaches up to the next one's offset, and the last one up to the table. With
        // offsets 15 and 90 and the table at 200, the bodies are bytes 15 to 89 and 90 to 199.
        const qint64 end = next == byOffset.constEnd() ? *xref : next.key();
        if (end < it.key() || end > pdf.size())
            return std::nullopt;
        // A view of the document's own bytes, which outlive the mending.
        const QByteArray body = QByteArray::fromRawData(pdf.constData() + it.key(), end - it.key());
        // Each offset has to lead to the object the table names, which also catches a table that
        // is out of step with the file.
        if (!body.startsWith(QByteArray::number(it.value()) + " 0 obj"))
            return std::nullopt;
        doc.order.append(it.value());
        doc.bodies.insert(it.value(), body);
    }
    const QByteArray trailer = pdf.mid(trailerAt + 7, startxref - trailerAt - 7);
    const qsizetype open = trailer.indexOf("<<");
    const qsizetype close = trailer.lastIndexOf(">>");
    if (open < 0 || close < open)
        return std::nullopt;
    doc.trailer = trailer.mid(open, close + 2 - open);
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(QString::fromLatin1(doc.trailer));
    if (!size.hasMatch())
        return std::nullopt;
    // Numbers outside 1 to size - 1 are refused, as writePdfDocument makes entries for just that
    // range and would lose such an object.
    doc.size = size.captured(1).toInt();
    for (int number : std::as_const(doc.order))
        if (number <= 0 || number >= doc.size)
            return std::nullopt;
    return doc;
}

// Puts the objects out in their old order and notes where each now begins. The trailer is copied
// unchanged, which holds as long as bodies are replaced but no number is added beyond its /Size.
QByteArray writePdfDocument(const PdfDocument& doc) {
    QByteArray out;
    qsizetype size = doc.head.size() + 64 * qsizetype(doc.size) + doc.trailer.size() + 64;
    for (const QByteArray& body : doc.bodies)
        size += body.size();
    // One allocation for the whole file; 64 bytes per number is more than the 20 bytes of a table
    // entry.
    out.reserve(size);
    out += doc.head;
    QHash<int, qsizetype> offsets;
    for (int number : doc.order) {
        offsets.insert(number, out.size());
        out += doc.bodies.value(number);
    }
    const qsizetype xref = out.size();
    // Entry 0 is the head of the free list. Every entry must be exactly 20 bytes long, since
    // readers find entry N by multiplying.
    out += "xref\n0 " + QByteArray::number(doc.size) + "\n0000000000 65535 f \n";
    for (int number = 1; number < doc.size; ++number) {
        const auto found = offsets.constFind(number);
        // An offset of 1234 becomes "0000001234 00000 n " and a line end; a number without an
        // object is written as free.
        out += found == offsets.constEnd()
                   ? QByteArray("0000000000 65535 f \n")
                   : QByteArray::number(*found).rightJustified(10, '0') + " 00000 n \n";
    }
    out += "trailer\n" + doc.trailer + "\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// The dictionary of an object (what stands before its stream, or its whole content).
QString dictionaryOf(const QByteArray& body) {
    const qsizetype stream = body.indexOf("\nstream");
    // Latin-1 maps each byte to one character, so binary bytes in an object cannot spoil the
    // conversion.
    return QString::fromLatin1(stream < 0 ? body : body.left(stream));
}

// The object of the first "/Key N 0 R" in the dictionary.
std::optional<int> referenceIn(const QString& dictionary, const QString& key) {
    const QString name = u'/' + key;
    const qsizetype size = dictionary.size();
    // Returns the first position at or after `at` that is not blank; getting `at` back means there
    // was no blank, which the checks below use.
    const auto blanks = [&dictionary, size](qsizetype at) {
        qsizetype end = at;
        while (end < size && dictionary[end].isSpace())
            ++end;
        return end;
    };
    for (qsizetype from = dictionary.indexOf(name); from >= 0; from = dictionary.indexOf(name, from + 1)) {
        const qsizetype digits = blanks(from + name.size());
        // The name goes on, so it is another key: "/Length1 20 0 R" does not answer for "Length".
        if (digits == from + name.size())
            continue;
        qsizetype at = digits;
        while (at < size && dictionary[at].isDigit() && dictionary[at].unicode() < 128)
            ++at;
        if (at == digits)
            continue;
        // The rest must be " 0 R" with blanks between. "/Length 512 /Filter" fails here, because a
        // plain number is no reference, and the search goes on.
        const qsizetype zero = blanks(at);
        if (zero == at || zero >= size || dictionary[zero] != u'0')
            continue;
        const qsizetype r = blanks(zero + 1);
        if (r == zero + 1 || r >= size || dictionary[r] != u'R')
            continue;
        bool ok = false;
        const int number = QStringView(dictionary).sliced(digits, at - digits).toInt(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

// The decoded data of a stream object compressed with Flate; nothing for any other.
std::optional<QByteArray> inflated(const QByteArray& data) {
    // Zeroed fields make zlib use its own allocation functions.
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return std::nullopt;
    // Page contents shrink about fifteen times.
    QByteArray out(std::max<qsizetype>(4096, data.size() * 16), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    int status = Z_OK;
    while (status == Z_OK) {
        // The buffer is full but the stream has not ended, so it is doubled; beyond 1 GiB the
        // decoding is given up.
        if (z.total_out == uLong(out.size())) {
            if (out.size() > (qsizetype(1) << 30)) {
                status = Z_MEM_ERROR;
                break;
            }
            out.resize(out.size() * 2);
        }
        // Set anew in each round from total_out, because resize may have moved the buffer.
        z.next_out = reinterpret_cast<Bytef*>(out.data()) + z.total_out;
        z.avail_out = uInt(out.size() - qsizetype(z.total_out));
        status = inflate(&z, Z_NO_FLUSH);
    }
    const uLong produced = z.total_out;
    inflateEnd(&z);
    // Input that stops early ends the loop with a status other than Z_STREAM_END, and its partial
    // output is dropped.
    if (status != Z_STREAM_END)
        return std::nullopt;
    out.truncate(qsizetype(produced));
    return out;
}

QByteArray deflated(const QByteArray& data) {
    // compressBound gives the largest possible result; compress2 then puts the real size in the
    // same variable, to which the buffer is cut.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()), 6) != Z_OK)
        return {};
    out.truncate(qsizetype(size));
    return out;
}

std::optional<QByteArray> streamData(const PdfDocument& doc, int number) {
    const QByteArray body = doc.bodies.value(number);
    const qsizetype stream = body.indexOf("\nstream");
    if (stream < 0)
        return std::nullopt;
    // Steps over "\nstream" and the line end after it, either CR LF or LF, which does not belong
    // to the data.
    qsizetype start = stream + 7;
    if (start < body.size() && body[start] == '\r')
        ++start;
    if (start < body.size() && body[start] == '\n')
        ++start;
    const QString dictionary = dictionaryOf(body);
    if (!dictionary.contains(QStringLiteral("/FlateDecode")))
        return std::nullopt;
    qint64 length = -1;
    // The reference has to be tried first: the pattern for a direct length would also match
    // "/Length 12 0 R" and take object number 12 for the length.
    if (const std::optional<int> ref = referenceIn(dictionary, QStringLiteral("Length"))) {
        QByteArray value = doc.bodies.value(*ref);
        // Cuts the number out of a body such as "12 0 obj\n3456\nendobj", which gives 3456.
        value = value.mid(value.indexOf("obj") + 3);
        value.truncate(value.indexOf("endobj"));
        length = leadingNumber(value).value_or(-1);
    } else {
        static const QRegularExpression direct(QStringLiteral("/Length\\s+(\\d+)"));
        const QRegularExpressionMatch m = direct.match(dictionary);
        if (m.hasMatch())
            length = m.captured(1).toLongLong();
    }
    if (length < 0 || start + length > body.size())
        return std::nullopt;
    // The data is viewed in place without a copy; the body lives until inflated returns its own
    // buffer.
    return inflated(QByteArray::fromRawData(body.constData() + start, qsizetype(length)));
}

// Builds a complete replacement body with its length written directly, so no separate length
// object has to be kept in step with the new data.
QByteArray streamObject(int number, const QByteArray& data) {
    const QByteArray packed = deflated(data);
    return QByteArray::number(number) + " 0 obj\n<<\n/Length " + QByteArray::number(packed.size()) +
           "\n/Filter /FlateDecode\n>>\nstream\n" + packed + "\nendstream\nendobj\n";
}

// Four hex digits per UTF-16 unit, most significant first: U+0644 followed by U+0627 gives
// "06440627", and a character beyond U+FFFF gives its two surrogates.
QByteArray utf16Hex(const QString& text) {
    QByteArray hex;
    for (QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex;
}

QByteArray toUnicodeMap(const QMap<quint16, QString>& texts) {
    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    QList<QByteArray> entries;
    for (auto it = texts.constBegin(); it != texts.constEnd(); ++it)
        if (!it.value().isEmpty())
            entries.append('<' + QByteArray::number(it.key(), 16).rightJustified(4, '0').toUpper() + "> <" +
                           utf16Hex(it.value()) + ">\n");
    // A bfchar block may hold at most 100 entries, so 250 codes are written as blocks of 100, 100
    // and 50.
    for (qsizetype i = 0; i < entries.size(); i += 100) {
        const qsizetype n = std::min<qsizetype>(100, entries.size() - i);
        cmap += QByteArray::number(n) + " beginbfchar\n";
        for (qsizetype k = i; k < i + n; ++k)
            cmap += entries[k];
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return cmap;
}

// One page of the document: its content and the font objects by their resource names.
struct PdfPage {
    int contents = 0;
    QByteArray content;
    QList<std::pair<QByteArray, int>> fonts; // a page has few
};

// Follows the trailer's Root to the page tree and takes its Kids in order, so that page p here can
// be matched with page p of the drawn record.
std::optional<QList<PdfPage>> readPages(const PdfDocument& doc) {
    const std::optional<int> root = referenceIn(QString::fromLatin1(doc.trailer), QStringLiteral("Root"));
    if (!root)
        return std::nullopt;
    const std::optional<int> tree =
        referenceIn(dictionaryOf(doc.bodies.value(*root)), QStringLiteral("Pages"));
    if (!tree)
        return std::nullopt;
    const QString pagesDictionary = dictionaryOf(doc.bodies.value(*tree));
    const QRegularExpressionMatch kids =
        QRegularExpression(QStringLiteral("/Kids\\s*\\[([^\\]]*)\\]")).match(pagesDictionary);
    if (!kids.hasMatch())
        return std::nullopt;
    static const QRegularExpression reference(QStringLiteral("(\\d+)\\s+0\\s+R"));
    static const QRegularExpression fontEntry(QStringLiteral("/(\\w+)\\s+(\\d+)\\s+0\\s+R"));
    QList<PdfPage> pages;
    for (const QRegularExpressionMatch& kid : reference.globalMatch(kids.captured(1))) {
        const QString page = dictionaryOf(doc.bodies.value(kid.captured(1).toInt()));
        // The character after "/Page" tells a page from a "/Pages" node, so a tree with nested
        // nodes is refused.
        if (!page.contains(QStringLiteral("/Type /Page\n")) && !page.contains(QStringLiteral("/Type /Page ")))
            return std::nullopt;
        PdfPage p;
        const std::optional<int> contents = referenceIn(page, QStringLiteral("Contents"));
        if (!contents)
            return std::nullopt;
        p.contents = *contents;
        std::optional<QByteArray> content = streamData(doc, *contents);
        if (!content)
            return std::nullopt;
        p.content = std::move(*content);
        // The resources may stand in the page's dictionary itself or in an object of their own.
        QString resources = page;
        if (const std::optional<int> ref = referenceIn(page, QStringLiteral("Resources")))
            resources = dictionaryOf(doc.bodies.value(*ref));
        static const QRegularExpression fontList(QStringLiteral("/Font\\s*<<([^>]*)>>"));
        const QRegularExpressionMatch fonts = fontList.match(resources);
        // Names are kept without their slash, in the form shownGlyphs cuts from a Tf line.
        if (fonts.hasMatch())
            for (const QRegularExpressionMatch& f : fontEntry.globalMatch(fonts.captured(1)))
                p.fonts.append({f.captured(1).toLatin1(), f.captured(2).toInt()});
        pages.append(std::move(p));
    }
    return pages;
}

// A glyph shown by a text object: "x y Td <code> Tj".
std::optional<quint16> shownCode(QByteArrayView line) {
    if (!line.endsWith("> Tj"))
        return std::nullopt;
    const QByteArrayView head = line.chopped(4);
    const qsizetype open = head.lastIndexOf('<');
    if (open < 0 || open + 1 == head.size() || head.size() - open - 1 > 8)
        return std::nullopt;
    uint code = 0;
    for (const char c : head.sliced(open + 1)) {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : -1;
        if (digit < 0)
            return std::nullopt;
        code = code * 16 + uint(digit);
    }
    return code <= 0xFFFF ? std::optional<quint16>(quint16(code)) : std::nullopt;
}

// A glyph shown on a page outside a marked span (the second pass Qt writes for a synthesised bold is one):
// where its line starts in the page's content, its font object, its code and the drawn glyph it stands for.
struct ShownGlyph {
    qsizetype line = 0;
    qsizetype lineEnd = 0;
    int font = 0;
    quint16 code = 0;
    // Points into the runs given to shownGlyphs, so those must outlive the list.
    const DrawnGlyph* drawn = nullptr;
};

// Walks the text objects of a page alongside the drawn runs, line by line: nothing when the page does not
// hold the runs.
std::optional<std::vector<ShownGlyph>> shownGlyphs(const PdfPage& page, const QList<DrawnRun>& runs) {
    std::vector<ShownGlyph> shown;
    // Each BT opens the next run, and inRun counts the glyphs matched in it; every later check
    // compares these two with the record.
    qsizetype run = -1;
    qsizetype inRun = 0;
    bool inText = false;
    int spans = 0;
    int font = 0;
    const char* const data = page.content.constData();
    const qsizetype size = page.content.size();
    // The bound includes size, so a last line without a line end is handled too.
    for (qsizetype at = 0; at <= size;) {
        const void* const newline = at < size ? std::memchr(data + at, '\n', size_t(size - at)) : nullptr;
        const qsizetype end = newline ? static_cast<const char*>(newline) - data : size;
        const QByteArrayView line(data + at, end - at);
        const qsizetype start = at;
        at = end + 1;
        if (!inText) {
            if (line == "BT") {
                inText = true;
                ++run;
                inRun = 0;
                // The font is forgotten at each BT, so a text object must choose its own before it
                // shows a glyph.
                font = 0;
                if (run >= runs.size())
                    return std::nullopt;
            }
            continue;
        }
        if (line == "ET") {
            // At the end of a text object all glyphs of its run must have been met and each marked
            // span closed.
            if (inRun != runs[run].size() || spans != 0)
                return std::nullopt;
            inText = false;
        } else if (line.endsWith(" BDC")) {
            ++spans;
        } else if (line == "EMC") {
            --spans;
        } else if (line.contains(" Tf ")) {
            const qsizetype space = line.indexOf(' ');
            const QByteArrayView name = line.first(space).sliced(std::min<qsizetype>(1, space));
            font = 0;
            for (auto f = page.fonts.crbegin(); f != page.fonts.crend(); ++f) // the last of a name holds
                if (f->first == name) {
                    font = f->second;
                    break;
                }
        } else if (const std::optional<quint16> code = shownCode(line); code && spans == 0) {
            if (inRun >= runs[run].size() || font == 0)
                return std::nullopt;
            shown.push_back({start, end, font, *code, &runs[run][inRun]});
            ++inRun;
        }
    }
    // Runs left over mean that the page shows less than was recorded.
    if (inText || run + 1 != runs.size())
        return std::nullopt;
    return shown;
}

} // namespace

// Works in two rounds over the pages. The first collects the meaning of every code, and the
// content is changed only in the second, because a later page can still supply the text of a code
// that had none before.
std::optional<QByteArray> mendPdfText(const QByteArray& pdf, const DrawnTextRecord& record) {
    std::optional<PdfDocument> doc = readPdfDocument(pdf);
    if (!doc)
        return std::nullopt;
    std::optional<QList<PdfPage>> pages = readPages(*doc);
    if (!pages || pages->size() != record.pages().size())
        return std::nullopt;

    // What each glyph of each font stood for where it was first drawn with a text (by code); the glyph
    // behind each code must be the same wherever the code is shown.
    struct Meaning {
        bool seen = false;
        quint32 glyph = 0;
        QString text;
    };
    QHash<int, std::vector<Meaning>> meanings;
    std::vector<std::vector<ShownGlyph>> shown;
    shown.reserve(size_t(pages->size()));
    for (qsizetype p = 0; p < pages->size(); ++p) {
        std::optional<std::vector<ShownGlyph>> glyphs = shownGlyphs((*pages)[p], record.pages()[p]);
        if (!glyphs)
            return std::nullopt;
        std::vector<Meaning>* codes = nullptr;
        int codesFont = 0;
        for (const ShownGlyph& g : *glyphs) {
            // The font's table is looked up again only when the font changes. The pointer stays
            // good in between, as nothing else is inserted into the hash until then.
            if (!codes || g.font != codesFont) {
                codes = &meanings[g.font];
                codesFont = g.font;
            }
            // Grows the table to the highest code met; the reference to the entry is taken
            // afterwards, since resizing moves the entries.
            if (g.code >= codes->size())
                codes->resize(size_t(g.code) + 1);
            Meaning& m = (*codes)[g.code];
            if (!m.seen) {
                m = {true, g.drawn->glyph, g.drawn->text};
                continue;
            }
            // One code with two glyphs shows that the page and the record are out of step, so
            // nothing found so far can be relied on.
            if (m.glyph != g.drawn->glyph)
                return std::nullopt;
            // An empty text gives way to the first real one, while a real text is kept even if the
            // glyph is later drawn for another.
            if (m.text.isEmpty())
                m.text = g.drawn->text;
        }
        shown.push_back(std::move(*glyphs));
    }

    // Fonts without a ToUnicode map of their own say nothing: every glyph of theirs gets its ActualText.
    QHash<int, int> maps; // font object → its ToUnicode object
    for (auto it = meanings.constBegin(); it != meanings.constEnd(); ++it)
        if (const std::optional<int> map =
                referenceIn(dictionaryOf(doc->bodies.value(it.key())), QStringLiteral("ToUnicode"));
            map && doc->bodies.contains(*map))
            maps.insert(it.key(), *map);

    // A page whose glyphs all say what they stood for keeps its content as Qt wrote it.
    for (qsizetype p = 0; p < pages->size(); ++p) {
        const QByteArray& content = (*pages)[p].content;
        QByteArray mended;
        qsizetype copied = 0;
        bool changed = false;
        for (const ShownGlyph& g : shown[size_t(p)]) {
            const QString said = maps.contains(g.font) ? meanings[g.font][g.code].text : QString();
            // If a code first stood for "A" and is drawn elsewhere for "B", its map says "A" and
            // the second place needs a span. A glyph drawn with an empty text comes here as well.
            if (!said.isEmpty() && said == g.drawn->text)
                continue;
            if (!changed)
                mended.reserve(content.size() + 4096);
            changed = true;
            const QString& text = g.drawn->text;
            // Copies everything since the last mended glyph; this relies on the shown glyphs being
            // in the order of the content.
            mended.append(QByteArrayView(content).sliced(copied, g.line - copied));
            // FEFF marks the string as big-endian UTF-16, so U+0633 becomes <FEFF0633>. An empty
            // string makes the glyph add nothing to the extracted text.
            mended += "/Span << /ActualText <" + (text.isEmpty() ? QByteArray() : "FEFF" + utf16Hex(text)) +
                      "> >> BDC\n";
            mended.append(QByteArrayView(content).sliced(g.line, g.lineEnd - g.line));
            mended += "\nEMC";
            // The line end after the glyph is not yet copied, so it comes with the next piece and
            // closes the EMC line.
            copied = g.lineEnd;
        }
        if (!changed)
            continue;
        mended.append(QByteArrayView(content).sliced(copied));
        // The object keeps its number, so the page's reference to its contents stays right.
        doc->bodies.insert((*pages)[p].contents, streamObject((*pages)[p].contents, mended));
    }
    // Each map is replaced by one made of the codes shown on the pages, so that it says exactly
    // what the comparison above took it to say.
    for (auto it = maps.constBegin(); it != maps.constEnd(); ++it) {
        QMap<quint16, QString> texts;
        const std::vector<Meaning>& codes = meanings[it.key()];
        // Codes below the highest one that were never met have an unseen entry and are skipped.
        for (size_t c = 0; c < codes.size(); ++c)
            if (codes[c].seen)
                texts.insert(quint16(c), codes[c].text);
        doc->bodies.insert(it.value(), streamObject(it.value(), toUnicodeMap(texts)));
    }
    // The bodies left unchanged are still views into `pdf`; writing copies them, so the result
    // stands on its own.
    return writePdfDocument(*doc);
}

} // namespace pelvora
