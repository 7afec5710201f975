#include "ui_kit/forms/multi_line_field.h"

#include "ui_kit/forms/typed_length_limit.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace pelvora {

namespace {

// The characters a key press puts in place of the selection: one for a line break, the typed text, or none
// (a shortcut, a move, a deletion).
qsizetype typedLength(const QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return modifiers == Qt::NoModifier ? 1 : 0;
    const QString text = event->text();
    if (text.isEmpty() || !(text.at(0).isPrint() || text.at(0) == u'\t'))
        return 0;
    return text.size();
}

} // namespace

MultiLineEdit::MultiLineEdit(int maxLength, QWidget* parent) : QPlainTextEdit(parent), maxLength_(maxLength) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Persian paragraphs, typed or set, start at the right: a plain text edit takes no alignment from the
    // layout direction and would lay each paragraph out from the left.
    QTextOption paragraphs = document()->defaultTextOption();
    paragraphs.setTextDirection(Qt::RightToLeft);
    paragraphs.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    document()->setDefaultTextOption(paragraphs);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { fitHeight(); });
    fitHeight();
}

void MultiLineEdit::setMinimumLines(int lines) {
    minimumLines_ = std::max(1, lines);
    fitHeight();
}

bool MultiLineEdit::isModified() const {
    return document()->isModified();
}

std::optional<QString> MultiLineEdit::lengthError() const {
    if (!isModified() || toPlainText().size() <= maxLength_)
        return std::nullopt;
    return tooLongMessage(maxLength_);
}

bool MultiLineEdit::takes(qsizetype inserted) {
    if (inserted <= 0)
        return true;
    const qsizetype length = std::max(0, document()->characterCount() - 1);
    const QTextCursor cursor = textCursor();
    const qsizetype after = length - (cursor.selectionEnd() - cursor.selectionStart()) + inserted;
    if (after <= std::max<qsizetype>(maxLength_, length))
        return true;
    emit refused(tooLongMessage(maxLength_));
    return false;
}

void MultiLineEdit::keyPressEvent(QKeyEvent* event) {
    if (!isReadOnly() && !takes(typedLength(event))) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MultiLineEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!isReadOnly() && !event->commitString().isEmpty() && !takes(event->commitString().size())) {
        // The composition goes on; only the text that would not fit is left out.
        QInputMethodEvent composing(event->preeditString(), event->attributes());
        QPlainTextEdit::inputMethodEvent(&composing);
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void MultiLineEdit::insertFromMimeData(const QMimeData* source) {
    if (source && source->hasText() && !isReadOnly()) {
        QString text = source->text();
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (!takes(text.size()))
            return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

void MultiLineEdit::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitHeight();
}

int MultiLineEdit::boxHeight() const {
    // The layout counts lines, each as high as the font's line spacing (its leading included); the view
    // wants a pixel to spare below the last one.
    const double laidOut = document()->documentLayout()->documentSize().height();
    const int lines = std::max(minimumLines_, int(std::ceil(laidOut)));
    const QMargins frame = contentsMargins();
    const QMargins inner = viewportMargins();
    return int(std::ceil(lines * QFontMetricsF(font()).lineSpacing() + 2 * document()->documentMargin())) +
           2 + frame.top() + frame.bottom() + inner.top() + inner.bottom();
}

void MultiLineEdit::fitHeight() {
    const int height = boxHeight();
    if (minimumHeight() != height || maximumHeight() != height)
        setFixedHeight(height);
}

QSize MultiLineEdit::sizeHint() const {
    return {QPlainTextEdit::sizeHint().width(), boxHeight()};
}

QSize MultiLineEdit::minimumSizeHint() const {
    return {QPlainTextEdit::minimumSizeHint().width(), boxHeight()};
}

MultiLineField::MultiLineField(const QString& label, int maxLength, QWidget* parent)
    : FormField(label, new MultiLineEdit(maxLength), parent), edit_(static_cast<MultiLineEdit*>(editor())) {
    connect(edit_, &MultiLineEdit::refused, this, &FormField::showRefusal);
    connect(edit_, &QPlainTextEdit::textChanged, this, [this] {
        updateLengthMessage();
        valueEdited();
    });
    // A text the program sets counts as unedited only once it is in: the flag is cleared after the change.
    connect(edit_->document(), &QTextDocument::modificationChanged, this, [this] { updateLengthMessage(); });
}

void MultiLineField::updateLengthMessage() {
    // As a line edit's: a text set over the limit is kept whole and says so; edited and left over it, the
    // error shows at once.
    const bool editable = edit_->isEnabled() && !edit_->isReadOnly();
    const bool over = edit_->toPlainText().size() > edit_->maxLength();
    setNote(editable && over && !edit_->isModified() ? std::optional(overLimitNote(edit_->maxLength()))
                                                     : std::nullopt);
    if (const std::optional<QString> tooLong = edit_->lengthError()) {
        setError(tooLong);
        lengthErrorShown_ = true;
    } else if (lengthErrorShown_) {
        lengthErrorShown_ = false;
        setError(std::nullopt);
    }
}

std::optional<QString> MultiLineField::editorError() const {
    return edit_->lengthError();
}

} // namespace pelvora
