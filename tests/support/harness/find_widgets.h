#pragma once

#include "ui_kit/feedback/async_button.h"
#include "ui_kit/forms/form_field.h"

#include <QLabel>
#include <QString>
#include <QWidget>

namespace pelvora::test {

// The first button of type B under `root` whose text is `text`; null when there is none.
template <class B = AsyncTextButton> B* buttonLabelled(QWidget* root, const QString& text) {
    for (B* button : root->findChildren<B*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Whether a label under `root` shows exactly `text`.
inline bool hasLabel(const QWidget* root, const QString& text) {
    for (const QLabel* label : root->findChildren<QLabel*>())
        if (label->text() == text)
            return true;
    return false;
}

// The form field that frames an editor; null when it stands in none.
inline FormField* formFieldOf(QWidget* editor) {
    for (QWidget* w = editor; w; w = w->parentWidget())
        if (auto* field = qobject_cast<FormField*>(w))
            return field;
    return nullptr;
}

} // namespace pelvora::test
