/*
 * Stacks a label, an editor and one message line, and decides what that line holds. An error wins
 * over a note, and it can come from the editor itself, the form's validator, a refused edit or a
 * caller. Errors are stored through setError, which forgets where the last one came from;
 * showRefusal, validate and updateLengthMessage set their flag again afterwards, and the flag
 * decides which later change may remove the message. FormValidator runs the fields of a form
 * together and moves the focus.
 */
#include "ui_kit/forms/form_field.h"

#include "core/l10n/validators.h"
#include "ui_kit/accessibility/accessible_texts.h"
#include "ui_kit/forms/typed_length_limit.h"
#include "ui_kit/style/theme.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelvora {

// A line edit reports its changes through the connection made at the end; for another kind of
// editor nothing is connected here, so a subclass has to call valueEdited.
FormField::FormField(const QString& label, QWidget* editor, QWidget* parent)
    : QWidget(parent), label_(label), labelView_(new QLabel(this)), errorView_(new QLabel(this)),
      editor_(editor) {
    setObjectName(QStringLiteral("formField"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    labelView_->setTextFormat(Qt::PlainText);
    labelView_->setFont(theme::text::fieldLabel.font());
    labelView_->setStyleSheet(
        QStringLiteral("color:%1;").arg(theme::color(theme::colors::secondaryText).name()));
    labelView_->setBuddy(editor);
    // One height for the boxes of a form row, whichever font a box's text is set in: a line edit, a
    // drop-down, a boxed button (a choice opened in a dialog), or the line edit inside a box of several
    // parts.
    QWidget* box = editor;
    // A composite editor is searched one level deep. When it has no line edit as a direct child,
    // box becomes null and no minimum height is set.
    if (!qobject_cast<QLineEdit*>(editor) && !qobject_cast<QComboBox*>(editor) &&
        !qobject_cast<QPushButton*>(editor))
        box = editor->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    if (box)
        box->setMinimumHeight(theme::metrics::fieldBoxHeight);
    errorView_->setObjectName(QStringLiteral("fieldError"));
    errorView_->setTextFormat(Qt::PlainText);
    errorView_->setWordWrap(true);
    errorView_->setFont(theme::text::fieldError.font());
    errorView_->setStyleSheet(QStringLiteral("color:%1;").arg(theme::color(theme::colors::error).name()));
    errorView_->hide();
    column->addWidget(labelView_);
    column->addWidget(editor);
    column->addWidget(errorView_);
    // Taller than its content (a neighbour in its form row shows an error), the field keeps its label and
    // box at the top: the room is left under them.
    column->addStretch(1);
    updateLabel();
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        liftLineEditCap(line);
        connect(line, &QLineEdit::textChanged, this, &FormField::valueEdited);
    }
}

// setText resets a line edit's modified flag before textChanged is sent, which tells a set value
// from a typed one. The length message is updated even when validation at changes is off.
void FormField::valueEdited() {
    if (const auto* line = qobject_cast<const QLineEdit*>(editor_); line && !line->isModified())
        clearRefusal(); // a value the program set
    updateLengthMessage();
    if (!validatesOnChange_)
        return;
    // validate() would go through setError and wipe the refusal, so it is skipped while the value
    // has no error. The validator can run twice for one change and should have no side effects.
    if (refusalShown_ && !editorError() && !(validator_ && validator_()))
        return;
    validate();
}

// For a line edit with a limit this method overwrites note_, so a text given to setNote lasts
// until the next change. A field that is not editable gets no note, but its length error still
// shows.
void FormField::updateLengthMessage() {
    const auto* line = qobject_cast<const QLineEdit*>(editor_);
    if (!line || !typedLengthLimit(line))
        return;
    note_ = editable_ ? typedLengthNote(line) : std::nullopt;
    if (const std::optional<QString> tooLong = typedLengthError(line)) {
        setError(tooLong);
        // Has to follow setError, which clears the flag.
        lengthErrorShown_ = true;
    } else if (lengthErrorShown_) {
        // Takes away an error that was about length. An error of another origin stays, and the
        // branch below refreshes just the note.
        setError(std::nullopt);
    } else {
        showMessage();
    }
}

void FormField::setRequired(bool required) {
    required_ = required;
    updateLabel();
}

void FormField::setRequiredMark(const QString& mark) {
    requiredMark_ = mark;
    updateLabel();
}

void FormField::setLabel(const QString& label) {
    label_ = label;
    updateLabel();
}

void FormField::setLabelShown(bool shown) {
    labelView_->setVisible(shown);
}

// The label is rebuilt because the required mark depends on editable_, and the length message
// because its note does too.
void FormField::setEditable(bool editable) {
    editable_ = editable;
    editor_->setEnabled(editable);
    updateLabel();
    updateLengthMessage();
}

QString FormField::labelText() const {
    return labelView_->text();
}

// A required field labelled "Amount" reads "Amount *" while editable, and "Amount" after
// setEditable(false).
void FormField::updateLabel() {
    labelView_->setText(required_ && editable_ ? label_ + requiredMark_ : label_);
    // The label names the editor for a screen reader (without the required mark, which its state tells);
    // a field shown without a label is named by its placeholder.
    const auto* line = qobject_cast<const QLineEdit*>(editor_);
    // With neither label nor placeholder the editor keeps the accessible name it had. A
    // placeholder set later is picked up at the next updateLabel.
    const QString name = !label_.isEmpty() ? label_ : line ? line->placeholderText() : QString();
    if (editor_ && !name.isEmpty())
        editor_->setAccessibleName(accessibleText(name));
}

// The length is tested first, so a text that is too long and also holds a bidi control reports its
// length.
std::optional<QString> FormField::editorError() const {
    const auto* line = qobject_cast<const QLineEdit*>(editor_);
    if (!line)
        return std::nullopt;
    if (std::optional<QString> tooLong = typedLengthError(line))
        return tooLong;
    return validateNoBidiControls(line->text());
}

// The editor's own error ends the check before validator_ is asked. Without a validator, a value
// that passes the editor's check is valid.
bool FormField::validate() {
    if (const std::optional<QString> own = editorError()) {
        setError(own);
        // A value too long goes with the edit that shortens it.
        const auto* line = qobject_cast<const QLineEdit*>(editor_);
        // For a bidi control in a text within the limit, typedLengthError is empty, the comparison
        // is false, and updateLengthMessage will not remove the message.
        lengthErrorShown_ = line && own == typedLengthError(line);
        return false;
    }
    setError(validator_ ? validator_() : std::nullopt);
    return !error_;
}

// Clears both origin flags, so a caller that needs one sets it after this call.
void FormField::setError(const std::optional<QString>& error) {
    error_ = error;
    refusalShown_ = false;
    lengthErrorShown_ = false;
    showMessage();
}

void FormField::showRefusal(const QString& message) {
    setError(message);
    refusalShown_ = true;
}

void FormField::clearRefusal() {
    if (refusalShown_)
        setError(std::nullopt);
}

void FormField::setNote(const std::optional<QString>& note) {
    note_ = note;
    showMessage();
}

// The note stays stored under an error and comes back once error_ is cleared, without a new
// setNote.
void FormField::showMessage() {
    const std::optional<QString>& shown = error_ ? error_ : note_;
    const QRgb colour = error_ ? theme::colors::error : theme::colors::secondaryText;
    const QString look = QStringLiteral("color:%1;").arg(theme::color(colour).name());
    // Setting a style sheet makes Qt style the label again, so an unchanged colour is skipped.
    if (errorView_->styleSheet() != look)
        errorView_->setStyleSheet(look);
    errorView_->setText(shown.value_or(QString()));
    errorView_->setVisible(shown.has_value());
    if (editor_)
        editor_->setAccessibleDescription(accessibleText(shown.value_or(QString())));
}

// Goes on after a failure so that the other invalid fields show their errors too. "First" means
// the order of add, which need not be the order on screen. Destroyed fields read as null and are
// skipped; a form without fields is valid.
bool FormValidator::validate() {
    bool valid = true;
    FormField* firstInvalid = nullptr;
    for (const QPointer<FormField>& field : fields_) {
        if (!field)
            continue;
        if (!field->validate()) {
            valid = false;
            if (!firstInvalid)
                firstInvalid = field;
        }
    }
    if (firstInvalid)
        firstInvalid->editor()->setFocus();
    return valid;
}

// Also ends a standing refusal, since setError resets its flag; a stored note shows again.
void FormValidator::clearErrors() {
    for (const QPointer<FormField>& field : fields_)
        if (field)
            field->setError(std::nullopt);
}

// setText also resets the modified flag, so a FormField around the edit takes the clearing as a
// value set by the program.
void clearTextField(QLineEdit* field) {
    field->setText(QString());
    field->setCursorPosition(0);
    field->deselect();
}

} // namespace pelvora
