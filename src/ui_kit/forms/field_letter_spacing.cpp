/*
 * Keeps a line edit's letter spacing in step with its text. The wanted spacing is stored as a
 * property on the field, and each text change decides again whether to apply it or zero.
 */
#include "ui_kit/forms/field_letter_spacing.h"

#include <QLineEdit>
#include <QStringView>
#include <QVariant>

namespace pelvora {

namespace {

constexpr const char* kSpacingProperty = "fieldLetterSpacing";

// Decoded to whole code points, so a character stored as a surrogate pair is classified by its
// real script.
bool hasJoiningScript(const QString& text) {
    for (const char32_t ch : QStringView(text).toUcs4()) {
        const QChar::Script script = QChar::script(ch);
        if (script == QChar::Script_Arabic || script == QChar::Script_Syriac || script == QChar::Script_Nko ||
            script == QChar::Script_Mongolian)
            return true;
    }
    return false;
}

void applySpacing(QLineEdit* field) {
    const double wanted = field->property(kSpacingProperty).toDouble();
    const QString& text = field->text();
    const double spacing = text.isEmpty() || hasJoiningScript(text) ? 0 : wanted;
    QFont font = field->font();
    // Skips a needless font change. The type is compared too, as a percentage spacing can hold the
    // same number.
    if (font.letterSpacingType() == QFont::AbsoluteSpacing && font.letterSpacing() == spacing)
        return;
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    field->setFont(font);
}

} // namespace

void setFieldLetterSpacing(QLineEdit* field, double spacing) {
    // Read before the property is set, because its presence marks the field as connected. Later
    // calls only replace the spacing and add no second connection.
    const bool attached = field->property(kSpacingProperty).isValid();
    field->setProperty(kSpacingProperty, spacing);
    if (!attached)
        QObject::connect(field, &QLineEdit::textChanged, field, [field] { applySpacing(field); });
    applySpacing(field);
}

} // namespace pelvora
