#pragma once

#include "ui_kit/dialogs/app_dialog.h"

#include <memory>

namespace pelvora {

class UrlOpener;

// "درباره": what the program is, the site's address with the platform icons, the notice line of the current
// Jalali year, the program's version (QCoreApplication::applicationVersion, when set), the terms and privacy
// pages (opened through `opener`; null: not opened), and the licences page. Shown with showAppDialog.
class AboutDialog : public AppDialog {
    Q_OBJECT
public:
    explicit AboutDialog(const std::shared_ptr<UrlOpener>& opener, QWidget* parent = nullptr);
};

// The notice line of the about dialog for a Jalali year.
QString aboutNoticeText(int jalaliYear);
// The version line of the about dialog.
QString aboutVersionText(const QString& version);

} // namespace pelvora
