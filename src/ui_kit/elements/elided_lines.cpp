/*
 * Breaks text into a limited number of lines and keeps a label's text cut to its current width.
 * The label holds the whole text in `full_` and cuts from that on each resize or font change, so
 * text lost in a narrow label comes back when it widens.
 */
#include "ui_kit/elements/elided_lines.h"

#include "core/l10n/persian_text.h"

#include <QEvent>
#include <QFontMetrics>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

namespace pelvora {

QString elidedLines(const QString& text, const QFont& font, int width, int maxLines) {
    if (width <= 0 || maxLines <= 0 || text.isEmpty())
        return text;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // With maxLines 2 this is the second line: it takes everything from its start on, not just
        // what the layout put there, so that the ellipsis appears when text is left over.
        if (lines.size() == maxLines - 1) {
            // The last line allowed: the rest of the text, cut when it does not fit.
            const QString rest = text.mid(line.textStart()).trimmed();
            lines.append(QFontMetrics(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines.join(QLatin1Char('\n'));
}

ElidedLinesLabel::ElidedLinesLabel(const QString& text, QWidget* parent)
    : QLabel(parent), full_(withoutBidiControls(text)) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setText(full_);
}

QSize ElidedLinesLabel::minimumSizeHint() const {
    return {0, fontMetrics().lineSpacing()};
}

void ElidedLinesLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    relayout();
}

void ElidedLinesLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        relayout();
}

void ElidedLinesLabel::relayout() {
    const QString shown = elidedLines(full_, font(), contentsRect().width());
    // Setting the text can trigger another layout pass; skipping equal text lets that settle.
    if (shown != text())
        setText(shown);
}

} // namespace pelvora
