// Gallery states of the first-generation import: the screen before and after its conditions are accepted, the
// confirmation and the upload's progress.
#include "gallery_states.h"

#include "api/funds/fund_account_repository.h"
#include "gallery_demo_repositories.h"
#include "import/backup/import_v1_api.h"
#include "import/backup/import_v1_service.h"
#include "import/screen/backup_file_picker.h"
#include "import/screen/import_confirm_dialog.h"
#include "import/screen/import_v1_screen.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/navigation/navigator.h"

#include <QApplication>
#include <QMouseEvent>

namespace pelvora::gallery {

namespace {

// Shows the import screen, its confirmation dialog and its upload progress without a real backup
// file. pushScreen is the common step: it builds the screen over demo accounts and a picker that
// returns no file, and on request accepts the conditions by sending a mouse event to the row. The
// confirmation and progress states then put their own layer over the accepted screen.
class NoPicker : public BackupFilePicker {
public:
    QCoro::Task<std::optional<PickedBackup>> pickBackup(QWidget*) override { co_return std::nullopt; }
};

// Shared by the screen and the confirmation dialog, so both name the same fund.
const QString importFundName = QStringLiteral("صندوق قرض‌الحسنه خانواده");

ImportV1Screen* pushScreen(Navigator* nav, bool accepted) {
    auto service = std::make_shared<ImportV1Service>(nullptr, nullptr, QByteArray(16, '\0'));
    // The 7 given here is repeated in the call to demoFundAccounts, and the two have to stay equal
    // for the accounts to belong to the screen's fund.
    auto* screen = new ImportV1Screen(
        7, importFundName,
        {service,
         AccountDropdownUseCases::over(demoFundAccounts(
             {{4, QStringLiteral("حساب قرض‌الحسنه ملت")}, {5, QStringLiteral("صندوق")}},
             7))},
        std::make_shared<NoPicker>());
    nav->pushRoute(screen);
    if (accepted) {
        // A tap on the row once it is laid out on screen.
        whenReady(
            screen,
            [screen] { return screen->acceptRow()->isVisible() && screen->acceptRow()->height() > 0; },
            [screen] {
                QWidget* row = screen->acceptRow();
                // A point inside the row, 20 from its left edge and halfway down: a row 48 high
                // gives (20, 24).
                const QPointF at(20, row->height() / 2.0);
                QMouseEvent release(QEvent::MouseButtonRelease, at, row->mapToGlobal(at), Qt::LeftButton,
                                    Qt::NoButton, Qt::NoModifier);
                // sendEvent delivers at once and does not take ownership, so the event can live on
                // the stack.
                QApplication::sendEvent(row, &release);
            });
    }
    return screen;
}

} // namespace

QList<GalleryState> importGalleryStates() {
    return {
        {QStringLiteral("import-v1-disabled"), QStringLiteral("انتقال اطلاعات پلورا ۱"),
         [](Navigator* nav) { pushScreen(nav, false); }},
        {QStringLiteral("import-v1-enabled"), QStringLiteral("انتقال اطلاعات پلورا ۱: شرایط پذیرفته"),
         [](Navigator* nav) { pushScreen(nav, true); }},
        {QStringLiteral("import-confirm"), QStringLiteral("تایید بارگذاری فایل پشتیبان"),
         [](Navigator* nav) {
             pushScreen(nav, true);
             nav->pushRoute(new ImportConfirmDialog(importFundName,
                                                    QStringLiteral("حساب قرض‌الحسنه ملت"),
                                                    QStringLiteral("pelvora-backup-1402.plv")),
                            RouteOptions::overlay());
         }},
        {QStringLiteral("import-progress"), QStringLiteral("بارگذاری فایل پشتیبان"),
         [](Navigator* nav) {
             ImportV1Screen* screen = pushScreen(nav, true);
             // Static, so one upload object is kept alive for the whole run and shared by repeated
             // openings. Nothing here starts or advances it.
             static auto upload = std::make_shared<ImportUpload>();
             showUploadProgress(screen, upload);
         }},
    };
}

} // namespace pelvora::gallery
