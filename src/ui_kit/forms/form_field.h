#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace pelvora {

// The frame of one form field: the label above (with " *" when the field is required and editable), the
// editor, and the error text under it (shown only while there is one). An editor over its typed length
// limit (typed_length_limit.h, MultiLineField) is invalid before the validator is asked.
class FormField : public QWidget {
    Q_OBJECT
public:
    // Answers the error text for the current value, or none when it is valid.
    using Validator = std::function<std::optional<QString>()>;

    FormField(const QString& label, QWidget* editor, QWidget* parent = nullptr);

    void setRequired(bool required);
    // The text after the label of a required, editable field (" *" unless set).
    void setRequiredMark(const QString& mark);
    // Another label (a field whose name follows a choice of the form).
    void setLabel(const QString& label);
    // Hides the label above the editor (fields that show their name as a placeholder inside the box).
    void setLabelShown(bool shown);
    void setEditable(bool editable);
    void setValidator(Validator validator) { validator_ = std::move(validator); }
    // Validates at every change of the value (a text editor's text), not only when the form saves.
    void setValidatesOnChange(bool on) { validatesOnChange_ = on; }

    // Runs the validator, shows or clears the error, and answers whether the value is valid.
    bool validate();
    void setError(const std::optional<QString>& error);
    // The message of an edit the field refused (input_formatting.h), shown as its error until the user
    // corrects the input (clearRefusal), the program sets the value or the form validates the field; a
    // validation at each change that finds no error leaves it standing.
    void showRefusal(const QString& message);
    void clearRefusal();
    // A line under the editor, in the secondary colour, while no error shows (a line edit's note is its
    // typed length note: a value set over the limit is kept whole, and says so).
    void setNote(const std::optional<QString>& note);
    std::optional<QString> noteText() const { return note_; }

    QString labelText() const;
    std::optional<QString> errorText() const { return error_; }
    QWidget* editor() const { return editor_; }

protected:
    // The value changed: validates when asked to.
    void valueEdited();
    // The editor's own error, checked before the validator: by default a line edit over its typed length
    // limit or holding a bidi control (validateNoBidiControls).
    virtual std::optional<QString> editorError() const;

private:
    void updateLabel();
    void showMessage();
    // The line edit's length message after a change: the note of a set value over the limit, or at once
    // the error of an edited one.
    void updateLengthMessage();

    QString label_;
    QString requiredMark_ = QStringLiteral(" *");
    QLabel* labelView_;
    QLabel* errorView_;
    QWidget* editor_;
    Validator validator_;
    std::optional<QString> error_;
    std::optional<QString> note_;
    bool refusalShown_ = false;
    bool lengthErrorShown_ = false;
    bool required_ = false;
    bool editable_ = true;
    bool validatesOnChange_ = false;
};

// The form key: validates every field of a form at once before saving and puts the focus on the first
// invalid one.
class FormValidator {
public:
    void add(FormField* field) { fields_.append(field); }
    bool validate();
    void clearErrors();

private:
    QList<QPointer<FormField>> fields_;
};

// `clearTextField`: the empty text with the cursor at position 0.
void clearTextField(QLineEdit* field);

} // namespace pelvora
