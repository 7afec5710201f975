#include "ui_kit/forms/input_formatting.h"

#include <QLineEdit>

#include <algorithm>

namespace pelvora {

namespace {

TextEditValue valueOf(const QLineEdit* field) {
    return TextEditValue::withCaret(field->text(), field->cursorPosition());
}

} // namespace

void attachInputFormatter(QLineEdit* field, std::shared_ptr<const TextInputFormatter> formatter) {
    // `before` is the value ahead of the latest change, `now` the value after it, whichever of textChanged
    // and textEdited comes first.
    struct Values {
        TextEditValue before;
        TextEditValue now;
    };
    auto values = std::make_shared<Values>(Values{valueOf(field), valueOf(field)});
    QObject::connect(field, &QLineEdit::textChanged, field, [field, values](const QString&) {
        values->before = values->now;
        values->now = valueOf(field);
    });
    QObject::connect(field, &QLineEdit::textEdited, field, [field, formatter, values](const QString& text) {
        const TextEditValue base = values->now.text == text ? values->before : values->now;
        const TextEditValue next = TextEditValue::withCaret(text, field->cursorPosition());
        const TextEditValue shown = formatter->formatEdit(base, next);
        if (shown.text != text) {
            field->setText(shown.text);
            const int caret = shown.selection.isValid() ? shown.selection.extent : int(shown.text.size());
            field->setCursorPosition(std::clamp(caret, 0, int(shown.text.size())));
        }
        values->before = values->now = valueOf(field);
    });
}

} // namespace pelvora
