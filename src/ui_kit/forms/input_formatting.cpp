#include "ui_kit/forms/input_formatting.h"

#include "core/l10n/typed_number_rules.h"
#include "ui_kit/forms/form_field.h"

#include <QLineEdit>
#include <QList>
#include <QToolTip>
#include <QValidator>

#include <algorithm>

namespace pelvora {

namespace {

TextEditValue shownValueOf(const QLineEdit* field) {
    TextEditValue value = TextEditValue::withCaret(field->text(), field->cursorPosition());
    if (field->hasSelectedText()) {
        const int start = field->selectionStart();
        const int end = start + int(field->selectionLength());
        // The caret stands at one end of the selection; the other end is where it was started.
        value.selection.extent = field->cursorPosition();
        value.selection.base = value.selection.extent == start ? end : start;
    }
    return value;
}

// The field's one validator: QLineEdit asks it about every change before it emits textEdited and
// textChanged, and takes the text it answers. A user's edit leaves the field modified (its undo state moved);
// setText never does, so a text the program sets passes untouched.
class TypedEditChain : public QValidator {
public:
    explicit TypedEditChain(QLineEdit* field)
        : QValidator(field), field_(field), before_(shownValueOf(field)), prior_(before_) {
        setObjectName(QStringLiteral("typedEditChain"));
        // What the field shows between edits; during an edit the field emits these only after validate.
        connect(field, &QLineEdit::textChanged, this, [this] {
            prior_ = before_;
            before_ = shownValueOf(field_);
        });
        const auto track = [this] { before_ = shownValueOf(field_); };
        connect(field, &QLineEdit::cursorPositionChanged, this, track);
        connect(field, &QLineEdit::selectionChanged, this, track);
        connect(field, &QLineEdit::textEdited, this, [this](const QString& text) { edited(text); });
    }

    static TypedEditChain* of(QLineEdit* field) {
        if (auto* chain = dynamic_cast<TypedEditChain*>(const_cast<QValidator*>(field->validator())))
            return chain;
        auto* chain = new TypedEditChain(field);
        field->setValidator(chain);
        return chain;
    }

    void add(TypedEditStage stage, TypedEditStep step) {
        (stage == TypedEditStage::format ? formats_ : limits_).append(std::move(step));
    }

    State validate(QString& input, int& pos) const override {
        // Also asked about the shown text (whether it is acceptable, at Enter and when the focus leaves).
        if (!field_->isModified() || input == before_.text)
            return Acceptable;
        const TypedEditAnswer answer = run(before_, TextEditValue::withCaret(input, pos));
        if (answer.refusal) {
            // The field undoes the edit itself: text, caret and undo state as they were, and no signal.
            showTypedEditRefusal(field_, *answer.refusal);
            return Invalid;
        }
        // An edit that takes characters away corrects the input: a refusal shown before has been answered.
        if (insertionOf(before_, TextEditValue::withCaret(input, pos)).removed > 0)
            clearTypedEditRefusal(field_);
        input = answer.value.text;
        pos = caretOf(answer.value);
        taken_ = input;
        return Acceptable;
    }

private:
    TypedEditAnswer run(const TextEditValue& before, TextEditValue value) const {
        for (const QList<TypedEditStep>* steps : {&formats_, &limits_})
            for (const TypedEditStep& step : *steps) {
                TypedEditAnswer answer = step(before, value);
                if (answer.refusal)
                    return answer;
                value = std::move(answer.value);
            }
        return value;
    }
    static int caretOf(const TextEditValue& value) {
        const int caret = value.selection.isValid() ? value.selection.extent : int(value.text.size());
        return std::clamp(caret, 0, int(value.text.size()));
    }

    void edited(const QString& text) {
        // Taking a changed text resets the field's undo state: it still counts as edited by the user.
        field_->setModified(true);
        if (text != field_->text() || text == taken_)
            return; // validate has run on this edit
        // textEdited emitted over a text the program set (as a test may do): the steps run now.
        const TextEditValue base = before_.text == text ? prior_ : before_;
        const TypedEditAnswer answer = run(base, TextEditValue::withCaret(text, field_->cursorPosition()));
        if (answer.refusal) {
            taken_ = base.text;
            field_->setText(base.text);
            field_->setCursorPosition(caretOf(base));
            field_->setModified(true);
            showTypedEditRefusal(field_, *answer.refusal);
            return;
        }
        const TextEditValue& value = answer.value;
        taken_ = value.text;
        if (value.text == text)
            return;
        field_->setText(value.text);
        field_->setCursorPosition(caretOf(value));
        field_->setModified(true);
    }

    QLineEdit* field_;
    TextEditValue before_;
    TextEditValue prior_; // what the field showed before its latest change
    QList<TypedEditStep> formats_;
    QList<TypedEditStep> limits_;
    mutable QString taken_; // the text the steps last answered
};

} // namespace

void addTypedEditStep(QLineEdit* field, TypedEditStage stage, TypedEditStep step) {
    TypedEditChain::of(field)->add(stage, std::move(step));
}

void attachInputFormatter(QLineEdit* field, std::shared_ptr<const TextInputFormatter> formatter) {
    addTypedEditStep(field, TypedEditStage::format,
                     [formatter = std::move(formatter)](const TextEditValue& before,
                                                        const TextEditValue& edited) -> TypedEditAnswer {
                         const TextEditReading reading = formatter->readEdit(before, edited);
                         if (reading.refusal)
                             return TypedEditAnswer::refused(*reading.refusal);
                         return formatter->formatEdit(before, reading.edit);
                     });
}

namespace {

FormField* frameOfTypedField(QLineEdit* field) {
    for (QWidget* frame = field->parentWidget(); frame; frame = frame->parentWidget())
        if (auto* formField = qobject_cast<FormField*>(frame))
            return formField;
    return nullptr;
}

} // namespace

void showTypedEditRefusal(QLineEdit* field, const QString& message) {
    if (FormField* frame = frameOfTypedField(field))
        frame->showRefusal(message);
    else
        QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), message, field);
}

void clearTypedEditRefusal(QLineEdit* field) {
    if (FormField* frame = frameOfTypedField(field))
        frame->clearRefusal();
}

} // namespace pelvora
