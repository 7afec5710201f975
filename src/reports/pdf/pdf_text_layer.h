#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace pelvora {

// The text layer of the report documents.
//
// Qt's PDF writer (6.4) says of each glyph of an embedded font only the first character that the font's
// character map gives it: the contextual alternates that shaping substitutes in Persian words have no
// character there and drop out of the text ("پیگیری" reads "یگ ری"), the joining forms read as presentation
// forms, and a non-joiner reads as the blank it is drawn with. The report canvas therefore records, run by
// run and glyph by glyph, the characters each glyph it draws stands for, and mendPdfText writes that into
// the document: each font's ToUnicode map from what its glyphs stood for, and an ActualText mark on every
// occurrence of a glyph that stood for something else there (one glyph drawn for two characters).
//
//   ReportPageWriter pages(document, writer); // report_document.h: the runs are recorded as drawn
//   pages.write();
//   const DrawnTextRecord record = pages.finish();
//   bytes = mendPdfText(bytes, record).value_or(bytes);

// One drawn glyph: its index in its font and the characters it stands for, in reading order (empty for the
// second glyph of a character drawn with two).
struct DrawnGlyph {
    quint32 glyph = 0;
    QString text;
};
// The glyphs of one drawn run (one text object of the document), in the order they were drawn.
using DrawnRun = QList<DrawnGlyph>;

class DrawnTextRecord {
public:
    void newPage() { pages_.append(QList<DrawnRun>()); }
    void addRun(DrawnRun run) { pages_.last().append(std::move(run)); }
    const QList<QList<DrawnRun>>& pages() const { return pages_; }

private:
    QList<QList<DrawnRun>> pages_{QList<DrawnRun>()};
};

// The document with its text layer written from the record; nothing when the document is not laid out as
// Qt's writer lays it out or does not hold what the record says was drawn (the document is then left as
// it is).
std::optional<QByteArray> mendPdfText(const QByteArray& pdf, const DrawnTextRecord& record);

} // namespace pelvora
