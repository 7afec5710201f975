#pragma once

#include "ui_kit/feedback/async_button.h"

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

} // namespace pelvora::test
