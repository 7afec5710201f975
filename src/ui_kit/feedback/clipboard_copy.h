#pragma once

#include <QString>
#include <QWidget>

namespace pelvora {

// Puts the text on the clipboard; once that is done (from the event loop), "کپی شد." is shown for 1 second
// if the screen is still mounted. A screen that closed meanwhile gets the copy and no message.
void copyTextToClipboard(const QString& text, const QWidget* screen);

} // namespace pelvora
