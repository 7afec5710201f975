#pragma once

#include "ui_kit/dialogs/file_dialogs.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelvora {

// The platform's part of saving a file, replaceable in tests.
struct SaveFilePlatform {
    // "Save as" with the suggested name; nothing when cancelled.
    std::function<QCoro::Task<std::optional<QString>>(QWidget* context, QString suggestedName)>
        chooseSavePath;
    // Writes the bytes to the path (created, or replaced once all is written); throws on failure.
    std::function<void(const QString& path, const QByteArray& bytes)> writeFile;
    // Qt's save dialog for the type (askSaveFilePath) and writeWholeFile.
    static SaveFilePlatform system(SaveFileType type);
};

// A file that could not be written: where, and the operating system's reason.
class FileWriteError : public std::runtime_error {
public:
    FileWriteError(QString path, QString reason);
    QString path;
    QString reason;
};

// Writes the bytes to the path through a temporary file that replaces the old one only once all is written.
// Throws FileWriteError.
void writeWholeFile(const QString& path, const QByteArray& bytes);

// What a failed write says: "فایل نوشته نشد: <the path>: <the reason>", the path held left to right.
QString fileNotWrittenText(const FileWriteError& error);
// fileNotWrittenText for a FileWriteError, else nothing.
std::optional<QString> fileNotWrittenText(const std::exception_ptr& failure);

// Bytes made before the save, as SaveFileJob::bytes gives them.
QCoro::Task<QByteArray> readyFileBytes(QByteArray bytes);

inline const QString fileNotSavedText = QStringLiteral("ذخیره فایل با خطا مواجه شد.");

// What one save writes and says.
struct SaveFileJob {
    QString suggestedName;
    QString suffix; // without the dot; added to a chosen name that lacks it
    // Whether the bytes are made before the dialog opens (so a failure opens none) or once a path is chosen
    // (so nothing is made for a cancelled dialog).
    enum class Order { makeThenAsk, askThenMake };
    Order order = Order::askThenMake;
    // The file's bytes; may throw.
    std::function<QCoro::Task<QByteArray>()> bytes;
    QString savedText; // the success snack bar
    QString where;     // the crash report's label of a failure
    // A failure with a message of its own, not reported; nothing: fileNotWrittenText for a write that failed,
    // else fileNotSavedText, reported.
    std::function<std::optional<QString>(const std::exception_ptr& failure)> ownMessage;
    // Runs once the save has ended, whatever the end, before its message (a progress dialog closed).
    std::function<void()> ended;
};

// Saves a file where the user chooses: the bytes made and the path asked for in the job's order, "." +
// suffix added to the path when missing, the bytes written, then the message on `context`: the job's
// success text, or a failure's (reported to the crash reporter unless it has its own message). A file saved
// makes its folder the next save dialog's (rememberSaveFolder). The saved path; nothing when the dialog was
// cancelled, the save failed or `context` went meanwhile (no message then). Never throws.
//
//   auto saving = saveFileAs(this, platform_.file, std::move(job));
//   const std::optional<QString> path = co_await std::move(saving);
QCoro::Task<std::optional<QString>> saveFileAs(QWidget* context, SaveFilePlatform platform, SaveFileJob job);

} // namespace pelvora
