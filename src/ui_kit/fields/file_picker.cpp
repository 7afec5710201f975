#include "ui_kit/fields/file_picker.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

#include <qcoro/qcorosignal.h>

namespace pelvora {

std::optional<PickedFile> readPickedFile(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    const QFileInfo info(path);
    if (info.size() > ImageFilePicker::maxBytes)
        return PickedFile{{}, true};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(ImageFilePicker::maxBytes + 1);
    if (bytes.isEmpty())
        return std::nullopt;
    if (bytes.size() > ImageFilePicker::maxBytes)
        return PickedFile{{}, true}; // grew while being read
    return PickedFile{std::move(bytes), false};
}

QCoro::Task<std::optional<PickedFile>> DialogImageFilePicker::pickImage(QWidget* parent) {
    QPointer<QFileDialog> dialog = new QFileDialog(parent, QStringLiteral("Upload Image"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.heic)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    auto finishing = qCoro(dialog.data(), &QFileDialog::finished);
    const int result = co_await std::move(finishing);
    if (!dialog || result != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        co_return std::nullopt;
    const QString path = dialog->selectedFiles().first();
    co_return readPickedFile(path);
}

} // namespace pelvora
