/*
 * Limits what a user types without cutting what the program sets. The limit lives as a dynamic
 * property on the line edit, so the typing step, the error and the note all read the same number.
 * The field's modified flag then parts the two messages: at most one of them applies at a time.
 */
#include "ui_kit/forms/typed_length_limit.h"

#include "core/l10n/typed_number_rules.h"
#include "ui_kit/forms/input_formatting.h"

#include <QLineEdit>
#include <QVariant>

#include <limits>

namespace pelvora {

namespace {

constexpr const char* kLimitProperty = "typedMaxLength";
constexpr int kLineEditDefaultCap = 32767; // QLineEdit::maxLength of a new field

} // namespace

std::optional<QString> typedLengthRefusal(const QString& before, const QString& edited, int maxLength) {
    // With a limit of 10 and 15 characters already there, an edit to 14 or to another 15 passes,
    // while 16 is refused.
    if (edited.size() <= maxLength || edited.size() <= before.size())
        return std::nullopt;
    return tooLongMessage(maxLength);
}

QString tooLongMessage(int maxLength) {
    return tooManyCharactersRefusal(maxLength);
}

QString overLimitNote(int maxLength) {
    return QStringLiteral("این مقدار از %1 کاراکتر بلندتر است؛ تا آن را تغییر ندهید همان\u200cطور که هست "
                          "می\u200cماند.")
        .arg(maxLength);
}

void liftLineEditCap(QLineEdit* field) {
    if (field->maxLength() == kLineEditDefaultCap)
        field->setMaxLength(std::numeric_limits<int>::max());
}

void setTypedLengthLimit(QLineEdit* field, int maxLength) {
    // Asked before the property is written, because afterwards the field always has a limit. A
    // second call then only changes the number, which the step reads at each edit, and adds no
    // second step.
    const bool attached = typedLengthLimit(field).has_value();
    field->setProperty(kLimitProperty, maxLength);
    if (attached)
        return;
    field->setMaxLength(std::numeric_limits<int>::max());
    addTypedEditStep(field, TypedEditStage::limit,
                     [field](const TextEditValue& before, const TextEditValue& edited) -> TypedEditAnswer {
                         if (const std::optional<QString> refusal =
                                 typedLengthRefusal(before.text, edited.text, *typedLengthLimit(field)))
                             return TypedEditAnswer::refused(*refusal);
                         return edited;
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
    // setText clears the modified flag, so a value the program sets gives no error.
    if (!limit || !field->isModified() || field->text().size() <= *limit)
        return std::nullopt;
    return tooLongMessage(*limit);
}

std::optional<QString> typedLengthNote(const QLineEdit* field) {
    const std::optional<int> limit = typedLengthLimit(field);
    if (!limit || field->isModified() || field->isReadOnly() || field->text().size() <= *limit)
        return std::nullopt;
    return overLimitNote(*limit);
}

} // namespace pelvora
