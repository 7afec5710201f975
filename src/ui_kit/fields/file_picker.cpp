/*
 * Lets the user pick an image and reads it into memory under a size limit. A cancelled dialog ends
 * in none before any file is touched.
 */
#include "ui_kit/fields/file_picker.h"

#include <QFile>
#include <QFileInfo>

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
    // Asks for one byte beyond the limit, 20,971,521 in all, so a file that passed the size test
    // but has grown since is noticed; exactly 20,971,520 bytes are accepted.
    QByteArray bytes = file.read(ImageFilePicker::maxBytes + 1);
    if (bytes.isEmpty())
        return std::nullopt;
    if (bytes.size() > ImageFilePicker::maxBytes)
        return PickedFile{{}, true}; // grew while being read
    return PickedFile{std::move(bytes), false};
}

QCoro::Task<std::optional<PickedFile>> DialogImageFilePicker::pickImage(QWidget* parent) {
    auto asking = askOpenFilePath(parent, QStringLiteral("انتخاب تصویر"),
                                  QStringLiteral("تصویر (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.heic)"));
    const std::optional<QString> path = co_await std::move(asking);
    if (!path)
        co_return std::nullopt;
    co_return readPickedFile(*path);
}

} // namespace pelvora
