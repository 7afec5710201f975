/*
 * Runs the backup conversion on a worker thread and passes uploads on to the repository. The
 * worker returns each outcome as a value, and the awaiting coroutine turns it back into JSON text
 * or a BackupFailure. Unexpected errors are reported first, and the user then sees only the
 * general conversion text.
 */
#include "import/backup/import_v1_service.h"

#include "core/base/crash_reporter.h"
#include "import/backup/backup_failure.h"
#include "import/backup/backup_file.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace pelvora {

namespace {

// The JSON counts only when both optionals are empty; at most one of them is set.
struct Converted {
    QByteArray json;
    std::optional<QString> failureText;
    std::optional<ReportedError> fault;
};

// The worker's whole job; it shares only its arguments and its result with the caller.
Converted convertOnWorker(const QByteArray& bytes, const QByteArray& key, const V1ConversionLimits& limits) {
    // Nothing may escape from here: QFuture would hand an exception of these types on as
    // QUnhandledException, and its text for the user would be lost.
    try {
        return {convertBackupBytes(bytes, key, limits), std::nullopt, std::nullopt};
    } catch (const BackupFailure& failure) {
        return {{}, failure.text(), std::nullopt};
    } catch (...) {
        return {{}, std::nullopt, ReportedError::fromCurrentException()};
    }
}

} // namespace

ImportV1Service::ImportV1Service(std::shared_ptr<ImportV1Repository> repository,
                                 std::shared_ptr<CrashReporter> crashReporter,
                                 std::optional<QByteArray> backupKey, V1ConversionLimits limits)
    : repository_(std::move(repository)), crashReporter_(std::move(crashReporter)),
      backupKey_(std::move(backupKey)), limits_(std::move(limits)) {}

QCoro::Task<QByteArray> ImportV1Service::convertBackupFile(QByteArray bytes) {
    if (!backupKey_)
        throw BackupFailure(backuptext::conversionError);
    // QtConcurrent stores its own copies of the arguments, so the worker does not touch this
    // object's members.
    auto converting = QtConcurrent::run(convertOnWorker, std::move(bytes), *backupKey_, limits_);
    Converted result = co_await std::move(converting);
    if (result.failureText)
        throw BackupFailure(*result.failureText);
    if (result.fault) {
        // The report is awaited before the failure is thrown, so the caller hears of the failure
        // only once reporting has ended.
        if (crashReporter_) {
            try {
                auto reporting = crashReporter_->reportError(*result.fault);
                co_await std::move(reporting);
            } catch (...) {
                // the user's text below matters more than the report
            }
        }
        throw BackupFailure(backuptext::conversionError);
    }
    co_return std::move(result.json);
}

QCoro::Task<void> ImportV1Service::uploadImportedData(qint64 accountId, qint64 fundId, QByteArray json,
                                                      std::shared_ptr<ImportUpload> upload) {
    auto uploading = repository_->uploadImportedData(accountId, fundId, std::move(json), std::move(upload));
    co_await std::move(uploading);
}

} // namespace pelvora
