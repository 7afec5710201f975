#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>

namespace pelvora::test {

// Runs a poppler tool on the PDF bytes and gives its standard output.
inline QString popplerOutput(const QString& tool, const QByteArray& pdf, QStringList args = {}) {
    QTemporaryFile file;
    file.open();
    file.write(pdf);
    file.flush();
    QProcess process;
    args << file.fileName();
    if (tool == QStringLiteral("pdftotext"))
        args << QStringLiteral("-");
    process.start(tool, args);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline int pdfPageCount(const QByteArray& pdf) {
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                          .match(popplerOutput(QStringLiteral("pdfinfo"), pdf));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The document's title as pdfinfo reads it (its "Title:" line); empty when it has none.
inline QString pdfTitle(const QByteArray& pdf) {
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(?m)^Title:\\s+(.*)$"))
                                          .match(popplerOutput(QStringLiteral("pdfinfo"), pdf));
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// The text of the PDF as pdftotext reads it, as a search in a viewer or a copy into a spreadsheet gets it:
// only the direction embeddings pdftotext adds around each run are left out, and blanks and line breaks
// become one blank. Letters, non-joiners and digits are as extracted.
inline QString pdfText(const QByteArray& pdf) {
    QString text = popplerOutput(QStringLiteral("pdftotext"), pdf);
    text.remove(QRegularExpression(QStringLiteral("[\\x{202A}-\\x{202E}]")));
    return text.simplified();
}

// Whether the extracted text holds the text whole, blanks counted as one. A text with a digit (an amount
// with its unit, a date, "صفحه 2") is compared without its blanks: pdftotext sets the blank between a number
// and a word of the other direction at the far side of the number ("۶۰۰٬۰۰۰ ریال" reads " ۶۰۰٬۰۰۰ریال").
inline bool pdfTextHolds(const QString& text, const QString& expected) {
    if (std::none_of(expected.begin(), expected.end(), [](QChar c) { return c.isDigit(); }))
        return text.contains(expected.simplified());
    QString bare = text;
    QString want = expected;
    return bare.remove(u' ').contains(want.remove(u' '));
}

// The decoded data of every compressed stream of the PDF (page contents, the fonts' character maps).
inline QList<QByteArray> pdfStreams(const QByteArray& pdf) {
    QList<QByteArray> streams;
    const QByteArray open(">>\nstream\n"), close("\nendstream");
    for (qsizetype at = pdf.indexOf(open); at >= 0; at = pdf.indexOf(open, at)) {
        at += open.size();
        const qsizetype end = pdf.indexOf(close, at);
        if (end < 0)
            break;
        // qUncompress reads the size first and grows its buffer when the data is larger.
        QByteArray packed(4, '\0');
        const quint32 guess = quint32(end - at) * 16;
        for (int i = 0; i < 4; ++i)
            packed[i] = char(guess >> (24 - 8 * i));
        const QByteArray data = qUncompress(packed + pdf.mid(at, end - at));
        if (!data.isEmpty())
            streams.append(data);
        at = end;
    }
    return streams;
}

// The bytes of a file, empty when it cannot be read.
inline QByteArray readFileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A page of the PDF rendered by pdftoppm at `dpi` (page from 1); null when it cannot be rendered.
inline QImage pdfPageImage(const QByteArray& pdf, int page, int dpi) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("doc.pdf")));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(pdf);
    file.close();
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
                  QStringLiteral("-l"), QString::number(page), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), file.fileName(), dir.filePath(QStringLiteral("page"))});
    render.waitForFinished(60000);
    return QImage(dir.filePath(QStringLiteral("page.png")));
}

// The part of a page holding anything but white, as fractions of the page's width and height.
inline QRectF inkedPart(const QImage& page) {
    int left = page.width(), top = page.height(), right = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 235) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return {};
    return QRectF(double(left) / page.width(), double(top) / page.height(),
                  double(right - left + 1) / page.width(), double(bottom - top + 1) / page.height());
}

// With PELVORA_REPORTS_DIR set, keeps the document there under `name` for review (scripts/reports).
inline void keepForReview(const QString& name, const QByteArray& pdf) {
    const QString folder = qEnvironmentVariable("PELVORA_REPORTS_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(pdf);
}

} // namespace pelvora::test
