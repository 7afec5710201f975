/*
 * Saves bytes to a file the user picks and tells the user how it went. saveFileAs runs the whole
 * job: chooseAndWrite gets the bytes and the path and calls the platform's writeFile, and a
 * failure travels back as an exception that saveFileAs turns into text. The screen may be deleted
 * during an await, so both coroutines hold it in a QPointer, and a message is shown only while it
 * still exists.
 */
#include "ui_kit/dialogs/save_file.h"

#include "core/base/crash_reporter.h"
#include "core/l10n/persian_text.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/message_host.h"

#include <QPointer>
#include <QSaveFile>
#include <QWidget>

#include <stdexcept>
#include <utility>

namespace pelvora {

namespace {

// The bytes made and the path asked for in the job's order, then the write: the path, or nothing when the
// dialog was cancelled or the context went. Throws what making or writing throws.
QCoro::Task<std::optional<QString>> chooseAndWrite(QPointer<QWidget> context, SaveFilePlatform platform,
                                                   SaveFileJob job) {
    std::optional<QByteArray> bytes;
    if (job.order == SaveFileJob::Order::makeThenAsk) {
        auto making = job.bytes();
        bytes = co_await std::move(making);
        if (!context)
            co_return std::nullopt;
    }
    auto choosing = platform.chooseSavePath(context, job.suggestedName);
    std::optional<QString> path = co_await std::move(choosing);
    if (!context || !path || path->isEmpty())
        co_return std::nullopt;
    // The comparison is case-sensitive. With the suffix "pdf", "report" becomes "report.pdf",
    // "report.pdf" stays as it is, and "report.PDF" becomes "report.PDF.pdf".
    const QString ending = QLatin1Char('.') + job.suffix;
    if (!path->endsWith(ending))
        *path += ending;
    // Still empty only for askThenMake. The context is not looked at again after this await, so
    // once a path is chosen the file is written even if the screen goes while the bytes are made.
    if (!bytes) {
        auto making = job.bytes();
        bytes = co_await std::move(making);
    }
    platform.writeFile(*path, *bytes);
    co_return path;
}

} // namespace

SaveFilePlatform SaveFilePlatform::system(SaveFileType type) {
    auto choose = [type = std::move(type)](QWidget* context, QString suggestedName) {
        return askSaveFilePath(context, std::move(suggestedName), type);
    };
    return {choose, writeWholeFile};
}

// The base class is built before the members, so reason is still whole when its text is read here
// and is moved from only afterwards.
FileWriteError::FileWriteError(QString path, QString reason)
    : std::runtime_error("the file cannot be written: " + reason.toStdString()), path(std::move(path)),
      reason(std::move(reason)) {}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Each step runs only if the one before it worked. Leaving without a commit discards the
    // temporary file, so a short write leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw FileWriteError(path, file.errorString());
}

QString fileNotWrittenText(const FileWriteError& error) {
    // The path left to right whatever its letters, between left-to-right marks (the message bar takes out
    // embeddings and isolates).
    return QStringLiteral("فایل نوشته نشد: ") + QChar(0x200E) + withoutBidiControls(error.path) +
           QChar(0x200E) + QStringLiteral(": ") + withoutBidiControls(error.reason);
}

// Rethrows the failure so that the catch clauses can sort it by type. It must hold an exception:
// rethrowing a null pointer is undefined.
std::optional<QString> fileNotWrittenText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const FileWriteError& e) {
        return fileNotWrittenText(e);
    } catch (...) {
    }
    return std::nullopt;
}

QCoro::Task<QByteArray> readyFileBytes(QByteArray bytes) {
    co_return bytes;
}

QCoro::Task<std::optional<QString>> saveFileAs(QWidget* context, SaveFilePlatform platform, SaveFileJob job) {
    QPointer<QWidget> screen(context);
    // What the end needs, kept: the job itself goes to the write.
    const auto ownMessage = std::move(job.ownMessage);
    const auto ended = std::move(job.ended);
    const QString where = job.where;
    const QString savedText = job.savedText;
    std::optional<QString> saved;
    std::optional<QString> failure;
    try {
        auto saving = chooseAndWrite(screen, std::move(platform), std::move(job));
        saved = co_await std::move(saving);
    } catch (...) {
        // An ownMessage that answers nothing counts the same as none at all: both go on to the
        // report and the general text below.
        failure = ownMessage ? ownMessage(std::current_exception()) : std::nullopt;
        if (!failure) {
            reportToCrashReporter(ReportedError::fromCurrentException(), where);
            failure = fileNotWrittenText(std::current_exception()).value_or(fileNotSavedText);
        }
    }
    if (ended)
        ended();
    // Comes before the screen check, so the folder is remembered for a written file even when the
    // screen has gone and the caller gets nothing.
    if (saved)
        rememberSaveFolder(*saved);
    if (!screen)
        co_return std::nullopt;
    if (failure) {
        showErrorSnackBar(screen, *failure);
        co_return std::nullopt;
    }
    if (saved)
        showSuccessSnackBar(screen, savedText);
    co_return saved;
}

} // namespace pelvora
