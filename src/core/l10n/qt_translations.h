#pragma once

#include <QString>

namespace pelvora {

// Where Qt's own Persian texts (the file and print dialogs, the context menu of text fields, the standard
// buttons) are kept: inside the program, as Qt resources, copied from Debian's qt6-translations-l10n.
QString qtTranslationsFolder();

// Installs them. Once, after the application is made; returns whether they were loaded.
bool installQtTranslations();

} // namespace pelvora
