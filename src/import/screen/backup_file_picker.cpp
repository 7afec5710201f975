/*
 * Shows the open-file dialog and, once a path comes back, reads that file and hands its name and
 * bytes to the awaiting caller.
 */
#include "import/screen/backup_file_picker.h"

#include "import/backup/backup_file.h"
#include "ui_kit/dialogs/file_dialogs.h"

#include <QFileInfo>

namespace pelvora {

QCoro::Task<std::optional<PickedBackup>> DialogBackupFilePicker::pickBackup(QWidget* parent) {
    auto asking = askOpenFilePath(parent, QStringLiteral("انتخاب فایل پشتیبان"),
                                  QStringLiteral("فایل پشتیبان پلورا (*.plv)"));
    const std::optional<QString> path = co_await std::move(asking);
    if (!path)
        co_return std::nullopt;
    // A throw from readBackupFile reaches whoever awaits this task.
    co_return PickedBackup{QFileInfo(*path).fileName(), readBackupFile(*path)};
}

} // namespace pelvora
