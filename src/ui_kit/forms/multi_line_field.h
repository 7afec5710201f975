#pragma once

#include "ui_kit/forms/form_field.h"

#include <QPlainTextEdit>
#include <QString>

#include <optional>

class QInputMethodEvent;
class QKeyEvent;
class QMimeData;

namespace pelvora {

// A text of several lines, laid out right to left: Enter (with or without Shift) inserts a line break, Tab
// and Backtab move the focus on. The box grows with its lines from `minimumLines`, so it never scrolls on
// its own; the form around it does.
//
// The length limit holds for what the user types, pastes, drops or composes: an edit that would take the
// text past the limit (past its present length, for a longer text the program set) is not taken at all, and
// `refused` carries the message. A text the program sets (setPlainText, setServerText) is shown whole and
// counts as unedited; edited and still over the limit, it answers lengthError.
class MultiLineEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MultiLineEdit(int maxLength, QWidget* parent = nullptr);

    int maxLength() const { return maxLength_; }
    void setMinimumLines(int lines);
    int minimumLines() const { return minimumLines_; }
    // Whether the user changed the text since the program last set it.
    bool isModified() const;
    // "Too long" when the user has edited a text that is over the limit; none otherwise.
    std::optional<QString> lengthError() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // An edit was not taken: it would have made the text too long.
    void refused(const QString& message);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void changeEvent(QEvent* event) override;

private:
    // Whether `inserted` characters put in place of the selection keep the text within the limit; emits
    // refused when they do not.
    bool takes(qsizetype inserted);
    int boxHeight() const;
    void fitHeight();

    int maxLength_;
    int minimumLines_ = 3;
};

// The form field of a MultiLineEdit: its label (with " *" while required and editable), the box and the
// message under it, as for a line edit with its typed length limit (typed_length_limit.h): a refused edit
// shows its message until the form validates the field, a text the program set over the limit has its note,
// and an edited text left over the limit its error, which also refuses saving (FormField::validate).
//
//     auto* notes = new MultiLineField(QStringLiteral("توضیحات"), 510, body);
//     grid->addWidget(notes, 2);                    // two columns wide
//     const QString typed = notes->text();          // the lines joined by "\n"
class MultiLineField : public FormField {
    Q_OBJECT
public:
    MultiLineField(const QString& label, int maxLength, QWidget* parent = nullptr);

    MultiLineEdit* textEdit() const { return edit_; }
    QString text() const { return edit_->toPlainText(); }

protected:
    std::optional<QString> editorError() const override;

private:
    void updateLengthMessage();

    MultiLineEdit* edit_;
    bool lengthErrorShown_ = false;
};

} // namespace pelvora
