/*
 * Passes received text through a bidi helper before the widget gets it, isolating for a label and
 * only stripping for the two editors.
 */
#include "ui_kit/forms/server_text.h"

#include "core/l10n/persian_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace pelvora {

void setServerText(QLabel* label, const QString& text) {
    label->setText(isolatedText(text));
}

void setServerText(QLineEdit* field, const QString& text) {
    field->setText(withoutBidiControls(text));
}

void setServerText(QPlainTextEdit* field, const QString& text) {
    field->setPlainText(withoutBidiControls(text));
}

} // namespace pelvora
