#include "ui_kit/forms/typed_length_limit.h"

#include "ui_kit/forms/input_formatting.h"

#include <QLineEdit>
#include <QVariant>

#include <algorithm>

namespace pelvora {

namespace {

constexpr const char* kLimitProperty = "typedMaxLength";

} // namespace

void setTypedLengthLimit(QLineEdit* field, int maxLength) {
    const bool attached = typedLengthLimit(field).has_value();
    field->setProperty(kLimitProperty, maxLength);
    if (attached)
        return;
    // The field's own cap is the largest, so that a set value is never cut.
    field->setMaxLength(32767);
    // After the formatting steps: the characters just put in before the caret are cut to what fits; a value
    // already over the limit (one the program set) may keep its length.
    addTypedEditStep(
        field, TypedEditStage::limit,
        [field](const TextEditValue& before, const TextEditValue& edited) -> TextEditValue {
            const int limit = int(std::max<qsizetype>(*typedLengthLimit(field), before.text.size()));
            const QString& text = edited.text;
            if (text.size() <= limit)
                return edited;
            const int caret = std::clamp(
                edited.selection.isValid() ? edited.selection.extent : int(text.size()), 0, int(text.size()));
            const int excess = int(text.size()) - limit;
            const int from = std::max(0, caret - excess);
            QString fitted = text;
            fitted.remove(from, caret - from);
            if (fitted.size() > limit)
                fitted.truncate(limit);
            return TextEditValue::withCaret(fitted, std::min<int>(from, int(fitted.size())));
        });
}

std::optional<int> typedLengthLimit(const QLineEdit* field) {
    const QVariant limit = field->property(kLimitProperty);
    if (!limit.isValid())
        return std::nullopt;
    return limit.toInt();
}

std::optional<QString> typedLengthError(const QLineEdit* field) {
    const std::optional<int> limit = typedLengthLimit(field);
    if (!limit || !field->isModified() || field->text().size() <= *limit)
        return std::nullopt;
    return QStringLiteral("حداکثر %1 کاراکتر").arg(*limit);
}

} // namespace pelvora
