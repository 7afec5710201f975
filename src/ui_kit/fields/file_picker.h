#pragma once

#include "ui_kit/dialogs/file_dialogs.h"

#include <QByteArray>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelvora {

// A picked file: its bytes, or a file too large to read.
struct PickedFile {
    QByteArray bytes;
    bool tooLarge = false;
};

// The open-file dialog for one image file, behind an interface so that tests can answer for the user.
class ImageFilePicker {
public:
    // Files above this size are refused before they are read.
    static constexpr qint64 maxBytes = 20LL * 1024 * 1024;
    virtual ~ImageFilePicker() = default;
    // None when the user cancels (or the file is empty or cannot be opened).
    virtual QCoro::Task<std::optional<PickedFile>> pickImage(QWidget* parent) = 0;
};

// The open dialog "انتخاب تصویر" for one picture (askOpenFilePath).
class DialogImageFilePicker : public ImageFilePicker {
public:
    QCoro::Task<std::optional<PickedFile>> pickImage(QWidget* parent) override;
};

// Reads a chosen file under the size limit; none for an empty or unreadable file.
std::optional<PickedFile> readPickedFile(const QString& path);

} // namespace pelvora
