#include "ui_kit/forms/typed_length_limit.h"

#include <QLineEdit>
#include <QVariant>

#include <algorithm>
#include <memory>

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
    // The text before the user's latest edit: a text the program sets (which leaves the field unmodified),
    // or what the last edit left.
    auto before = std::make_shared<QString>(field->text());
    QObject::connect(field, &QLineEdit::textChanged, field, [field, before](const QString& text) {
        if (!field->isModified())
            *before = text;
    });
    QObject::connect(field, &QLineEdit::textEdited, field, [field, before](const QString& text) {
        const int limit = int(std::max<qsizetype>(*typedLengthLimit(field), before->size()));
        if (text.size() > limit) {
            // The characters just put in before the cursor are cut to what fits.
            const int caret = field->cursorPosition();
            const int excess = int(text.size()) - limit;
            const int from = std::max(0, caret - excess);
            QString fitted = text;
            fitted.remove(from, caret - from);
            if (fitted.size() > limit)
                fitted.truncate(limit);
            field->setText(fitted);
            field->setCursorPosition(std::min<int>(from, int(fitted.size())));
            field->setModified(true);
        }
        *before = field->text();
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
