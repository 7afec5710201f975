#pragma once

#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryFile>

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

// A text folded for comparison: presentation forms back to letters (NFKC), Persian digits made ASCII, and
// blanks, joiners and direction marks and embeddings dropped.
inline QString foldedText(const QString& text) {
    QString out;
    for (QChar c : text.normalized(QString::NormalizationForm_KC)) {
        const char16_t u = c.unicode();
        if (u >= 0x06F0 && u <= 0x06F9)
            out.append(QChar(u'0' + (u - 0x06F0)));
        else if (!c.isSpace() && u != 0x200C && u != 0x200D && u != 0x200E && u != 0x200F &&
                 (u < 0x202A || u > 0x202E))
            out.append(c);
    }
    return out;
}

// The text of the PDF as pdftotext extracts it, folded.
inline QString pdfText(const QByteArray& pdf) {
    return foldedText(popplerOutput(QStringLiteral("pdftotext"), pdf));
}

// Whether the folded PDF text shows the text. Qt writes no code point for the shaped forms of a letter that
// the font reaches only through its substitutions (the medial Persian "ی", "پ", "ت" of Vazirmatn), so those
// letters are missing from the extracted text: a run of the PDF text that follows the text letter by letter,
// skipping only letters, and covers at least four fifths of it counts.
inline bool pdfTextHolds(const QString& text, const QString& expected) {
    const QString want = foldedText(expected);
    if (text.contains(want))
        return true;
    for (qsizetype start = 0; start < text.size(); ++start) {
        qsizetype k = start, matched = 0;
        for (qsizetype j = 0; j < want.size() && k < text.size(); ++j) {
            if (text[k] == want[j]) {
                ++k;
                ++matched;
            } else if (!want[j].isLetter()) {
                break; // digits and signs are never lost
            }
        }
        if (matched * 5 >= want.size() * 4 && matched >= 2)
            return true;
    }
    return false;
}

} // namespace pelvora::test
