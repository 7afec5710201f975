#pragma once

#include "import/backup/import_v1_api.h"
#include "import/backup/v1_database.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

class CrashReporter;

// The first-generation import: the conversion of a backup file on a worker, and the upload.
class ImportV1Service {
public:
    ImportV1Service(std::shared_ptr<ImportV1Repository> repository,
                    std::shared_ptr<CrashReporter> crashReporter, // may be null
                    std::optional<QByteArray> backupKey,          // none: the import is not set up here
                    V1ConversionLimits limits = {});

    bool isSetUp() const { return backupKey_.has_value(); }

    // A backup file's bytes to the import's JSON text, on a worker. Fails with BackupFailure only: an
    // unexpected failure is sent to the crash reporter and becomes BackupFailure(conversionError).
    QCoro::Task<QByteArray> convertBackupFile(QByteArray bytes);

    QCoro::Task<void> uploadImportedData(qint64 accountId, qint64 fundId, QByteArray json,
                                         std::shared_ptr<ImportUpload> upload = nullptr);

private:
    std::shared_ptr<ImportV1Repository> repository_;
    std::shared_ptr<CrashReporter> crashReporter_;
    std::optional<QByteArray> backupKey_;
    V1ConversionLimits limits_;
};

} // namespace pelvora
