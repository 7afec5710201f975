/*
 * Copies at once and leaves the message to a zero-delay timer.
 */
#include "ui_kit/feedback/clipboard_copy.h"

#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/navigation/route.h"
#include "ui_kit/style/theme.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

namespace pelvora {

void copyTextToClipboard(const QString& text, const QWidget* screen) {
    QGuiApplication::clipboard()->setText(text);
    QPointer<QWidget> target(const_cast<QWidget*>(screen));
    // The application is the timer's context instead of the screen, so whether the screen is
    // mounted is judged when the timer fires.
    QTimer::singleShot(0, QCoreApplication::instance(), [target] {
        if (isMounted(target))
            showInfoSnackBar(target, kit_texts::copied, theme::durations::copiedMessage);
    });
}

} // namespace pelvora
