#include "import/screen/backup_file_picker.h"

#include "import/backup/backup_file.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

#include <qcoro/qcorosignal.h>

namespace pelvora {

QCoro::Task<std::optional<PickedBackup>> DialogBackupFilePicker::pickBackup(QWidget* parent) {
    QPointer<QFileDialog> dialog = new QFileDialog(parent, QStringLiteral("Upload Data"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("Pelvora backup (*.plv)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    auto finishing = qCoro(dialog.data(), &QFileDialog::finished);
    const int result = co_await std::move(finishing);
    if (!dialog || result != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        co_return std::nullopt;
    const QString path = dialog->selectedFiles().first();
    co_return PickedBackup{QFileInfo(path).fileName(), readBackupFile(path)};
}

} // namespace pelvora
