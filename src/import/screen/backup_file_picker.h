#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelvora {

struct PickedBackup {
    QString fileName; // without its folder
    QByteArray bytes;
};

// The open-file dialog for one backup file, behind an interface so that tests can answer for the user.
class BackupFilePicker {
public:
    virtual ~BackupFilePicker() = default;
    // None when the user cancels. A file over the size limit throws BackupFailure(tooLarge) unread.
    virtual QCoro::Task<std::optional<PickedBackup>> pickBackup(QWidget* parent) = 0;
};

// The platform's dialog, titled "Upload Data", for one ".plv" file; opened without blocking the event loop.
class DialogBackupFilePicker : public BackupFilePicker {
public:
    QCoro::Task<std::optional<PickedBackup>> pickBackup(QWidget* parent) override;
};

} // namespace pelvora
