#pragma once

#include <QIcon>
#include <QList>

namespace pelvora {

// The sizes the program's icon is drawn at (resources/icons, from pelvora.svg), in pixels.
inline const QList<int> applicationIconSizes{16, 24, 32, 48, 64, 128, 256};

// The program's icon, each size from its PNG (:/icons/pelvora-N.png): the program reads no SVG.
QIcon applicationIcon();

// The program's desktop file is pelvora2.desktop (installed with its icon, named pelvora2): the window
// names it, so that a desktop shows the entry's name and icon for it. Then, once the first frame is shown,
// the windows' icon (sent to the window system at every size, which the first frame need not wait for).
void presentApplication();

} // namespace pelvora
