/*
 * Builds the program's icon from its PNG files and sets the desktop file name.
 */
#include "app/startup/app_icon.h"

#include "core/base/first_frame.h"

#include <QApplication>

namespace pelvora {

QIcon applicationIcon() {
    QIcon icon;
    // Size 16, for example, adds :/icons/pelvora-16.png as a 16 by 16 picture.
    for (int size : applicationIconSizes)
        icon.addFile(QStringLiteral(":/icons/pelvora-%1.png").arg(size), QSize(size, size));
    return icon;
}

void presentApplication() {
    QGuiApplication::setDesktopFileName(QStringLiteral("pelvora2"));
    afterFirstFrame([] { QApplication::setWindowIcon(applicationIcon()); });
}

} // namespace pelvora
