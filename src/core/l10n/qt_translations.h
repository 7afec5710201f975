#pragma once

namespace pelvora {

// Installs Qt's own Persian texts (the file dialog, the context menu of text fields, the standard buttons),
// which Debian's qt6-translations-l10n puts in Qt's translations folder. Without them those texts stay
// English. Once, after the application is made; returns whether they were found.
bool installQtTranslations();

} // namespace pelvora
