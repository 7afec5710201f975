#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class QFileDialog;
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

// The platform's file dialog, opened without blocking the event loop.
class DialogImageFilePicker : public ImageFilePicker {
public:
    QCoro::Task<std::optional<PickedFile>> pickImage(QWidget* parent) override;
};

// A file name as shown in a list of the given direction: a name of the other direction (by its first strong
// letter; left to right without one) is set in an embedding of its own, so that it reads as it is spelled.
// Under right to left, "20240301_153000.jpg" would otherwise read "jpg.153000_20240301".
QString fileNameShownIn(const QString& name, Qt::LayoutDirection shownIn);
// Lets the lists of a widget-based file dialog show each name with fileNameShownIn.
void showFileNamesAsSpelled(QFileDialog* dialog);

// Reads a chosen file under the size limit; none for an empty or unreadable file.
std::optional<PickedFile> readPickedFile(const QString& path);

} // namespace pelvora
